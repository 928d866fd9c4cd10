#pragma once
// A small HTTP server of the tests' own on 127.0.0.1 (plain or TLS), run
// on the test's event loop: each path gets a canned answer, sent whole,
// dripped slowly, or never. The path chooses the answer, whatever the query.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <memory>
#include <vector>

class QTcpSocket;

namespace official_rate_test {

struct Answer {
    enum class Way {
        kWhole,     // the bytes at once, then the connection is closed
        kDrip,      // the bytes one at a time, every dripMilliseconds
        kSilent,    // the request is read and never answered
        kCloseNow,  // the connection is closed without a byte
        kFlood,     // the bytes, then `repeat` again and again until the client goes
    };
    QByteArray bytes;
    Way way = Way::kWhole;
    int dripMilliseconds = 200;
    QByteArray repeat = {};
};

// An HTTP/1.1 answer with Content-Length and Connection: close.
QByteArray HttpAnswer(int status, const QByteArray& body, const QByteArray& headers = {});
// A redirect to `location`.
QByteArray Redirect(int status, const QByteArray& location);
// `size` zero bytes in gzip, small on the wire.
QByteArray GzipOfZeros(qsizetype size);
// `data` in gzip.
QByteArray Gzip(const QByteArray& data);

class TestServer : public QTcpServer {
public:
    // Listens on 127.0.0.1 at a free port; with a certificate and key,
    // speaks TLS.
    TestServer();
    TestServer(const QSslCertificate& certificate, const QSslKey& key);
    // Plain, on `address` at `port` (0 for a free one); isListening() tells
    // whether it could.
    TestServer(const QHostAddress& address, quint16 port);
    ~TestServer() override;

    void Serve(const QString& path, Answer answer) { answers_[path] = std::move(answer); }
    // Whatever arrives first on a connection, HTTP or not, gets `bytes`,
    // and the connection is closed: for a client that speaks something
    // else than the server (TLS to a plain server, say).
    void AnswerAnyBytesWith(const QByteArray& bytes) { anyBytesAnswer_ = bytes; }
    // The protocols a TLS server offers the client to choose (ALPN).
    void OfferProtocols(const QList<QByteArray>& protocols) { protocols_ = protocols; }
    QString Url(const QString& path) const;
    QString Url(const QString& scheme, const QString& path) const;

    // The request lines seen ("GET /daily?date_req=25/12/2026 HTTP/1.1"),
    // and their headers.
    const QList<QByteArray>& Requests() const { return requests_; }
    const QList<QByteArray>& RequestHeads() const { return heads_; }
    // The protocol each TLS connection agreed on ("" for none).
    const QList<QByteArray>& NegotiatedProtocols() const { return negotiated_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void Start(const QHostAddress& address, quint16 port);
    void Read(QTcpSocket* socket);
    void Respond(QTcpSocket* socket, const QByteArray& target);

    bool tls_ = false;
    QSslCertificate certificate_;
    QSslKey key_;
    void Flood(QTcpSocket* socket, const QByteArray& repeat);

    QMap<QString, Answer> answers_;
    QByteArray anyBytesAnswer_;
    QList<QByteArray> protocols_;
    QList<QByteArray> requests_, heads_, negotiated_;
    QList<QPointer<QTcpSocket>> sockets_;
    QMap<QTcpSocket*, QByteArray> buffers_;
};

// An HTTP proxy of the tests' own on 127.0.0.1 that tunnels CONNECT
// requests to 127.0.0.1 (and only there).
class TunnelProxy : public QTcpServer {
public:
    enum class Way {
        kTunnel,         // 200 once connected to the server, then the tunnel
        kStrayBytes,     // the same, with bytes after the 200's head
        kCloseAfterYes,  // 200, then the connection closed
        kSilent,         // CONNECT never answered
    };
    explicit TunnelProxy(Way way = Way::kTunnel);
    ~TunnelProxy() override;
    QString Url() const;
    // The CONNECT request heads seen.
    const QList<QByteArray>& RequestHeads() const { return heads_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Way way_;
    QList<QByteArray> heads_;
    QList<QPointer<QTcpSocket>> sockets_;
};

// An address where connections are never answered, as behind a firewall
// that drops them: a socket listening at `address` and `port` whose queue
// of connections is full (a backlog of none, and connections of its own
// waiting in it), so that the system drops every further attempt.
class SilentAddress {
public:
    SilentAddress(const QHostAddress& address, quint16 port);
    ~SilentAddress();
    SilentAddress(const SilentAddress&) = delete;
    SilentAddress& operator=(const SilentAddress&) = delete;
    // Empty when it listens and its queue is full, else why not.
    const QString& Failure() const { return failure_; }
    // The connection attempts to it that are still under way.
    int AttemptsUnderWay() const;

private:
    QHostAddress address_;
    quint16 port_;
    int listener_ = -1;
    std::vector<int> fillers_;
    QString failure_;
};

// OpenSSL's own test server (`openssl s_server` of the tests' openssl) on
// 127.0.0.1 with the trusted server certificate, speaking one TLS
// (`protocol`, "-tls1_2" or "-tls1_3"), that asks the client for its
// certificate and refuses a client without one, as servers of OpenSSL do;
// `options` are more of s_server's.
class CertificateAskingServer {
public:
    explicit CertificateAskingServer(const char* protocol, const QStringList& options = {});
    ~CertificateAskingServer();
    QString Url(const QString& path) const;
    quint16 Port() const { return port_; }
    // Empty once it listens, else why it does not.
    const QString& Failure() const { return failure_; }

private:
    QProcess process_;
    quint16 port_ = 0;
    QString failure_;
};

// A certificate authority of the tests' own and server certificates for
// 127.0.0.1, made with openssl as the tests are built.
struct TestCertificates {
    QString caFile;
    QSslCertificate server;
    QSslKey serverKey;
    // Signed by another authority, which no one trusts.
    QSslCertificate stranger;
    QSslKey strangerKey;
    // Why there are none, when their files do not read.
    QString failure;
};
// Read once for the test program; empty certificates and the reason when
// their files do not read.
const TestCertificates& Certificates();

}  // namespace official_rate_test
