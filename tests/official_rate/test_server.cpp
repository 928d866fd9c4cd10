/*
 * Runs servers on the tests' own machine that answer, stall or break off as a test needs. A
 * request to the Qt server is gathered until its blank line, recorded, and answered by its path in
 * the way set for that path; the proxy joins a client to a local server once it has read a
 * CONNECT. Both work through signals, so they do nothing until the event loop of their thread
 * runs. The address that never answers and the openssl process are instead made ready within their
 * constructors, which leave a reason in failure_ when that does not succeed.
 */
#include "test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>
#include <array>
#include <cstdint>

namespace official_rate_test {
namespace {

// A status not listed still gets a phrase: the 404 of Respond goes out as "HTTP/1.1 404 Status".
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

// The checksum that a gzip trailer carries, computed a byte at a time. The table is built on the
// first call and kept.
std::uint32_t Crc32(const QByteArray& data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Eight steps, one for each bit of the index: the lowest bit is shifted out and, when
            // it was 1, the polynomial is mixed in.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count; the result is inverted at the end, so
    // empty data gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char byte : data) crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Lowest byte first whatever the machine's own order: 0x12345678 is appended as 78 56 34 12.
void AppendLittleEndian(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

// The length is counted from `body`, so `headers` should not bring one of its own. Each line in
// `headers` must end in \r\n, because the blank line that ends the head is added straight after
// it.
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

// `size` is the length once unpacked. The zeros are all held in memory while they are packed,
// though the result is far smaller.
QByteArray GzipOfZeros(qsizetype size) { return Gzip(QByteArray(size, '\0')); }

QByteArray Gzip(const QByteArray& data) {
    // qCompress: four bytes of length, then a zlib stream (two bytes of
    // header, the deflate data, four of checksum); gzip wants the deflate
    // data between a header and a trailer of its own.
    const QByteArray zlib = qCompress(data, 9);
    // The length is given because the header has zero bytes in it, and a plain literal would end
    // at the first.
    QByteArray gzip("\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    // Ten bytes go in all, six in front and four behind: of a 30-byte result the 20 from offset 6
    // are kept.
    gzip += zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    AppendLittleEndian(gzip, Crc32(data));
    // The format keeps the length modulo 2^32, which is what the cast leaves.
    AppendLittleEndian(gzip, static_cast<std::uint32_t>(data.size()));
    return gzip;
}

// Port 0 lets the system pick a free one, so that servers can run side by side; serverPort() tells
// which.
TestServer::TestServer() { Start(QHostAddress::LocalHost, 0); }

TestServer::TestServer(const QSslCertificate& certificate, const QSslKey& key)
    : tls_(true), certificate_(certificate), key_(key) {
    Start(QHostAddress::LocalHost, 0);
}

TestServer::TestServer(const QHostAddress& address, quint16 port) { Start(address, port); }

// abort() drops what is still unsent and closes at once, so a flood or a drip under way does not
// hold up the end of a test. Sockets already deleted are null in the list.
TestServer::~TestServer() {
    for (const QPointer<QTcpSocket>& socket : sockets_)
        if (socket) socket->abort();
}

void TestServer::Start(const QHostAddress& address, quint16 port) { listen(address, port); }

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
        // The client is not asked for a certificate.
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        if (!protocols_.isEmpty()) {
            // Setting a configuration replaces the whole of it, so it is taken after the
            // certificate, key and verify mode are in place and carries them along. All of this
            // must come before the encryption starts.
            QSslConfiguration configuration = ssl->sslConfiguration();
            configuration.setAllowedNextProtocols(protocols_);
            ssl->setSslConfiguration(configuration);
        }
        // One entry for each handshake that completes, empty when no protocol was agreed on; a
        // handshake that fails adds none.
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
    // Deleted later and not at once, since the socket is still sending its signal here.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A later socket may take the address of this one.
    connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.remove(socket); });
}

void TestServer::Read(QTcpSocket* socket) {
    // With such an answer set, the first bytes to arrive get it, whatever they are, and nothing is
    // recorded as a request.
    if (!anyBytesAnswer_.isEmpty()) {
        socket->readAll();
        socket->write(anyBytesAnswer_);
        socket->disconnectFromHost();
        return;
    }
    QByteArray& seen = buffers_[socket];
    // The blank line stays in the buffer after the answer, and so marks the connection as
    // answered: later bytes are read and dropped, and a connection gets one answer at most.
    if (seen.contains("\r\n\r\n")) {
        socket->readAll();
        return;
    }
    seen += socket->readAll();
    const qsizetype end = seen.indexOf("\r\n\r\n");
    // A request may come in pieces; the buffer keeps them until the blank line is there.
    if (end < 0) return;
    const QByteArray head = seen.left(end);
    const QByteArray line = head.left(head.indexOf("\r\n"));
    requests_.append(line);
    heads_.append(head);
    const QList<QByteArray> parts = line.split(' ');
    // "GET /daily HTTP/1.1" gives /daily; a line of one word gives an empty target.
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
            // The request has been read and recorded by now, but the client gets no byte of an
            // answer.
            socket->abort();
            break;
        case Answer::Way::kSilent:
            // The connection stays open until the client leaves or the server is destroyed.
            break;
        case Answer::Way::kFlood:
            socket->write(answer.bytes);
            Flood(socket, answer.repeat);
            break;
        case Answer::Way::kDrip: {
            // The timer belongs to the socket and goes with it, so no tick comes after the socket
            // is deleted.
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            // A copy, because the ticks come after this call has returned and the table of answers
            // may have changed by then.
            const QByteArray bytes = answer.bytes;
            connect(timer, &QTimer::timeout, socket, [socket, timer, sent, bytes] {
                // The close takes a tick of its own after the last byte: three bytes at 100 ms go
                // out at about 100, 200 and 300 ms, and the connection closes at 400.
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
        // `repeat` must not be empty, and the state is checked on every turn: in either case a
        // write would add nothing to what waits, and the loop would not end.
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0) < 256 * 1024)
            socket->write(repeat);
    };
    connect(socket, &QIODevice::bytesWritten, socket, more);
    if (ssl) connect(ssl, &QSslSocket::encryptedBytesWritten, socket, more);
    more();
}

TunnelProxy::TunnelProxy(Way way) : way_(way) { listen(QHostAddress::LocalHost, 0); }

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
        // The state of `server` tells the two phases apart. It is unconnected while the CONNECT is
        // being read; from connectToHost on, the client's bytes are passed along unread.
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
        // The head is recorded before this, so a test can see that the proxy was asked although it
        // never answers.
        if (way_ == Way::kSilent) return;
        if (way_ == Way::kCloseAfterYes) {
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        // The stray bytes go out in one write with the head, ahead of anything the real server
        // sends.
        const QByteArray yes = way_ == Way::kStrayBytes ? "HTTP/1.1 200 Connection established\r\n\r\nstray"
                                                        : "HTTP/1.1 200 Connection established\r\n\r\n";
        // The client hears yes only once the server is reached, and bytes go both ways from then
        // on. When one end closes, the other is closed too, after what waits for it is written.
        connect(server, &QTcpSocket::connected, client, [client, yes] { client->write(yes); });
        connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(client, &QTcpSocket::disconnected, server, [server] { server->disconnectFromHost(); });
        server->connectToHost(QHostAddress::LocalHost, authority.mid(authority.indexOf(':') + 1).toUShort());
    });
}

SilentAddress::SilentAddress(const QHostAddress& address, quint16 port) : address_(address), port_(port) {
    // Room enough, and aligned, for an address of either family.
    sockaddr_storage where{};
    socklen_t size = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* six = reinterpret_cast<sockaddr_in6*>(&where);
        six->sin6_family = AF_INET6;
        six->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        // These bytes are in network order already, whereas the IPv4 address below comes as a
        // number in the machine's order and needs htonl.
        std::memcpy(&six->sin6_addr, &bytes, sizeof six->sin6_addr);
        size = sizeof *six;
    } else {
        auto* four = reinterpret_cast<sockaddr_in*>(&where);
        four->sin_family = AF_INET;
        four->sin_port = htons(port);
        four->sin_addr.s_addr = htonl(address.toIPv4Address());
        size = sizeof *four;
    }
    // Reads errno, so it must be called straight after the call that failed.
    const auto failed = [this](const char* what) { failure_ = QStringLiteral("%1: %2").arg(what, strerror(errno)); };
    // Closed on exec, so that a program started later, such as openssl, does not inherit the
    // socket and keep the address taken.
    listener_ = socket(where.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        failed("socket");
        return;
    }
    if (bind(listener_, reinterpret_cast<sockaddr*>(&where), size) != 0) {
        failed("bind");
        return;
    }
    if (listen(listener_, 0) != 0) {
        failed("listen");
        return;
    }
    // Connections of its own fill the queue, one at a time, until the
    // listener says its queue is full (for a listening socket, TCP_INFO
    // gives the connections queued and the backlog). A backlog of none
    // holds one.
    const auto queued = [this](tcp_info& info) {
        socklen_t infoSize = sizeof info;
        return getsockopt(listener_, IPPROTO_TCP, TCP_INFO, &info, &infoSize) == 0;
    };
    tcp_info info{};
    if (!queued(info)) {
        failed("getsockopt TCP_INFO");
        return;
    }
    // tcpi_unacked is the number queued and tcpi_sacked the backlog. With a backlog of 0 the first
    // check is 0 <= 0 and adds a connection; the next is 1 <= 0 and ends the loop. Nothing here
    // accepts, so the queue stays full.
    while (info.tcpi_unacked <= info.tcpi_sacked) {
        if (fillers_.size() >= 8) {
            failure_ = QStringLiteral("the queue of connections is not full after %1 of them").arg(fillers_.size());
            return;
        }
        // Non-blocking, so that a connect the queue does not take cannot hold up the constructor.
        const int filler = socket(where.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (filler < 0) {
            failed("socket");
            return;
        }
        // Kept before it connects, so that the destructor closes it even when the connect fails.
        fillers_.push_back(filler);
        if (connect(filler, reinterpret_cast<sockaddr*>(&where), size) != 0 && errno != EINPROGRESS) {
            failed("connect");
            return;
        }
        // Until the system has queued it.
        const std::uint32_t before = info.tcpi_unacked;
        QElapsedTimer clock;
        clock.start();
        while (queued(info) && info.tcpi_unacked == before) {
            if (clock.elapsed() > 10000) {
                failure_ = QStringLiteral("a connection of its own was not queued within 10 s");
                return;
            }
            QThread::msleep(1);
        }
    }
}

SilentAddress::~SilentAddress() {
    for (const int filler : fillers_) close(filler);
    // A constructor that gave up halfway still ends here, perhaps without a listener.
    if (listener_ >= 0) close(listener_);
}

// The system's table of TCP connections: a row for each, the remote end in
// the third column as hex address:port, the state in the fourth (02 is
// SYN_SENT, a connection under way).
int SilentAddress::AttemptsUnderWay() const {
    const bool six = address_.protocol() == QAbstractSocket::IPv6Protocol;
    QFile table(six ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
    // -1 keeps a table that cannot be read apart from 0, no attempts.
    if (!table.open(QIODevice::ReadOnly)) return -1;
    // The address as the kernel writes it: its 32-bit words in the
    // machine's order, in hex.
    QByteArray remote;
    if (six) {
        const Q_IPV6ADDR bytes = address_.toIPv6Address();
        for (int word = 0; word < 4; ++word) {
            std::uint32_t value = 0;
            std::memcpy(&value, &bytes.c[word * 4], 4);
            remote += QByteArray::number(value, 16).rightJustified(8, '0').toUpper();
        }
    } else {
        const std::uint32_t value = htonl(address_.toIPv4Address());
        remote = QByteArray::number(value, 16).rightJustified(8, '0').toUpper();
    }
    remote += ":" + QByteArray::number(port_, 16).rightJustified(4, '0').toUpper();
    int underWay = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        // The heading and the empty piece after the last newline do not match. Nor do the
        // connections that fill the queue, which are established and so no longer in state 02.
        if (columns.size() > 3 && columns[2] == remote && columns[3] == "02") ++underWay;
    }
    return underWay;
}

CertificateAskingServer::CertificateAskingServer(const char* protocol, const QStringList& options) {
    const QString folder = QStringLiteral(RUBLEMER_TEST_CERTIFICATES);
    // One channel for both, so that the line with the port is found whichever it is written to,
    // and complaints land in the failure text.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("openssl"),
                   QStringList{"s_server", "-accept", "127.0.0.1:0", "-cert", folder + "/trusted-server.pem", "-key",
                    folder + "/trusted-server.key", "-Verify", "1", QString::fromLatin1(protocol), "-www"} + options);
    if (!process_.waitForStarted(10000)) {
        failure_ = "openssl s_server does not start: " + process_.errorString();
        return;
    }
    // It says where it listens: "ACCEPT 127.0.0.1:PORT".
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        // Lines already received are taken before any waiting. The ten seconds are for the whole
        // loop, so each wait gets only what is left of them; it also ends when the process exits.
        if (!process_.canReadLine() && !process_.waitForReadyRead(10000 - int(clock.elapsed()))) break;
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            said += line + "\n";
            if (line.startsWith("ACCEPT 127.0.0.1:")) {
                port_ = line.mid(line.lastIndexOf(':') + 1).toUShort();
                return;
            }
        }
    }
    failure_ = "openssl s_server did not say where it listens: " + QString::fromLocal8Bit(said + process_.readAll());
}

CertificateAskingServer::~CertificateAskingServer() {
    // The process serves until it is stopped; the wait lets it be gone before the QProcess is
    // destroyed.
    process_.kill();
    process_.waitForFinished(10000);
}

QString CertificateAskingServer::Url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path);
}

namespace {

// The bytes of one of the certificates' files; empty, with the reason in
// `failure`, when it does not read.
QByteArray ReadCertificateFile(const QString& name, QString& failure) {
    QFile f(QStringLiteral(RUBLEMER_TEST_CERTIFICATES "/") + name);
    if (f.open(QIODevice::ReadOnly)) return f.readAll();
    // The first failure is kept, so the reason names the first file that did not read.
    if (failure.isEmpty()) failure = f.fileName() + ": " + f.errorString();
    return {};
}

}  // namespace

// The files are read once, on the first call, and later calls get the same object; a failure
// therefore stays for the whole run.
const TestCertificates& Certificates() {
    static const TestCertificates certificates = [] {
        TestCertificates c;
        const QByteArray server = ReadCertificateFile(QStringLiteral("trusted-server.pem"), c.failure);
        const QByteArray serverKey = ReadCertificateFile(QStringLiteral("trusted-server.key"), c.failure);
        const QByteArray stranger = ReadCertificateFile(QStringLiteral("stranger-server.pem"), c.failure);
        const QByteArray strangerKey = ReadCertificateFile(QStringLiteral("stranger-server.key"), c.failure);
        // The authority is handed out as a path, so its file is read here only to see that it can
        // be.
        if (!ReadCertificateFile(QStringLiteral("trusted-ca.pem"), c.failure).isEmpty())
            c.caFile = QStringLiteral(RUBLEMER_TEST_CERTIFICATES "/trusted-ca.pem");
        if (!c.failure.isEmpty()) {
            // After a failure no certificate, key or path is given out, so a test cannot go on
            // with half of them.
            c.caFile.clear();
            return c;
        }
        c.server = QSslCertificate(server);
        // The keys must be RSA in PEM form; another kind would give a null key.
        c.serverKey = QSslKey(serverKey, QSsl::Rsa);
        c.stranger = QSslCertificate(stranger);
        c.strangerKey = QSslKey(strangerKey, QSsl::Rsa);
        return c;
    }();
    return certificates;
}

}  // namespace official_rate_test
