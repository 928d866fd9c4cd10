#include "test_server.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>
#include <array>
#include <cstdint>

namespace official_rate_test {
namespace {

QByteArray ReasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 307: return "Temporary Redirect";
        case 403: return "Forbidden";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

std::uint32_t Crc32(const QByteArray& data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char byte : data) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void AppendLittleEndian(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray HttpAnswer(int status, const QByteArray& body, const QByteArray& headers) {
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " " + ReasonPhrase(status) + "\r\n";
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    answer += headers;
    answer += "\r\n";
    return answer + body;
}

QByteArray Redirect(int status, const QByteArray& location) {
    return HttpAnswer(status, "moved", "Location: " + location + "\r\n");
}

QByteArray GzipOfZeros(qsizetype size) { return Gzip(QByteArray(size, '\0')); }

QByteArray Gzip(const QByteArray& data) {
    // qCompress: four bytes of length, then a zlib stream (two bytes of
    // header, the deflate data, four of checksum); gzip wants the deflate
    // data between a header and a trailer of its own.
    const QByteArray zlib = qCompress(data, 9);
    QByteArray gzip("\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    gzip += zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    AppendLittleEndian(gzip, Crc32(data));
    AppendLittleEndian(gzip, static_cast<std::uint32_t>(data.size()));
    return gzip;
}

TestServer::TestServer() { Start(); }

TestServer::TestServer(const QSslCertificate& certificate, const QSslKey& key)
    : tls_(true), certificate_(certificate), key_(key) {
    Start();
}

TestServer::~TestServer() {
    for (const QPointer<QTcpSocket>& socket : sockets_)
        if (socket) socket->abort();
}

void TestServer::Start() { listen(QHostAddress::LocalHost, 0); }

QString TestServer::Url(const QString& path) const { return Url(tls_ ? "https" : "http", path); }

QString TestServer::Url(const QString& scheme, const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(serverPort()).arg(path);
}

void TestServer::incomingConnection(qintptr descriptor) {
    QTcpSocket* socket = nullptr;
    if (tls_) {
        auto* ssl = new QSslSocket(this);
        ssl->setSocketDescriptor(descriptor);
        ssl->setLocalCertificate(certificate_);
        ssl->setPrivateKey(key_);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        if (!protocols_.isEmpty()) {
            QSslConfiguration configuration = ssl->sslConfiguration();
            configuration.setAllowedNextProtocols(protocols_);
            ssl->setSslConfiguration(configuration);
        }
        connect(ssl, &QSslSocket::encrypted, this,
                [this, ssl] { negotiated_.append(ssl->sslConfiguration().nextNegotiatedProtocol()); });
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
    sockets_.append(socket);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A later socket may take the address of this one.
    connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.remove(socket); });
}

void TestServer::Read(QTcpSocket* socket) {
    if (!anyBytesAnswer_.isEmpty()) {
        socket->readAll();
        socket->write(anyBytesAnswer_);
        socket->disconnectFromHost();
        return;
    }
    QByteArray& seen = buffers_[socket];
    if (seen.contains("\r\n\r\n")) {
        socket->readAll();
        return;
    }
    seen += socket->readAll();
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = seen.left(end);
    const QByteArray line = head.left(head.indexOf("\r\n"));
    requests_.append(line);
    heads_.append(head);
    const QList<QByteArray> parts = line.split(' ');
    Respond(socket, parts.size() > 1 ? parts[1] : QByteArray());
}

void TestServer::Respond(QTcpSocket* socket, const QByteArray& target) {
    // A proxy is asked for the whole address; its path is what counts.
    QString path = QString::fromLatin1(target);
    if (path.startsWith(QLatin1String("http"))) path = QUrl(path).path();
    // The answer is chosen by the path alone; the query is in Requests().
    path = path.section(QLatin1Char('?'), 0, 0);
    const auto it = answers_.constFind(path);
    if (it == answers_.constEnd()) {
        socket->write(HttpAnswer(404, "no such path"));
        socket->disconnectFromHost();
        return;
    }
    const Answer& answer = *it;
    switch (answer.way) {
        case Answer::Way::kWhole:
            socket->write(answer.bytes);
            socket->disconnectFromHost();
            break;
        case Answer::Way::kCloseNow:
            socket->abort();
            break;
        case Answer::Way::kSilent:
            break;
        case Answer::Way::kFlood:
            socket->write(answer.bytes);
            Flood(socket, answer.repeat);
            break;
        case Answer::Way::kDrip: {
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            const QByteArray bytes = answer.bytes;
            connect(timer, &QTimer::timeout, socket, [socket, timer, sent, bytes] {
                if (*sent >= bytes.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(bytes.mid((*sent)++, 1));
            });
            timer->start(answer.dripMilliseconds);
            break;
        }
    }
}

// Keeps a few hundred kilobytes on their way, more whenever they are
// written, for as long as the client reads.
void TestServer::Flood(QTcpSocket* socket, const QByteArray& repeat) {
    auto* ssl = qobject_cast<QSslSocket*>(socket);
    // A TLS socket encrypts what it is given at once: what waits is then
    // encrypted.
    const auto more = [socket, ssl, repeat] {
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0) < 256 * 1024)
            socket->write(repeat);
    };
    connect(socket, &QIODevice::bytesWritten, socket, more);
    if (ssl) connect(ssl, &QSslSocket::encryptedBytesWritten, socket, more);
    more();
}

TunnelProxy::TunnelProxy() { listen(QHostAddress::LocalHost, 0); }

TunnelProxy::~TunnelProxy() {
    for (const QPointer<QTcpSocket>& socket : sockets_)
        if (socket) socket->abort();
}

QString TunnelProxy::Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

void TunnelProxy::incomingConnection(qintptr descriptor) {
    auto* client = new QTcpSocket(this);
    client->setSocketDescriptor(descriptor);
    auto* server = new QTcpSocket(this);
    sockets_.append(client);
    sockets_.append(server);
    auto head = std::make_shared<QByteArray>();
    connect(client, &QTcpSocket::readyRead, this, [this, client, server, head] {
        if (server->state() != QAbstractSocket::UnconnectedState) {
            server->write(client->readAll());
            return;
        }
        *head += client->readAll();
        const qsizetype end = head->indexOf("\r\n\r\n");
        if (end < 0) return;
        heads_.append(head->left(end));
        const QList<QByteArray> parts = head->left(head->indexOf("\r\n")).split(' ');
        const QByteArray authority = parts.size() > 1 ? parts[1] : QByteArray();
        if (parts[0] != "CONNECT" || !authority.startsWith("127.0.0.1:")) {
            client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        connect(server, &QTcpSocket::connected, client,
                [client] { client->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
        connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
        server->connectToHost(QHostAddress::LocalHost, authority.mid(authority.indexOf(':') + 1).toUShort());
    });
}

namespace {

// The bytes of one of the certificates' files; empty, with the reason in
// `failure`, when it does not read.
QByteArray ReadCertificateFile(const QString& name, QString& failure) {
    QFile f(QStringLiteral(RUBLEMER_TEST_CERTIFICATES "/") + name);
    if (f.open(QIODevice::ReadOnly)) return f.readAll();
    if (failure.isEmpty()) failure = f.fileName() + ": " + f.errorString();
    return {};
}

}  // namespace

const TestCertificates& Certificates() {
    static const TestCertificates certificates = [] {
        TestCertificates c;
        const QByteArray server = ReadCertificateFile(QStringLiteral("trusted-server.pem"), c.failure);
        const QByteArray serverKey = ReadCertificateFile(QStringLiteral("trusted-server.key"), c.failure);
        const QByteArray stranger = ReadCertificateFile(QStringLiteral("stranger-server.pem"), c.failure);
        const QByteArray strangerKey = ReadCertificateFile(QStringLiteral("stranger-server.key"), c.failure);
        if (!ReadCertificateFile(QStringLiteral("trusted-ca.pem"), c.failure).isEmpty())
            c.caFile = QStringLiteral(RUBLEMER_TEST_CERTIFICATES "/trusted-ca.pem");
        if (!c.failure.isEmpty()) {
            c.caFile.clear();
            return c;
        }
        c.server = QSslCertificate(server);
        c.serverKey = QSslKey(serverKey, QSsl::Rsa);
        c.stranger = QSslCertificate(stranger);
        c.strangerKey = QSslKey(strangerKey, QSsl::Rsa);
        return c;
    }();
    return certificates;
}

}  // namespace official_rate_test
