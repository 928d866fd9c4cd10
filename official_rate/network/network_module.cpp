// The network module: RateFetcher over HTTP/1.1 of its own on Qt's sockets.
// Built as a module of its own that links Qt Network, and loaded only when
// the user asks for the rate.
//
// The exchange is HTTP/1.1 alone (TLS negotiates no other protocol), one
// request per connection, and every byte it receives is bounded: the
// answers (a proxy's too) by their reader (http_answer.h), and what Qt's
// sockets hold meanwhile by their read buffers. Names are looked up, in
// their ASCII form, on a thread of the module's own that nothing ever
// waits for, so that ending the program never waits for a name server;
// the addresses found race to connect (Happy Eyeballs), so that one that
// drops connection attempts costs a moment, not the deadline.
//
// Nothing of the system's proxy configuration is asked for (on Linux that
// may be libproxy's discovery, which contacts other hosts): the proxy comes
// from https_proxy and no_proxy alone. TLS is verified with the system's
// certificate authorities (Qt's OpenSSL backend reads OpenSSL's default
// places), never weakened. Redirects are followed by hand, each checked.

#include <netdb.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QObject>
#include <QPointer>
#include <QSslCipher>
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

#include "official_rate/http/http_answer.h"
#include "official_rate/network/rate_fetcher.h"

namespace official_rate {
namespace {

// What Qt's socket (and, for TLS, the socket under it) may hold unread.
constexpr qint64 kSocketBuffer = 64 * 1024;

Endpoint EndpointOf(const QUrl& url) {
    Endpoint endpoint;
    endpoint.scheme = url.scheme().toLower().toStdString();
    // The ASCII form of a name in another script: what the name servers,
    // the certificate and the proxy know it by.
    endpoint.host = url.host(QUrl::EncodeUnicode).toLower().toStdString();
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

    // The lookup, or nullptr when its thread cannot start (no memory for
    // it): `done` is then never called.
    static std::shared_ptr<NameLookup> Start(QObject* context, const std::string& host, Done done) {
        try {
            auto lookup = std::make_shared<NameLookup>();
            lookup->context_ = context;
            lookup->done_ = std::move(done);
            std::thread([lookup, host] { lookup->Run(host); }).detach();
            return lookup;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        return nullptr;
    }

    void Cancel() {
        std::lock_guard<std::mutex> lock(mutex_);
        context_ = nullptr;
    }

private:
    void Run(const std::string& host) {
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
                context_, [done = std::move(done_), addresses = std::move(addresses)] { done(addresses); },
                Qt::QueuedConnection);
    }

    std::mutex mutex_;
    QObject* context_ = nullptr;
    Done done_;
};

// The order connections are tried in (Happy Eyeballs, RFC 8305): the
// lookup's order, the families taking turns from the first address's.
std::vector<QHostAddress> TakingTurns(const std::vector<QHostAddress>& addresses) {
    std::vector<QHostAddress> first, other;
    for (const QHostAddress& address : addresses)
        (address.protocol() == addresses.front().protocol() ? first : other).push_back(address);
    std::vector<QHostAddress> order;
    for (std::size_t i = 0; i < std::max(first.size(), other.size()); ++i) {
        if (i < first.size()) order.push_back(first[i]);
        if (i < other.size()) order.push_back(other[i]);
    }
    return order;
}

// How long one connection attempt has before the next begins beside it.
constexpr int kAttemptDelayMilliseconds = 250;

class NetworkFetcher final : public QObject, public RateFetcher {
public:
    NetworkFetcher() {
        // Before the first socket: no system proxy configuration.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, this, [this] { Finish(DeadlineFailure()); });
        nextAttempt_.setSingleShot(true);
        QObject::connect(&nextAttempt_, &QTimer::timeout, this, [this] { Attempt(); });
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

    // One request of the exchange, through the proxy the environment names
    // for its host.
    void Ask(const QUrl& url) {
        Stop();
        ++generation_;
        current_ = url;
        target_ = EndpointOf(url);
        clientCertificateAsked_ = false;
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
        if (!lookup_) FinishLater({Failure::kCannotStart, 0, {}});
    }

    FetchResult ProxyFailure(Failure failure) const { return {failure, 0, {}, proxy_.variable}; }

    // Connections to the addresses (of the server, or of the proxy) race:
    // the next begins when the one before fails, or after
    // kAttemptDelayMilliseconds when it has not connected yet; the first to
    // connect is taken and the others are closed.
    void Connect(std::vector<QHostAddress> addresses) {
        phase_ = Phase::kConnecting;
        addresses_ = TakingTurns(addresses);
        nextAddress_ = 0;
        refused_ = unreachable_ = false;
        nextAttempt_.start(kAttemptDelayMilliseconds);
        Attempt();
    }

    void Attempt() {
        if (nextAddress_ >= addresses_.size()) {
            nextAttempt_.stop();
            if (attempts_.empty()) AllAttemptsFailed();
            return;
        }
        nextAttempt_.start(kAttemptDelayMilliseconds);
        auto* socket = new QSslSocket(this);
        socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        socket->setReadBufferSize(kSocketBuffer);
        attempts_.push_back(socket);
        QObject::connect(socket, &QAbstractSocket::connected, this, [this, socket] { Won(socket); });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, this,
                         [this, socket](QAbstractSocket::SocketError error) { AttemptFailed(socket, error); });
        const QHostAddress address = addresses_[nextAddress_++];
        socket->connectToHost(address, static_cast<quint16>(proxy_.use ? proxy_.port : target_.port));
    }

    void AttemptFailed(QSslSocket* socket, QAbstractSocket::SocketError error) {
        const auto it = std::find(attempts_.begin(), attempts_.end(), socket);
        if (it == attempts_.end()) return;
        attempts_.erase(it);
        Drop(socket);
        if (error == QAbstractSocket::ConnectionRefusedError) refused_ = true;
        if (error == QAbstractSocket::NetworkError) unreachable_ = true;
        Attempt();
    }

    void AllAttemptsFailed() {
        if (proxy_.use) return Finish(ProxyFailure(Failure::kProxyUnreachable));
        if (refused_) return Finish({Failure::kConnectionRefused, 0, {}});
        if (unreachable_) return Finish({Failure::kNoNetwork, 0, {}});
        Finish({Failure::kOther, 0, {}});
    }

    // The first connection: the exchange goes on over it alone.
    void Won(QSslSocket* socket) {
        nextAttempt_.stop();
        attempts_.erase(std::find(attempts_.begin(), attempts_.end(), socket));
        DropAttempts();
        socket->disconnect(this);
        socket_ = socket;
        reader_ = std::make_unique<HttpAnswerReader>();
        // No application protocol is offered (ALPN), so none but HTTP/1.1
        // is agreed on, whatever the server would prefer.
        QSslConfiguration tls = socket_->sslConfiguration();
        tls.setAllowedNextProtocols({});
        socket_->setSslConfiguration(tls);
        // The certificate is checked against the name without its trailing
        // dot, as browsers do; Qt sends the same name in SNI.
        socket_->setPeerVerifyName(QString::fromStdString(std::string(NameWithoutTrailingDot(target_.host))));
        QObject::connect(socket_, &QSslSocket::encrypted, this, [this] { SendRequest(); });
        QObject::connect(socket_, &QIODevice::readyRead, this, [this] { Receive(); });
        QObject::connect(socket_, &QAbstractSocket::errorOccurred, this,
                         [this](QAbstractSocket::SocketError e) { SocketFailed(e); });
        QObject::connect(socket_, &QAbstractSocket::disconnected, this, [this] { Closed(); });
        QObject::connect(socket_, &QSslSocket::alertReceived, this,
                         [this](QSsl::AlertLevel, QSsl::AlertType type, const QString&) {
                             // TLS 1.3 says so; TLS 1.2 refuses the handshake once
                             // a cipher was agreed on, when the client sends no
                             // certificate, the one thing it holds back.
                             if (type == QSsl::AlertType::CertificateRequired ||
                                 (type == QSsl::AlertType::HandshakeFailure && !socket_->sessionCipher().isNull()))
                                 clientCertificateAsked_ = true;
                         });
        Connected();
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
        reader_ = std::make_unique<HttpAnswerReader>();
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
        if (phase_ != Phase::kTunnel && phase_ != Phase::kHead && phase_ != Phase::kBody) return;
        Went(reader_->Take(part.constData(), static_cast<std::size_t>(part.size())));
    }

    // What the answer's reader says.
    void Went(HttpAnswerReader::State state) {
        const bool tunnel = phase_ == Phase::kTunnel;
        switch (state) {
            case HttpAnswerReader::State::kMore:
                return;
            case HttpAnswerReader::State::kFailed: {
                const Failure failure = reader_->Failed();
                // The proxy's own answer, or the answer of the proxy of an
                // http address that is not HTTP at all or never came.
                if (tunnel || (AnswerFromProxy() && (failure == Failure::kNotHttp || reader_->NothingReceived())))
                    return Finish(ProxyFailure(Failure::kProxy));
                return Finish({failure, 0, {}});
            }
            case HttpAnswerReader::State::kHead:
                if (tunnel) {
                    const int status = reader_->Status();
                    if (status < 200 || status > 299 || reader_->BytesAfterHead()) return Finish(ProxyFailure(Failure::kProxy));
                    return StartTls();
                }
                return Answered();
            case HttpAnswerReader::State::kDone:
                return Finish({Failure::kNone, 0, reader_->TakeBody()});
        }
    }

    void Answered() {
        const int status = reader_->Status();
        if (IsRedirect(status)) {
            // Absolute or relative to the address asked.
            const std::optional<std::string>& where = reader_->Location();
            const QUrl location = QUrl::fromEncoded(QByteArray::fromStdString(where.value_or(std::string())), QUrl::StrictMode);
            const QUrl next = current_.resolved(location);
            if (!where || !location.isValid() || location.isEmpty() || !next.isValid() ||
                !RedirectAllowed(EndpointOf(current_), EndpointOf(next), redirects_))
                return Finish({Failure::kRedirectRefused, 0, {}});
            ++redirects_;
            return Ask(next);
        }
        if (status != 200) {
            if (status == 407 && proxy_.use) return Finish(ProxyFailure(Failure::kProxy));
            return Finish({Failure::kHttpStatus, status, {}});
        }
        phase_ = Phase::kBody;
        Went(reader_->ReadBody());
    }

    // Whether the connection is a proxy's tunnel to the server.
    bool Tunnelled() const { return proxy_.use && target_.scheme == "https"; }

    // The connection ended from the other side.
    void Closed() {
        if (!socket_ || !done_) return;
        const int generation = generation_;
        Receive();
        if (generation != generation_ || !done_) return;
        if (clientCertificateAsked_) return Finish({Failure::kTlsClientCertificate, 0, {}});
        switch (phase_) {
            case Phase::kLookup:
            case Phase::kConnecting:
                return;
            case Phase::kTls:
                // A tunnel closed before TLS was agreed on: the proxy said
                // it connected, and passed nothing on.
                return Finish(Tunnelled() ? ProxyFailure(Failure::kProxy) : FetchResult{Failure::kConnectionClosed, 0, {}});
            case Phase::kTunnel:
            case Phase::kHead:
            case Phase::kBody:
                return Went(reader_->End());
        }
    }

    void SocketFailed(QAbstractSocket::SocketError error) {
        if (!socket_ || !done_) return;
        if (error == QAbstractSocket::RemoteHostClosedError) return Closed();
        if (clientCertificateAsked_) return Finish({Failure::kTlsClientCertificate, 0, {}});
        if (error == QAbstractSocket::SslHandshakeFailedError) {
            // Certificates that did not pass, or no TLS spoken that both
            // sides know.
            return Finish({socket_->sslHandshakeErrors().isEmpty() ? Failure::kTlsProtocol : Failure::kTls, 0, {}});
        }
        if (phase_ == Phase::kTunnel) return Finish(ProxyFailure(Failure::kProxy));
        Finish({Failure::kOther, 0, {}});
    }

    // The deadline's failure names the proxy while the exchange has not got
    // past it.
    FetchResult DeadlineFailure() const {
        if (proxy_.use && (phase_ == Phase::kLookup || phase_ == Phase::kConnecting))
            return ProxyFailure(Failure::kProxyUnreachable);
        if (proxy_.use && phase_ == Phase::kTunnel) return ProxyFailure(Failure::kProxyDeadline);
        return {Failure::kDeadline, 0, {}};
    }

    void Drop(QSslSocket* socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    void DropAttempts() {
        nextAttempt_.stop();
        for (QSslSocket* socket : std::exchange(attempts_, {})) Drop(socket);
    }

    void DropSocket() {
        DropAttempts();
        if (!socket_) return;
        Drop(std::exchange(socket_, nullptr));
    }

    void Stop() {
        if (lookup_) lookup_->Cancel();
        lookup_.reset();
        DropSocket();
        reader_.reset();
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
    // The connections being tried, and what made those before fail.
    std::vector<QSslSocket*> attempts_;
    QTimer nextAttempt_;
    bool refused_ = false, unreachable_ = false;
    QPointer<QSslSocket> socket_;
    // The server has said that it wants a certificate of the client's: in
    // TLS 1.3 with its alert certificate_required; in TLS 1.2, which has no
    // alert of its own for it, with handshake_failure after the cipher was
    // agreed on (one refused before is a server of no cipher in common).
    bool clientCertificateAsked_ = false;
    Phase phase_ = Phase::kLookup;

    // The answer of the proxy to CONNECT, then the server's.
    std::unique_ptr<HttpAnswerReader> reader_;
};

}  // namespace
}  // namespace official_rate

extern "C" __attribute__((visibility("default"))) official_rate::RateFetcher* official_rate_make_fetcher() {
    return new official_rate::NetworkFetcher();
}
