// The network module: RateFetcher over HTTP/1.1 of its own on Qt's sockets.
// Built as a module of its own that links Qt Network, and loaded only when
// the user asks for the rate.
//
// The exchange is HTTP/1.1 alone (TLS negotiates no other protocol), one
// request per connection, and every byte it receives is bounded: the
// status line and headers (a proxy's too) by kLargestHead, the body as
// sent by kLargestAnswer and a little for its framing, the body after
// decompression by kLargestAnswer, and what Qt's sockets hold meanwhile by
// their read buffers. Names are looked up on a thread of the module's own
// that nothing ever waits for, so that ending the program never waits for
// a name server.
//
// Nothing of the system's proxy configuration is asked for (on Linux that
// may be libproxy's discovery, which contacts other hosts): the proxy comes
// from https_proxy and no_proxy alone. TLS is verified with the system's
// certificate authorities (Qt's OpenSSL backend reads OpenSSL's default
// places), never weakened. Redirects are followed by hand, each checked.

#include <netdb.h>
#include <sys/socket.h>
#include <zlib.h>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "official_rate/rate_fetcher.h"

namespace official_rate {
namespace {

// What Qt's socket (and, for TLS, the socket under it) may hold unread.
constexpr qint64 kSocketBuffer = 64 * 1024;
// The body as sent: the largest answer and its chunked framing.
constexpr std::size_t kLargestRawBody = kLargestAnswer + 64 * 1024;
// One line of chunked framing.
constexpr std::size_t kLargestChunkLine = 1024;

Endpoint EndpointOf(const QUrl& url) {
    Endpoint endpoint;
    endpoint.scheme = url.scheme().toLower().toStdString();
    endpoint.host = url.host().toLower().toStdString();
    endpoint.port = url.port(endpoint.scheme == "https" ? 443 : endpoint.scheme == "http" ? 80 : 0);
    return endpoint;
}

std::optional<std::string> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// A name lookup on a detached thread. Its answer is posted to the
// context's event loop unless Cancel ran first; nothing joins the thread,
// so a lookup that never ends holds nothing up, the program's end least.
class NameLookup {
public:
    using Done = std::function<void(std::vector<QHostAddress>)>;

    static std::shared_ptr<NameLookup> Start(QObject* context, const std::string& host, Done done) {
        auto lookup = std::make_shared<NameLookup>();
        lookup->context_ = context;
        try {
            std::thread([lookup, host, done = std::move(done)]() mutable { lookup->Run(host, std::move(done)); })
                .detach();
        } catch (const std::system_error&) {
            QMetaObject::invokeMethod(context, [done] { done({}); }, Qt::QueuedConnection);
        }
        return lookup;
    }

    void Cancel() {
        std::lock_guard<std::mutex> lock(mutex_);
        context_ = nullptr;
    }

private:
    void Run(const std::string& host, Done done) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_ADDRCONFIG;
        addrinfo* found = nullptr;
        std::vector<QHostAddress> addresses;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
            for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
                const QHostAddress address(entry->ai_addr);
                if (!address.isNull() && std::find(addresses.begin(), addresses.end(), address) == addresses.end())
                    addresses.push_back(address);
            }
            freeaddrinfo(found);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (context_)
            QMetaObject::invokeMethod(
                context_, [done = std::move(done), addresses = std::move(addresses)] { done(addresses); },
                Qt::QueuedConnection);
    }

    std::mutex mutex_;
    QObject* context_ = nullptr;
};

// The status line and headers of an answer.
struct Head {
    int status = 0;
    std::optional<std::string> contentLength, transferEncoding, contentEncoding, location;
    bool twoLengths = false;
};

std::string Trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// "HTTP/1.x NNN reason" and "Name: value" lines; nullopt when it is not
// an HTTP head.
std::optional<Head> ParseHead(std::string_view text) {
    Head head;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || line[8] != ' ') return std::nullopt;
            for (int i = 9; i < 12; ++i)
                if (line[i] < '0' || line[i] > '9') return std::nullopt;
            if (line.size() > 12 && line[12] != ' ' && line[12] != '\r') return std::nullopt;
            head.status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
            continue;
        }
        if (line.empty() || line == "\r") continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || line[0] == ' ' || line[0] == '\t') return std::nullopt;
        const std::string name = Lowered(std::string(line.substr(0, colon)));
        std::string value = Trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            if (head.contentLength && *head.contentLength != value) head.twoLengths = true;
            head.contentLength = std::move(value);
        } else if (name == "transfer-encoding") {
            head.transferEncoding = head.transferEncoding ? *head.transferEncoding + "," + value : value;
        } else if (name == "content-encoding") {
            head.contentEncoding = head.contentEncoding ? *head.contentEncoding + "," + value : value;
        } else if (name == "location") {
            head.location = std::move(value);
        }
    }
    return head;
}

std::optional<std::size_t> Digits(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + std::size_t(c - '0');
    }
    return value;
}

// The end of the head in `bytes`: the index after its empty line.
std::optional<std::size_t> HeadEnd(const std::string& bytes) {
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') return i + 3;
    }
    return std::nullopt;
}

// Whether `bytes`, so far, can begin an HTTP/1 status line.
bool CanBeHttp(const std::string& bytes) {
    constexpr std::string_view kStart = "HTTP/1.";
    const std::size_t n = std::min(bytes.size(), kStart.size());
    return bytes.compare(0, n, kStart.substr(0, n)) == 0;
}

class NetworkFetcher final : public QObject, public RateFetcher {
public:
    NetworkFetcher() {
        // Before the first socket: no system proxy configuration.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, this, [this] { Finish({Failure::kDeadline, 0, {}}); });
    }

    ~NetworkFetcher() override {
        done_ = nullptr;
        Stop();
    }

    void Start(const RequestAddress& address, int deadlineMilliseconds,
               std::function<void(FetchResult)> done) override {
        done_ = std::move(done);
        redirects_ = 0;
        deadline_.start(deadlineMilliseconds);
        const QUrl url(QString::fromStdString(address.address), QUrl::StrictMode);
        if (!url.isValid() || !FirstAddressAllowed(EndpointOf(url), address.fromEnvironment)) {
            FinishLater({Failure::kBadAddress, 0, {}});
            return;
        }
        Ask(url);
    }

private:
    enum class Phase {
        kLookup,      // the name of the server (or proxy) is looked up
        kConnecting,  // to one of its addresses
        kTunnel,      // the proxy's answer to CONNECT
        kTls,         // the TLS handshake with the server
        kHead,        // the answer's status line and headers
        kBody,        // its body
    };
    enum class Framing { kLength, kChunked, kToClose };
    enum class ChunkPart { kSize, kData, kDataEnd, kTrailer };

    // One request of the exchange, through the proxy the environment names
    // for its host.
    void Ask(const QUrl& url) {
        Stop();
        ++generation_;
        current_ = url;
        target_ = EndpointOf(url);
        proxy_ = ProxyFor(target_, FromEnvironment);
        if (proxy_.unreadable) return FinishLater({Failure::kProxyUnreadable, 0, {}, proxy_.variable});
        const std::string host = proxy_.use ? proxy_.host : target_.host;
        phase_ = Phase::kLookup;
        QHostAddress literal;
        if (literal.setAddress(QString::fromStdString(host))) {
            const int generation = generation_;
            QTimer::singleShot(0, this, [this, generation, literal] {
                if (generation == generation_) Connect({literal});
            });
            return;
        }
        const int generation = generation_;
        lookup_ = NameLookup::Start(this, host, [this, generation](std::vector<QHostAddress> addresses) {
            if (generation != generation_) return;
            lookup_.reset();
            if (addresses.empty())
                return Finish(proxy_.use ? ProxyFailure(Failure::kProxyUnreachable) : FetchResult{Failure::kHostNotFound, 0, {}});
            Connect(std::move(addresses));
        });
    }

    FetchResult ProxyFailure(Failure failure) const { return {failure, 0, {}, proxy_.variable}; }

    void Connect(std::vector<QHostAddress> addresses) {
        addresses_ = std::move(addresses);
        nextAddress_ = 0;
        ConnectNext(QAbstractSocket::UnknownSocketError);
    }

    // The next of the addresses, after the one before failed with `error`.
    void ConnectNext(QAbstractSocket::SocketError error) {
        DropSocket();
        if (nextAddress_ >= addresses_.size()) {
            if (proxy_.use) return Finish(ProxyFailure(Failure::kProxyUnreachable));
            switch (error) {
                case QAbstractSocket::ConnectionRefusedError:
                    return Finish({Failure::kConnectionRefused, 0, {}});
                case QAbstractSocket::NetworkError:
                    return Finish({Failure::kNoNetwork, 0, {}});
                default:
                    return Finish({Failure::kOther, 0, {}});
            }
        }
        phase_ = Phase::kConnecting;
        received_.clear();
        headBytes_ = 0;
        socket_ = new QSslSocket(this);
        socket_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        socket_->setReadBufferSize(kSocketBuffer);
        // No application protocol is offered (ALPN), so none but HTTP/1.1
        // is agreed on, whatever the server would prefer.
        QSslConfiguration tls = socket_->sslConfiguration();
        tls.setAllowedNextProtocols({});
        socket_->setSslConfiguration(tls);
        socket_->setPeerVerifyName(QString::fromStdString(target_.host));
        QObject::connect(socket_, &QAbstractSocket::connected, this, [this] { Connected(); });
        QObject::connect(socket_, &QSslSocket::encrypted, this, [this] { SendRequest(); });
        QObject::connect(socket_, &QIODevice::readyRead, this, [this] { Receive(); });
        QObject::connect(socket_, &QAbstractSocket::errorOccurred, this,
                         [this](QAbstractSocket::SocketError e) { SocketFailed(e); });
        QObject::connect(socket_, &QAbstractSocket::disconnected, this, [this] { Closed(); });
        const QHostAddress address = addresses_[nextAddress_++];
        socket_->connectToHost(address, static_cast<quint16>(proxy_.use ? proxy_.port : target_.port));
    }

    void Connected() {
        if (proxy_.use && target_.scheme == "https") {
            phase_ = Phase::kTunnel;
            const QByteArray authority = Authority(true);
            socket_->write("CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n" + ProxyAuthorization() +
                           "User-Agent: Rublemer\r\n\r\n");
        } else if (target_.scheme == "https") {
            StartTls();
        } else {
            SendRequest();
        }
    }

    void StartTls() {
        phase_ = Phase::kTls;
        socket_->startClientEncryption();
    }

    // host:port, the host in brackets when it is an IPv6 address; the
    // port left out when it is the scheme's own, unless `withPort`.
    QByteArray Authority(bool withPort) const {
        QByteArray host = QUrl::toAce(QString::fromStdString(target_.host));
        if (host.isEmpty()) host = QByteArray::fromStdString(target_.host);
        if (host.contains(':')) host = "[" + host + "]";
        const int own = target_.scheme == "https" ? 443 : 80;
        if (withPort || target_.port != own) host += ":" + QByteArray::number(target_.port);
        return host;
    }

    QByteArray ProxyAuthorization() const {
        if (!proxy_.use || proxy_.user.empty()) return {};
        const QByteArray credentials = QByteArray::fromStdString(proxy_.user + ":" + proxy_.password);
        return "Proxy-Authorization: Basic " + credentials.toBase64() + "\r\n";
    }

    void SendRequest() {
        phase_ = Phase::kHead;
        QByteArray target = current_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (target.isEmpty() || target[0] != '/') target.prepend('/');
        QByteArray request;
        if (proxy_.use && target_.scheme == "http") {
            request = "GET http://" + Authority(false) + target + " HTTP/1.1\r\n" + ProxyAuthorization();
        } else {
            request = "GET " + target + " HTTP/1.1\r\n";
        }
        request += "Host: " + Authority(false) + "\r\nUser-Agent: Rublemer\r\nAccept-Encoding: gzip, deflate\r\n"
                   "Connection: close\r\n\r\n";
        socket_->write(request);
    }

    // Whether the answer comes from the proxy of an http address, which
    // speaks HTTP for the server.
    bool AnswerFromProxy() const { return proxy_.use && target_.scheme == "http"; }

    void Receive() {
        const int generation = generation_;
        while (socket_ && generation == generation_ && done_) {
            const QByteArray part = socket_->read(kSocketBuffer);
            if (part.isEmpty()) break;
            Take(part);
        }
    }

    void Take(const QByteArray& part) {
        switch (phase_) {
            case Phase::kTunnel:
            case Phase::kHead:
                return TakeHead(part);
            case Phase::kBody:
                return TakeBody(part.constData(), static_cast<std::size_t>(part.size()));
            default:
                return;
        }
    }

    void TakeHead(const QByteArray& part) {
        const bool tunnel = phase_ == Phase::kTunnel;
        received_.append(part.constData(), static_cast<std::size_t>(part.size()));
        while (true) {
            if (!CanBeHttp(received_))
                return Finish(tunnel || AnswerFromProxy() ? ProxyFailure(Failure::kProxy) : FetchResult{Failure::kNotHttp, 0, {}});
            const std::optional<std::size_t> end = HeadEnd(received_);
            if (!end) {
                if (headBytes_ + received_.size() > kLargestHead)
                    return Finish(tunnel ? ProxyFailure(Failure::kProxy) : FetchResult{Failure::kHeadTooLarge, 0, {}});
                return;
            }
            headBytes_ += *end;
            if (headBytes_ > kLargestHead)
                return Finish(tunnel ? ProxyFailure(Failure::kProxy) : FetchResult{Failure::kHeadTooLarge, 0, {}});
            const std::optional<Head> head = ParseHead(std::string_view(received_).substr(0, *end));
            std::string rest = received_.substr(*end);
            received_.clear();
            if (!head)
                return Finish(tunnel || AnswerFromProxy() ? ProxyFailure(Failure::kProxy) : FetchResult{Failure::kNotHttp, 0, {}});
            if (tunnel) {
                if (head->status < 200 || head->status > 299 || !rest.empty()) return Finish(ProxyFailure(Failure::kProxy));
                return StartTls();
            }
            // An interim answer (100 Continue and the like) before the one.
            if (head->status >= 100 && head->status <= 199 && head->status != 101) {
                received_ = std::move(rest);
                if (received_.empty()) return;
                continue;
            }
            return Answered(*head, rest);
        }
    }

    void Answered(const Head& head, const std::string& rest) {
        if (IsRedirect(head.status)) {
            // Absolute or relative to the address asked.
            const QUrl location =
                QUrl::fromEncoded(QByteArray::fromStdString(head.location.value_or(std::string())), QUrl::StrictMode);
            const QUrl next = current_.resolved(location);
            if (!head.location || !location.isValid() || location.isEmpty() || !next.isValid() ||
                !RedirectAllowed(EndpointOf(current_), EndpointOf(next), redirects_))
                return Finish({Failure::kRedirectRefused, 0, {}});
            ++redirects_;
            return Ask(next);
        }
        if (head.status != 200) {
            if (head.status == 407 && proxy_.use) return Finish(ProxyFailure(Failure::kProxy));
            return Finish({Failure::kHttpStatus, head.status, {}});
        }
        if (head.twoLengths) return Finish({Failure::kNotHttp, 0, {}});
        if (head.transferEncoding) {
            if (Lowered(Trimmed(*head.transferEncoding)) != "chunked") return Finish({Failure::kNotHttp, 0, {}});
            framing_ = Framing::kChunked;
            chunkPart_ = ChunkPart::kSize;
            chunkLine_.clear();
        } else if (head.contentLength) {
            const std::optional<std::size_t> length = Digits(*head.contentLength);
            if (!length) return Finish({Failure::kNotHttp, 0, {}});
            framing_ = Framing::kLength;
            left_ = *length;
        } else {
            framing_ = Framing::kToClose;
        }
        const std::string encoding = Lowered(Trimmed(head.contentEncoding.value_or(std::string())));
        if (!StartDecoding(encoding)) return Finish({Failure::kDecoding, 0, {}});
        if (framing_ == Framing::kLength && left_ > (decoding_ ? kLargestRawBody : kLargestAnswer))
            return Finish({Failure::kTooLarge, 0, {}});
        phase_ = Phase::kBody;
        rawBytes_ = 0;
        body_.clear();
        // A body of known length is held once, at its size.
        if (framing_ == Framing::kLength && !decoding_) body_.reserve(left_);
        if (framing_ == Framing::kLength && left_ == 0) return Complete();
        if (!rest.empty()) TakeBody(rest.data(), rest.size());
    }

    // The body as sent, its framing taken off.
    void TakeBody(const char* data, std::size_t size) {
        rawBytes_ += size;
        if (rawBytes_ > kLargestRawBody) return Finish({Failure::kTooLarge, 0, {}});
        const int generation = generation_;
        switch (framing_) {
            case Framing::kToClose:
                return Decode(data, size);
            case Framing::kLength: {
                const std::size_t taken = std::min(size, left_);
                left_ -= taken;
                Decode(data, taken);
                if (generation == generation_ && done_ && left_ == 0) Complete();
                return;
            }
            case Framing::kChunked:
                break;
        }
        std::size_t at = 0;
        while (at < size && generation == generation_ && done_) {
            if (chunkPart_ == ChunkPart::kData) {
                const std::size_t taken = std::min(size - at, left_);
                Decode(data + at, taken);
                at += taken;
                left_ -= taken;
                if (left_ == 0) chunkPart_ = ChunkPart::kDataEnd;
                continue;
            }
            // A line: a chunk's size, the end of its data, or a trailer.
            const char c = data[at++];
            if (c != '\n') {
                if (chunkLine_.size() >= kLargestChunkLine) return Finish({Failure::kNotHttp, 0, {}});
                chunkLine_ += c;
                continue;
            }
            const std::string line = Trimmed(chunkLine_);
            chunkLine_.clear();
            switch (chunkPart_) {
                case ChunkPart::kSize: {
                    const std::string digits = line.substr(0, line.find(';'));
                    std::size_t length = 0;
                    if (Trimmed(digits).empty() || Trimmed(digits).size() > 8) return Finish({Failure::kNotHttp, 0, {}});
                    for (char d : Trimmed(digits)) {
                        const int value = (d >= '0' && d <= '9')   ? d - '0'
                                          : (d >= 'a' && d <= 'f') ? d - 'a' + 10
                                          : (d >= 'A' && d <= 'F') ? d - 'A' + 10
                                                                   : -1;
                        if (value < 0) return Finish({Failure::kNotHttp, 0, {}});
                        length = length * 16 + std::size_t(value);
                    }
                    left_ = length;
                    chunkPart_ = length == 0 ? ChunkPart::kTrailer : ChunkPart::kData;
                    break;
                }
                case ChunkPart::kDataEnd:
                    if (!line.empty()) return Finish({Failure::kNotHttp, 0, {}});
                    chunkPart_ = ChunkPart::kSize;
                    break;
                case ChunkPart::kTrailer:
                    if (line.empty()) return Complete();
                    break;
                case ChunkPart::kData:
                    break;
            }
        }
    }

    bool StartDecoding(const std::string& encoding) {
        EndDecoding();
        if (encoding.empty() || encoding == "identity") return true;
        int windowBits = 0;
        if (encoding == "gzip" || encoding == "x-gzip") windowBits = 16 + MAX_WBITS;
        else if (encoding == "deflate") windowBits = MAX_WBITS;  // or raw deflate: see Decode
        else return false;
        stream_ = std::make_unique<z_stream>();
        *stream_ = z_stream{};
        if (inflateInit2(stream_.get(), windowBits) != Z_OK) {
            stream_.reset();
            return false;
        }
        decoding_ = true;
        deflate_ = windowBits == MAX_WBITS;
        streamEnded_ = false;
        return true;
    }

    void EndDecoding() {
        if (stream_) inflateEnd(stream_.get());
        stream_.reset();
        decoding_ = false;
    }

    void Decode(const char* data, std::size_t size) {
        if (size == 0) return;
        if (!decoding_) {
            if (body_.size() + size > kLargestAnswer) return Finish({Failure::kTooLarge, 0, {}});
            body_.append(data, size);
            return;
        }
        if (streamEnded_) return;
        // "deflate" is meant as a zlib stream, but some servers send raw
        // deflate data: a first byte that is no zlib header tells.
        if (deflate_ && stream_->total_in == 0 && (static_cast<unsigned char>(data[0]) & 0x0F) != Z_DEFLATED) {
            inflateEnd(stream_.get());
            *stream_ = z_stream{};
            if (inflateInit2(stream_.get(), -MAX_WBITS) != Z_OK) return Finish({Failure::kDecoding, 0, {}});
            deflate_ = false;
        }
        stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream_->avail_in = static_cast<uInt>(size);
        char out[16 * 1024];
        // Until the input is used up and zlib holds no output back.
        while (stream_->avail_in > 0 || stream_->avail_out == 0) {
            stream_->next_out = reinterpret_cast<Bytef*>(out);
            stream_->avail_out = sizeof out;
            const int status = inflate(stream_.get(), Z_NO_FLUSH);
            const std::size_t produced = sizeof out - stream_->avail_out;
            if (status == Z_BUF_ERROR && produced == 0 && stream_->avail_in == 0) return;
            if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && produced > 0))
                return Finish({Failure::kDecoding, 0, {}});
            if (body_.size() + produced > kLargestAnswer) return Finish({Failure::kTooLarge, 0, {}});
            body_.append(out, produced);
            if (status == Z_STREAM_END) {
                streamEnded_ = true;
                return;
            }
        }
    }

    void Complete() {
        if (decoding_ && !streamEnded_) return Finish({Failure::kDecoding, 0, {}});
        FetchResult result{Failure::kNone, 0, std::move(body_)};
        Finish(std::move(result));
    }

    // The connection ended from the other side.
    void Closed() {
        if (!socket_ || !done_) return;
        const int generation = generation_;
        Receive();
        if (generation != generation_ || !done_) return;
        switch (phase_) {
            case Phase::kLookup:
                return;
            case Phase::kConnecting:
                return ConnectNext(QAbstractSocket::RemoteHostClosedError);
            case Phase::kTunnel:
                return Finish(ProxyFailure(Failure::kProxy));
            case Phase::kTls:
                return Finish({Failure::kConnectionClosed, 0, {}});
            case Phase::kHead:
                if (AnswerFromProxy() && received_.empty() && headBytes_ == 0) return Finish(ProxyFailure(Failure::kProxy));
                return Finish({Failure::kConnectionClosed, 0, {}});
            case Phase::kBody:
                if (framing_ == Framing::kToClose) return Complete();
                return Finish({Failure::kConnectionClosed, 0, {}});
        }
    }

    void SocketFailed(QAbstractSocket::SocketError error) {
        if (!socket_ || !done_) return;
        if (error == QAbstractSocket::RemoteHostClosedError) return Closed();
        if (phase_ == Phase::kConnecting) return ConnectNext(error);
        if (error == QAbstractSocket::SslHandshakeFailedError) {
            // Certificates that did not pass, or no TLS spoken that both
            // sides know.
            return Finish({socket_->sslHandshakeErrors().isEmpty() ? Failure::kTlsProtocol : Failure::kTls, 0, {}});
        }
        if (phase_ == Phase::kTunnel) return Finish(ProxyFailure(Failure::kProxy));
        Finish({Failure::kOther, 0, {}});
    }

    void DropSocket() {
        if (!socket_) return;
        QSslSocket* socket = socket_;
        socket_ = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    void Stop() {
        if (lookup_) lookup_->Cancel();
        lookup_.reset();
        DropSocket();
        EndDecoding();
    }

    void FinishLater(FetchResult result) {
        const int generation = ++generation_;
        QTimer::singleShot(0, this, [this, generation, result] {
            if (generation == generation_) Finish(result);
        });
    }

    void Finish(FetchResult result) {
        ++generation_;
        deadline_.stop();
        Stop();
        body_.clear();
        body_.shrink_to_fit();
        received_.clear();
        received_.shrink_to_fit();
        if (std::function<void(FetchResult)> done = std::exchange(done_, nullptr)) done(std::move(result));
    }

    QTimer deadline_;
    std::function<void(FetchResult)> done_;
    int generation_ = 0;
    int redirects_ = 0;

    QUrl current_;
    Endpoint target_;
    ProxySetting proxy_;
    std::shared_ptr<NameLookup> lookup_;
    std::vector<QHostAddress> addresses_;
    std::size_t nextAddress_ = 0;
    QPointer<QSslSocket> socket_;
    Phase phase_ = Phase::kLookup;

    std::string received_;  // a head not yet whole
    std::size_t headBytes_ = 0;
    Framing framing_ = Framing::kToClose;
    ChunkPart chunkPart_ = ChunkPart::kSize;
    std::string chunkLine_;
    std::size_t left_ = 0;
    std::size_t rawBytes_ = 0;

    std::unique_ptr<z_stream> stream_;
    bool decoding_ = false, deflate_ = false, streamEnded_ = false;
    std::string body_;
};

}  // namespace
}  // namespace official_rate

extern "C" __attribute__((visibility("default"))) official_rate::RateFetcher* official_rate_make_fetcher() {
    return new official_rate::NetworkFetcher();
}
