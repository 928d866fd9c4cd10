// The network module: RateFetcher over Qt Network. Built as a module of its
// own that links Qt Network, and loaded only when the user asks for the
// rate.
//
// Nothing of the system's proxy configuration is asked for (on Linux that
// may be libproxy's discovery, which contacts other hosts): the proxy comes
// from https_proxy and no_proxy alone. TLS is verified with the system's
// certificate authorities (Qt's OpenSSL backend reads OpenSSL's default
// places), never weakened. Redirects are followed by hand, each checked.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <memory>
#include <optional>

#include "official_rate/rate_fetcher.h"

namespace official_rate {
namespace {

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

// The failure of an exchange that gave no HTTP answer.
Failure TransportFailure(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return Failure::kConnectionRefused;
        case QNetworkReply::HostNotFoundError:
            return Failure::kHostNotFound;
        case QNetworkReply::TimeoutError:
            return Failure::kDeadline;
        case QNetworkReply::RemoteHostClosedError:
            return Failure::kConnectionClosed;
        case QNetworkReply::SslHandshakeFailedError:
            return Failure::kTls;
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            return Failure::kNoNetwork;
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::UnknownProxyError:
            return Failure::kProxy;
        case QNetworkReply::ProtocolUnknownError:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::ProtocolFailure:
            return Failure::kNotHttp;
        default:
            return Failure::kOther;
    }
}

bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

class NetworkFetcher final : public QObject, public RateFetcher {
public:
    NetworkFetcher() {
        // Before the first request: no system proxy configuration.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        manager_.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager_.setStrictTransportSecurityEnabled(false);
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, this, [this] {
            deadlinePassed_ = true;
            if (reply_) reply_->abort();
        });
    }

    ~NetworkFetcher() override {
        done_ = nullptr;
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
            delete reply_;
        }
    }

    void Start(const RequestAddress& address, int deadlineMilliseconds,
               std::function<void(FetchResult)> done) override {
        done_ = std::move(done);
        deadlinePassed_ = false;
        redirects_ = 0;
        deadline_.start(deadlineMilliseconds);
        const QUrl url(QString::fromStdString(address.address), QUrl::StrictMode);
        if (!url.isValid() || !FirstAddressAllowed(EndpointOf(url), address.fromEnvironment)) {
            FinishLater({Failure::kBadAddress, 0, {}});
            return;
        }
        if (const Failure failure = Ask(url); failure != Failure::kNone) FinishLater({failure, 0, {}});
    }

private:
    // One request of the exchange, through the proxy the environment
    // names for its host.
    Failure Ask(const QUrl& url) {
        const Endpoint target = EndpointOf(url);
        const ProxySetting proxy = ProxyFor(target, FromEnvironment);
        proxyVariable_ = proxy.use ? proxy.variable : std::string();
        if (proxy.unreadable) return Failure::kProxyUnreadable;
        if (proxy.use) {
            manager_.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(proxy.host),
                                            static_cast<quint16>(proxy.port), QString::fromStdString(proxy.user),
                                            QString::fromStdString(proxy.password)));
        } else {
            manager_.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        }
        current_ = url;
        body_.clear();
        tooLarge_ = false;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Rublemer"));
        // The answer's size is checked here, after decompression, as it is
        // read; Qt's own check of the ratio would end the reply in a way
        // (Qt 6.4) that never tells it has finished.
        request.setDecompressedSafetyCheckThreshold(-1);
        reply_ = manager_.get(request);
        // A small read buffer keeps the decompression of a huge answer from
        // running far ahead of the reading here.
        reply_->setReadBufferSize(64 * 1024);
        QObject::connect(reply_, &QNetworkReply::readyRead, this, [this] {
            if (reply_) Read(*reply_);
        });
        QObject::connect(reply_, &QNetworkReply::finished, this, [this] { Finished(); });
        return Failure::kNone;
    }

    // What the reply holds so far, at most kLargestAnswer in all; beyond
    // that the exchange ends (aborting finishes the reply at once).
    void Read(QNetworkReply& reply) {
        if (tooLarge_) return;
        while (reply.bytesAvailable() > 0) {
            const QByteArray part = reply.read(64 * 1024);
            if (part.isEmpty()) break;
            if (body_.size() + static_cast<std::size_t>(part.size()) > kLargestAnswer) {
                tooLarge_ = true;
                body_.clear();
                if (reply_ == &reply) reply.abort();
                return;
            }
            body_.append(part.constData(), static_cast<std::size_t>(part.size()));
        }
    }

    void Finished() {
        QNetworkReply* reply = reply_;
        if (!reply) return;
        reply_ = nullptr;
        reply->deleteLater();
        if (deadlinePassed_) return Finish({Failure::kDeadline, 0, {}});
        if (tooLarge_) return Finish({Failure::kTooLarge, 0, {}});
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 0) return Finish({TransportFailure(reply->error()), 0, {}});
        if (IsRedirect(status)) {
            // Qt's parsed Location header holds absolute addresses only.
            const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"), QUrl::StrictMode);
            const QUrl next = current_.resolved(location);
            if (!location.isValid() || location.isEmpty() || !next.isValid() ||
                !RedirectAllowed(EndpointOf(current_), EndpointOf(next), redirects_))
                return Finish({Failure::kRedirectRefused, 0, {}});
            ++redirects_;
            if (const Failure failure = Ask(next); failure != Failure::kNone) Finish({failure, 0, {}});
            return;
        }
        if (status != 200) return Finish({Failure::kHttpStatus, status, {}});
        if (reply->error() != QNetworkReply::NoError) {
            const Failure failure = TransportFailure(reply->error());
            return Finish({failure == Failure::kOther ? Failure::kConnectionClosed : failure, 0, {}});
        }
        Read(*reply);
        if (tooLarge_) return Finish({Failure::kTooLarge, 0, {}});
        Finish({Failure::kNone, 0, std::move(body_)});
    }

    void FinishLater(FetchResult result) {
        QTimer::singleShot(0, this, [this, result] { Finish(result); });
    }

    void Finish(FetchResult result) {
        deadline_.stop();
        if (result.failure == Failure::kProxyUnreadable || result.failure == Failure::kProxy)
            result.detail = proxyVariable_;
        body_.clear();
        if (std::function<void(FetchResult)> done = std::exchange(done_, nullptr)) done(std::move(result));
    }

    QNetworkAccessManager manager_;
    QTimer deadline_;
    QPointer<QNetworkReply> reply_;
    QUrl current_;
    std::string proxyVariable_;
    std::string body_;
    int redirects_ = 0;
    bool deadlinePassed_ = false;
    bool tooLarge_ = false;
    std::function<void(FetchResult)> done_;
};

}  // namespace
}  // namespace official_rate

extern "C" __attribute__((visibility("default"))) official_rate::RateFetcher* official_rate_make_fetcher() {
    return new official_rate::NetworkFetcher();
}
