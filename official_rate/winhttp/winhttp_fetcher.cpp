#include "official_rate/winhttp/winhttp_fetcher.h"

#include <windows.h>
#include <shlwapi.h>
#include <winhttp.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "official_rate/http/http_answer.h"
#include "official_rate/rules/windows_proxy.h"

#ifndef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
#define WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 0x00002000
#endif

namespace official_rate {
namespace {

// What one read asks for at most.
constexpr DWORD kPiece = 16 * 1024;
constexpr UINT_PTR kDeadlineTimer = 1;
// The most received before the head is whole (see kReceived).
constexpr std::size_t kHeadReceivedAtMost = 2 * kLargestHead;
// The longest address a redirect may lead to.
constexpr std::size_t kLongestAddress = 8192;

// What WinHTTP's threads post to the fetcher's window: the message is
// kPosted + what happened, wParam the generation of the request, lParam
// the number of bytes read or the error.
enum Happened : UINT { kSent, kReceived, kHeaders, kAvailable, kRead, kError, kProxyFound, kLater, kCount };
constexpr UINT kPosted = WM_APP + 0x100;

std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

std::string Utf8(const wchar_t* text) {
    if (!text || !*text) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(std::size_t(size - 1));
    return utf8;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// An address taken apart.
struct Address {
    Endpoint endpoint;
    std::wstring host, pathAndQuery;
};

std::optional<Address> Crack(const std::wstring& url) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
    if (url.empty() || !WinHttpCrackUrl(url.c_str(), DWORD(url.size()), 0, &parts) || parts.dwHostNameLength == 0)
        return std::nullopt;
    Address address;
    address.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    // A name (of any script) or an address; nothing of a query, a user or
    // a path, which a cracked address with no host may leave here.
    for (const wchar_t c : address.host)
        if (!(c >= 0x80 || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
              c == L'-' || c == L'.' || c == L'_' || c == L':' || c == L'[' || c == L']'))
            return std::nullopt;
    address.endpoint.scheme = Lower(Utf8(std::wstring(parts.lpszScheme, parts.dwSchemeLength).c_str()));
    address.endpoint.host = Lower(Utf8(address.host.c_str()));
    address.endpoint.port = parts.nPort;
    address.pathAndQuery.assign(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
    if (parts.lpszExtraInfo) {
        // The query, without a fragment.
        std::wstring extra(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (const std::size_t hash = extra.find(L'#'); hash != std::wstring::npos) extra.resize(hash);
        address.pathAndQuery += extra;
    }
    if (address.pathAndQuery.empty() || address.pathAndQuery[0] != L'/') address.pathAndQuery.insert(0, L"/");
    return address;
}

bool IsRedirect(DWORD status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// What one request handle's callbacks need. WinHTTP holds it as the
// handle's context and deletes it when the handle closes, which may be
// after the fetcher is gone: then `window` is null and nothing is posted.
struct Channel {
    std::atomic<HWND> window;
    WPARAM generation;
    // The bytes of the answer received before its head was whole, as
    // WinHTTP counts them, and whether it is.
    std::atomic<std::size_t> received{0};
    std::atomic<bool> headers{false};
    char buffer[kPiece];

    void Post(Happened what, LPARAM value) {
        if (const HWND target = window.load()) PostMessageW(target, kPosted + what, generation, value);
    }
};

void CALLBACK Callback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
    auto* channel = reinterpret_cast<Channel*>(context);
    if (!channel) return;
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
            return channel->Post(kSent, 0);
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
            channel->headers = true;
            return channel->Post(kHeaders, 0);
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            return channel->Post(kAvailable, information ? LPARAM(*static_cast<const DWORD*>(information)) : 0);
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            return channel->Post(kRead, LPARAM(length));
        case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED:
            if (channel->headers || !information) return;
            channel->received += *static_cast<const DWORD*>(information);
            return channel->Post(kReceived, 0);
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            return channel->Post(kError, LPARAM(static_cast<const WINHTTP_ASYNC_RESULT*>(information)->dwError));
        case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
            delete channel;
            return;
        default:
            return;
    }
}

// The user's proxy settings, as Windows keeps them.
struct ProxyConfiguration {
    std::string proxy, bypass;
    std::wstring script;  // the configuration script's address, when the user entered one
};

ProxyConfiguration ReadProxyConfiguration() {
    ProxyConfiguration configuration;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) return configuration;
    // settings.fAutoDetect is not followed: discovery would ask other hosts.
    configuration.proxy = Utf8(settings.lpszProxy);
    configuration.bypass = Utf8(settings.lpszProxyBypass);
    if (settings.lpszAutoConfigUrl) configuration.script = settings.lpszAutoConfigUrl;
    for (wchar_t* text : {settings.lpszProxy, settings.lpszProxyBypass, settings.lpszAutoConfigUrl})
        if (text) GlobalFree(text);
    return configuration;
}

// Running the configuration script for one address, on a thread of its
// own (WinHTTP runs it synchronously, and fetching it may hang): its answer
// is posted to the fetcher's window unless the fetcher went first. Nothing
// joins the thread.
struct ScriptAnswer {
    std::mutex mutex;
    HWND window = nullptr;
    WPARAM generation = 0;
    bool direct = true;
    std::string proxy, bypass;
};

void RunScript(std::shared_ptr<ScriptAnswer> answer, std::wstring script, std::wstring url, DWORD deadline) {
    bool direct = true;
    std::string proxy, bypass;
    if (HINTERNET session = WinHttpOpen(L"Rublemer", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                        WINHTTP_NO_PROXY_BYPASS, 0)) {
        WinHttpSetTimeouts(session, int(deadline), int(deadline), int(deadline), int(deadline));
        WINHTTP_AUTOPROXY_OPTIONS options{};
        options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = script.c_str();
        options.fAutoLogonIfChallenged = FALSE;
        WINHTTP_PROXY_INFO info{};
        if (WinHttpGetProxyForUrl(session, url.c_str(), &options, &info)) {
            if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy) {
                direct = false;
                proxy = Utf8(info.lpszProxy);
                bypass = Utf8(info.lpszProxyBypass);
            }
            if (info.lpszProxy) GlobalFree(info.lpszProxy);
            if (info.lpszProxyBypass) GlobalFree(info.lpszProxyBypass);
        }
        WinHttpCloseHandle(session);
    }
    std::lock_guard<std::mutex> lock(answer->mutex);
    answer->direct = direct;
    answer->proxy = std::move(proxy);
    answer->bypass = std::move(bypass);
    if (answer->window) PostMessageW(answer->window, kPosted + kProxyFound, answer->generation, 0);
}

class WinHttpFetcher final : public RateFetcher {
public:
    WinHttpFetcher() {
        static const ATOM windowClass = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = &WinHttpFetcher::WindowProcedure;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"RublemerRateFetcher";
            return RegisterClassW(&description);
        }();
        window_ = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(windowClass)), L"", 0, 0, 0, 0,
                                  0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    ~WinHttpFetcher() override {
        done_ = nullptr;
        Close();
        ForgetScript();
        if (window_) DestroyWindow(window_);
    }

    void Start(const RequestAddress& address, int deadlineMilliseconds,
               std::function<void(FetchResult)> done) override {
        done_ = std::move(done);
        redirects_ = 0;
        if (!window_) return FinishLater({Failure::kOther, 0, {}});
        SetTimer(window_, kDeadlineTimer, UINT(deadlineMilliseconds), nullptr);
        deadline_ = DWORD(deadlineMilliseconds);
        const std::wstring url = Wide(address.address);
        const std::optional<Address> parts = Crack(url);
        if (!parts || !FirstAddressAllowed(parts->endpoint, address.fromEnvironment))
            return FinishLater({Failure::kBadAddress, 0, {}});
        proxies_ = ReadProxyConfiguration();
        scriptAnswer_.reset();
        if (!proxies_.script.empty()) return AskScript(url);
        Ask(url);
    }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<WinHttpFetcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message >= kPosted && message < kPosted + kCount) {
            if (wParam == self->generation_) self->Happen(Happened(message - kPosted), lParam);
            return 0;
        }
        if (self && message == WM_TIMER && wParam == kDeadlineTimer) {
            self->Finish({Failure::kDeadline, 0, {}});
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // A session for one request, with its proxy (or none): the proxy is
    // the session's, which every WinHTTP honours.
    bool OpenSession() {
        const std::wstring proxyName = proxy_.use ? Wide(ProxyName()) : std::wstring();
        session_ = proxy_.use ? WinHttpOpen(L"Rublemer", WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxyName.c_str(), L"",
                                            WINHTTP_FLAG_ASYNC)
                              : WinHttpOpen(L"Rublemer", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                            WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
        if (!session_) return false;
        DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
        if (!WinHttpSetOption(session_, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols)) {
            // A Windows without TLS 1.3 in WinHTTP takes TLS 1.2 alone.
            protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
            WinHttpSetOption(session_, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols);
        }
        const DWORD flags = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                            WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE;
        if (WinHttpSetStatusCallback(session_, &Callback, flags, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
            WinHttpCloseHandle(session_);
            session_ = nullptr;
            return false;
        }
        return true;
    }

    void AskScript(const std::wstring& url) {
        auto answer = std::make_shared<ScriptAnswer>();
        answer->window = window_;
        answer->generation = ++generation_;
        scriptAnswer_ = answer;
        pendingUrl_ = url;
        try {
            std::thread(RunScript, answer, proxies_.script, url, deadline_).detach();
        } catch (const std::system_error&) {
            // No thread for the script: the request goes direct.
            std::lock_guard<std::mutex> lock(answer->mutex);
            answer->direct = true;
            PostMessageW(window_, kPosted + kProxyFound, answer->generation, 0);
        }
    }

    // The proxy for one request: the script's answer when there is a
    // script, else the proxy server of the settings.
    ProxySetting ProxyFor(const Endpoint& target) {
        if (scriptAnswer_) {
            std::lock_guard<std::mutex> lock(scriptAnswer_->mutex);
            if (scriptAnswer_->direct) return ProxySetting{};
            return WindowsProxyFor(target, scriptAnswer_->proxy, scriptAnswer_->bypass);
        }
        return WindowsProxyFor(target, proxies_.proxy, proxies_.bypass);
    }

    // One request of the exchange.
    void Ask(const std::wstring& url) {
        Close();
        const std::optional<Address> parts = Crack(url);
        if (!parts) return Finish({Failure::kRedirectRefused, 0, {}});
        current_ = url;
        target_ = parts->endpoint;
        proxy_ = ProxyFor(target_);
        if (proxy_.unreadable) return FinishLater(ProxyFailure(Failure::kProxyUnreadable));
        if (!OpenSession()) return FinishLater({Failure::kOther, 0, {}});
        connect_ = WinHttpConnect(session_, parts->host.c_str(), INTERNET_PORT(target_.port), 0);
        if (!connect_) return FinishLater(ResultOf(GetLastError()));
        const bool https = target_.scheme == "https";
        request_ = WinHttpOpenRequest(connect_, L"GET", parts->pathAndQuery.c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES, https ? WINHTTP_FLAG_SECURE : 0);
        if (!request_) return FinishLater(ResultOf(GetLastError()));
        channel_ = new Channel{};
        channel_->window = window_;
        channel_->generation = ++generation_;
        DWORD_PTR context = reinterpret_cast<DWORD_PTR>(channel_);
        if (!WinHttpSetOption(request_, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
            delete channel_;
            channel_ = nullptr;
            return FinishLater(ResultOf(GetLastError()));
        }
        // No redirect, credential, cookie or kept-alive connection of
        // WinHTTP's own; the head within its limit.
        DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        DWORD largestHead = DWORD(kLargestHead);
        DWORD noLogon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
        DWORD disabled = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_KEEP_ALIVE | WINHTTP_DISABLE_AUTHENTICATION;
        if (!WinHttpSetOption(request_, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never) ||
            !WinHttpSetOption(request_, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &largestHead, sizeof largestHead))
            return FinishLater(ResultOf(GetLastError()));
        // Refinements that change no outcome where a WinHTTP lacks them.
        WinHttpSetOption(request_, WINHTTP_OPTION_AUTOLOGON_POLICY, &noLogon, sizeof noLogon);
        WinHttpSetOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
        const wchar_t* headers = L"Accept-Encoding: gzip, deflate\r\n";
        if (!WinHttpAddRequestHeaders(request_, headers, DWORD(-1L), WINHTTP_ADDREQ_FLAG_ADD))
            return FinishLater(ResultOf(GetLastError()));
        if (!WinHttpSendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, context))
            return FinishLater(ResultOf(GetLastError()));
    }

    // host:port of the proxy, the host in brackets when it is an IPv6 address.
    std::string ProxyName() const {
        const std::string host = proxy_.host.find(':') != std::string::npos ? "[" + proxy_.host + "]" : proxy_.host;
        return host + ":" + std::to_string(proxy_.port);
    }

    FetchResult ProxyFailure(Failure failure) const { return {failure, 0, {}, std::string(kWindowsProxySettings)}; }

    void Happen(Happened what, LPARAM value) {
        if (!done_) return;
        switch (what) {
            case kSent:
                if (!WinHttpReceiveResponse(request_, nullptr)) Failed(GetLastError());
                return;
            case kReceived:
                // The head is bounded by what arrives before WinHTTP finds
                // its end too, whether or not it keeps its own limit (Wine
                // does not): at most the limit and as much again, which
                // holds what WinHTTP reads of the body with the head.
                if (channel_ && !channel_->headers && channel_->received > kHeadReceivedAtMost)
                    Finish({Failure::kHeadTooLarge, 0, {}});
                return;
            case kHeaders:
                return Answered();
            case kAvailable:
                return Available(std::size_t(value));
            case kRead:
                return Took(std::size_t(value));
            case kError:
                return Failed(DWORD(value));
            case kProxyFound:
                return Ask(pendingUrl_);
            case kLater:
                return Finish(std::move(later_));
            case kCount:
                return;
        }
    }

    std::optional<std::wstring> Header(DWORD which) {
        DWORD size = 0;
        WinHttpQueryHeaders(request_, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                            WINHTTP_NO_HEADER_INDEX);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        if (!WinHttpQueryHeaders(request_, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                                 WINHTTP_NO_HEADER_INDEX))
            return std::nullopt;
        value.resize(size / sizeof(wchar_t));
        return value;
    }

    void Answered() {
        DWORD status = 0, size = sizeof status;
        if (!WinHttpQueryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
            return Finish({Failure::kNotHttp, 0, {}});
        if (IsRedirect(status)) {
            // Absolute or relative to the address asked.
            const std::optional<std::wstring> location = Header(WINHTTP_QUERY_LOCATION);
            if (!location || location->empty()) return Finish({Failure::kRedirectRefused, 0, {}});
            std::wstring next(kLongestAddress, L'\0');
            DWORD length = DWORD(next.size());
            if (FAILED(UrlCombineW(current_.c_str(), location->c_str(), next.data(), &length, 0)))
                return Finish({Failure::kRedirectRefused, 0, {}});
            next.resize(length);
            const std::optional<Address> parts = Crack(next);
            if (!parts || !RedirectAllowed(target_, parts->endpoint, redirects_))
                return Finish({Failure::kRedirectRefused, 0, {}});
            ++redirects_;
            return Ask(next);
        }
        if (status != 200) {
            if (status == 407 && proxy_.use) return Finish(ProxyFailure(Failure::kProxy));
            return Finish({Failure::kHttpStatus, int(status), {}});
        }
        // The body goes through the same bounded reader as on Debian: a
        // head of the answer's own encoding alone, then the body as WinHTTP
        // hands it on, to the end of the answer.
        reader_ = std::make_unique<HttpAnswerReader>();
        std::string head = "HTTP/1.1 200 OK\r\n";
        if (const std::optional<std::wstring> encoding = Header(WINHTTP_QUERY_CONTENT_ENCODING))
            head += "Content-Encoding: " + Utf8(encoding->c_str()) + "\r\n";
        head += "\r\n";
        if (reader_->Take(head.data(), head.size()) != HttpAnswerReader::State::kHead)
            return Finish({Failure::kNotHttp, 0, {}});
        if (Went(reader_->ReadBody())) Read();
    }

    // Asks what has arrived, then reads no more than that: a read of more
    // than has arrived may wait on the connection in the calling thread
    // (Wine's WinHTTP fills the whole buffer there once any byte is
    // buffered), and this thread is the window's.
    void Read() {
        if (!WinHttpQueryDataAvailable(request_, nullptr)) Failed(GetLastError());
    }

    void Available(std::size_t bytes) {
        if (!reader_) return;
        if (bytes == 0) {
            Went(reader_->End());
            return;
        }
        const DWORD piece = DWORD(bytes < kPiece ? bytes : kPiece);
        if (!WinHttpReadData(request_, channel_->buffer, piece, nullptr)) Failed(GetLastError());
    }

    void Took(std::size_t bytes) {
        if (!reader_) return;
        if (bytes == 0) {
            Went(reader_->End());
            return;
        }
        if (Went(reader_->Take(channel_->buffer, bytes))) Read();
    }

    // What the reader says; true when it wants more.
    bool Went(HttpAnswerReader::State state) {
        switch (state) {
            case HttpAnswerReader::State::kMore:
            case HttpAnswerReader::State::kHead:
                return true;
            case HttpAnswerReader::State::kDone:
                Finish({Failure::kNone, 0, reader_->TakeBody()});
                return false;
            case HttpAnswerReader::State::kFailed:
                Finish({reader_->Failed(), 0, {}});
                return false;
        }
        return false;
    }

    void Failed(DWORD error) {
        if (error != ERROR_WINHTTP_OPERATION_CANCELLED) Finish(ResultOf(error));
    }

    // The failure an error of WinHTTP's stands for.
    FetchResult ResultOf(DWORD error) const {
        switch (error) {
            case ERROR_WINHTTP_NAME_NOT_RESOLVED:
                return proxy_.use ? ProxyFailure(Failure::kProxyUnreachable)
                                         : FetchResult{Failure::kHostNotFound, 0, {}};
            case ERROR_WINHTTP_CANNOT_CONNECT:
                return proxy_.use ? ProxyFailure(Failure::kProxyUnreachable)
                                         : FetchResult{Failure::kConnectionRefused, 0, {}};
            case ERROR_WINHTTP_CONNECTION_ERROR:
                return {Failure::kConnectionClosed, 0, {}};
            case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
                // No byte at all is a connection closed without an answer.
                return {channel_ && channel_->received > 0 ? Failure::kNotHttp : Failure::kConnectionClosed, 0, {}};
            case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
                return {Failure::kHeadTooLarge, 0, {}};
            case ERROR_WINHTTP_TIMEOUT:
                return {Failure::kDeadline, 0, {}};
            case ERROR_WINHTTP_SECURE_FAILURE:
            case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            case ERROR_WINHTTP_SECURE_INVALID_CA:
            case ERROR_WINHTTP_SECURE_INVALID_CERT:
            case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
            case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
            case ERROR_WINHTTP_SECURE_CERT_REVOKED:
            case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
                return {Failure::kTls, 0, {}};
            case ERROR_WINHTTP_LOGIN_FAILURE:
                return proxy_.use ? ProxyFailure(Failure::kProxy) : FetchResult{Failure::kOther, 0, {}};
            default:
                return {Failure::kOther, 0, {}};
        }
    }

    // A script still running posts nothing more.
    void ForgetScript() {
        if (!scriptAnswer_) return;
        std::lock_guard<std::mutex> lock(scriptAnswer_->mutex);
        scriptAnswer_->window = nullptr;
    }

    // Closes the request's handles; WinHTTP deletes its channel once the
    // request handle is closed, and posts nothing more from it.
    void Close() {
        reader_.reset();
        if (channel_) channel_->window = nullptr;
        channel_ = nullptr;
        if (request_) WinHttpCloseHandle(request_);
        if (connect_) WinHttpCloseHandle(connect_);
        if (session_) WinHttpCloseHandle(session_);
        request_ = connect_ = session_ = nullptr;
    }

    void FinishLater(FetchResult result) {
        later_ = std::move(result);
        ++generation_;
        if (window_) PostMessageW(window_, kPosted + kLater, generation_, 0);
    }

    void Finish(FetchResult result) {
        ++generation_;
        if (window_) KillTimer(window_, kDeadlineTimer);
        Close();
        ForgetScript();
        if (std::function<void(FetchResult)> done = std::exchange(done_, nullptr)) done(std::move(result));
    }

    HWND window_ = nullptr;
    HINTERNET session_ = nullptr, connect_ = nullptr, request_ = nullptr;
    Channel* channel_ = nullptr;
    WPARAM generation_ = 0;
    std::function<void(FetchResult)> done_;
    FetchResult later_;
    DWORD deadline_ = 0;
    int redirects_ = 0;

    ProxyConfiguration proxies_;
    std::shared_ptr<ScriptAnswer> scriptAnswer_;
    std::wstring pendingUrl_;

    std::wstring current_;
    Endpoint target_;
    ProxySetting proxy_;
    std::unique_ptr<HttpAnswerReader> reader_;
};

}  // namespace

std::unique_ptr<RateFetcher> MakeWinHttpFetcher() { return std::make_unique<WinHttpFetcher>(); }

}  // namespace official_rate
