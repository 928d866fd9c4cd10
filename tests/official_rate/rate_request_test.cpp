// The bank's rate into Курс from a server of the tests' own on 127.0.0.1:
// what Курс, its description and the failure box show for each answer,
// the day asked for (today by the tests' clock, or one chosen in the
// dialog), and how the request keeps out of the user's way.

#include "official_rate/request/rate_request.h"

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/box_watcher.h"
#include "components/application/failure_report.h"
#include "conversion/conversion.h"
#include "daily_documents.h"
#include "official_rate/rules/failure.h"
#include "official_rate/request/network_module_loader.h"
#include "official_rate/request/rate_day_dialog.h"
#include "support/menu_texts.h"
#include "server_behaviours.h"
#include "test_server.h"
#include "test_system.h"
#include "ui/window_fixture.h"
#include "tests/support/qt_widgets.h"

namespace official_rate {
namespace {

using official_rate_test::Answer;
using official_rate_test::Certificates;
using official_rate_test::DailyDocument;
using official_rate_test::Dollar;
using official_rate_test::Encoding;
using official_rate_test::HttpAnswer;
using official_rate_test::Pound;
using official_rate_test::Redirect;
using official_rate_test::SilentAddress;
using official_rate_test::Tenge;
using official_rate_test::TestEntry;
using official_rate_test::TestServer;

// Every variable that could send a request elsewhere is cleared, and the
// tests' own certificate authority is trusted in this process: added to
// Qt's default TLS configuration, which the network module, loaded into
// this process, shares. (Qt 6.4's OpenSSL backend reads the system's
// certificate folders and does not take SSL_CERT_FILE; nothing of this is
// open to a user's run.)
class RequestEnvironment : public testing::Environment {
public:
    void SetUp() override {
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY"})
            unsetenv(name);
        if (!Certificates().caFile.isEmpty()) {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.addCaCertificates(Certificates().caFile);
            QSslConfiguration::setDefaultConfiguration(configuration);
        }
        SetNetworkModuleFile(RUBLEMER_NETWORK_MODULE);
    }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new RequestEnvironment);

QByteArray RealDay(Encoding encoding = Encoding::kWindows1251) {
    return QByteArray::fromStdString(DailyDocument({Pound(), Dollar("78,2000", "78,2"), Tenge()}, "25.12.2026", encoding));
}

QByteArray Ok(const QByteArray& body) { return HttpAnswer(200, body, "Content-Type: application/xml; charset=windows-1251\r\n"); }

// A box as the tests compare it: which failure it tells of, with the
// status and the variable it names ("failure 14, HTTP 403",
// "failure 10, http_proxy"). The texts themselves are compared once, as
// the literals the user reads, in failure_test.cpp.
std::string Box(Failure failure, int status = 0, std::string_view detail = {}) {
    std::string told = "failure " + std::to_string(static_cast<int>(failure));
    if (status) told += ", HTTP " + std::to_string(status);
    if (!detail.empty()) told += ", " + std::string(detail);
    return told;
}

// The failure a box's text tells of, as Box writes it, found among the
// texts of every failure; the text itself when it is none of them.
std::string Told(const std::string& text) {
    const std::size_t digits = text.find_last_not_of("0123456789.");
    const int number = std::atoi(text.c_str() + (digits == std::string::npos ? 0 : digits + 1));
    for (int i = 0; i <= static_cast<int>(Failure::kOther); ++i) {
        const Failure failure = static_cast<Failure>(i);
        // Only the failures whose words name them take a status or a
        // variable.
        const int status = FailureMessage(failure, 1) != FailureMessage(failure, 2) ? number : 0;
        const bool named = FailureMessage(failure, 0, "a") != FailureMessage(failure, 0, "b");
        for (const char* variable : {"https_proxy", "HTTPS_PROXY", "http_proxy"}) {
            if (components::WithFullStop(FailureMessage(failure, status, named ? variable : "")) == text)
                return Box(failure, status, named ? variable : "");
        }
    }
    return text;
}

// A port of 127.0.0.1 where nothing listens: a socket bound to it and never
// listening, held until the tests end, so that a connection to it is
// refused and no other server (of this program or of a test running beside
// it) is given the port meanwhile, as a port closed again could be.
quint16 ClosedPort() {
    const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (held < 0 || ::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no port to hold closed: " << std::strerror(errno);
        return 0;
    }
    return ntohs(address.sin_port);
}

// The test servers' certificates, which the build makes with openssl (a
// dependency of the tests): without them the checks of TLS would go
// untried.
testing::AssertionResult HaveCertificates() {
    if (!Certificates().caFile.isEmpty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no certificates for the test servers: "
                                       << Certificates().failure.toStdString();
}

struct Outcome {
    std::string rate, tooltip, description;
    // The boxes shown, as Told gives them, and their texts.
    std::vector<std::string> boxes, texts;
    bool ended = false;
};

class RateRequestTest : public testing::Test {
protected:
    void SetUp() override {
        conversion::SetDecimalSeparator(",");
        form = window_test::ShownForm();
        request = W(*form)->findChild<RateRequest*>();
        ASSERT_NE(request, nullptr);
        // Today, for every test, is the day of the tests' documents.
        request->SetClock([] { return CalendarDate{25, 12, 2026}; });
        W(form->Edit1)->setText("62,5");
    }
    void TearDown() override {
        form.reset();
        unsetenv("RUBLEMER_RATE_URL");
        for (const char* name : {"http_proxy", "https_proxy", "no_proxy"}) unsetenv(name);
        conversion::SetDecimalSeparator(".");
    }

    // Asks for the rate at `url` with F5 from the focused control (or with
    // `ask`), and waits for the request to end.
    Outcome Ask(const QString& url, const std::function<void()>& ask = {}) {
        setenv("RUBLEMER_RATE_URL", url.toUtf8().constData(), 1);
        test::BoxWatcher watcher(W(*form));
        QSignalSpy ended(request, &RateRequest::Ended);
        EXPECT_TRUE(window_test::Activate(form.get())) << "the window could not be activated";
        if (ask) ask();
        else QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : W(*form), Qt::Key_F5);
        Outcome outcome;
        outcome.ended = ended.count() > 0 || ended.wait(40000);
        outcome.rate = W(form->Edit1)->text().toStdString();
        outcome.tooltip = W(form->Edit1)->toolTip().toStdString();
        outcome.description = W(form->Edit1)->accessibleDescription().toStdString();
        for (const test::SeenBox& box : watcher.Seen()) {
            outcome.texts.push_back(box.text.toStdString());
            outcome.boxes.push_back(Told(outcome.texts.back()));
        }
        return outcome;
    }

    std::unique_ptr<TForm1> form;
    RateRequest* request = nullptr;
};

// The box as the user reads it, from the table's text: one box, or none.
std::vector<std::string> Texts(const official_rate_test::Behaviour& row) {
    if (row.box.empty()) return {};
    return {components::WithFullStop(row.box)};
}

// What Курс shows after the row: its rate, or 62,5 kept under a box.
std::string RateAfter(const official_rate_test::Behaviour& row) { return row.box.empty() ? row.rate : "62,5"; }

TEST_F(RateRequestTest, EachAnswerOfTheServerShowsInKursOrInOneBox) {
    for (const official_rate_test::Behaviour& row : official_rate_test::Behaviours("answers")) {
        TestServer server;
        const official_rate_test::Place place{"http", server.serverPort(), ClosedPort()};
        server.Serve("/daily", row.AnswerAt(place));
        W(form->Edit1)->setText("62,5");
        W(form->Edit2)->setFocus(Qt::TabFocusReason);
        const Outcome outcome = Ask(row.UrlAt(place));
        EXPECT_TRUE(outcome.ended) << row.what;
        EXPECT_EQ(outcome.rate, RateAfter(row)) << row.what;
        EXPECT_EQ(outcome.texts, Texts(row)) << row.what;
        for (const std::string& box : outcome.texts) EXPECT_EQ(box.find("SECRET"), std::string::npos) << row.what;
        if (row.box.empty()) {
            EXPECT_EQ(outcome.tooltip, "Курс ЦБ РФ на 25.12.2026") << row.what;
            EXPECT_EQ(outcome.description, "Курс ЦБ РФ на 25.12.2026") << row.what;
        }
    }
}

TEST_F(RateRequestTest, TheRateTakesTheUsersDecimalSeparator) {
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    for (const auto& [separator, rate] : std::vector<std::pair<const char*, const char*>>{{".", "78.2"}, {"٫", "78٫2"}, {",", "78,2"}}) {
        conversion::SetDecimalSeparator(separator);
        W(form->Edit1)->setText("1");
        EXPECT_EQ(Ask(server.Url("/daily")).rate, rate) << separator;
    }
}

// The server never ends its answer, or never begins it: one deadline for
// the whole exchange ends it all the same.
TEST_F(RateRequestTest, ADeadlineEndsAnExchangeThatNeverEnds) {
    for (const official_rate_test::Behaviour& row : official_rate_test::Behaviours("deadline")) {
        TestServer server;
        const official_rate_test::Place place{"http", server.serverPort(), 0};
        server.Serve("/daily", row.AnswerAt(place));
        QElapsedTimer clock;
        clock.start();
        W(form->Edit1)->setText("62,5");
        const Outcome outcome = Ask(row.UrlAt(place));
        EXPECT_TRUE(outcome.ended) << row.what << ": still running after " << clock.elapsed() << " ms";
        EXPECT_EQ(outcome.rate, RateAfter(row)) << row.what;
        EXPECT_EQ(outcome.texts, Texts(row)) << row.what;
    }
}

TEST_F(RateRequestTest, OnlyHttpsOrTheHttpOfTheEnvironmentIsAsked) {
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    for (const QString& url : official_rate_test::UnaskedAddresses({"http", server.serverPort(), 0})) {
        const Outcome outcome = Ask(url);
        EXPECT_EQ(outcome.boxes, std::vector<std::string>{Box(Failure::kBadAddress)}) << url.toStdString();
        EXPECT_EQ(outcome.rate, "62,5");
    }
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(RateRequestTest, HttpsIsVerifiedWithTheTrustedAuthorities) {
    ASSERT_TRUE(HaveCertificates());
    TestServer trusted(Certificates().server, Certificates().serverKey);
    trusted.Serve("/daily", {Ok(RealDay())});
    trusted.Serve("/1", {Redirect(302, "/2")});
    trusted.Serve("/2", {Redirect(307, "/3")});
    trusted.Serve("/3", {Redirect(301, trusted.Url("/daily").toUtf8())});
    trusted.Serve("/0", {Redirect(302, "/1")});
    TestServer stranger(Certificates().stranger, Certificates().strangerKey);
    stranger.Serve("/daily", {Ok(RealDay())});
    TestServer plain;
    plain.Serve("/upgrade", {Redirect(301, trusted.Url("/daily").toUtf8())});
    // What a plain HTTP server answers to TLS, and what a server of TLS 1.1
    // alone answers a client of TLS 1.2 or later: a protocol_version alert.
    TestServer plainOnly;
    plainOnly.AnswerAnyBytesWith(HttpAnswer(400, "plain HTTP here"));
    TestServer tls11Only;
    tls11Only.AnswerAnyBytesWith(QByteArray("\x15\x03\x02\x00\x02\x02\x46", 7));
    // Servers of OpenSSL's that want a certificate of the client's, in
    // TLS 1.3 and in 1.2; and one in TLS 1.2 that refuses the handshake
    // before that, having no cipher in common with the client.
    official_rate_test::CertificateAskingServer asking13("-tls1_3");
    ASSERT_EQ(asking13.Failure().toStdString(), "");
    official_rate_test::CertificateAskingServer asking12("-tls1_2");
    ASSERT_EQ(asking12.Failure().toStdString(), "");
    official_rate_test::CertificateAskingServer noCipherInCommon("-tls1_2", {"-cipher", "CAMELLIA128-SHA"});
    ASSERT_EQ(noCipherInCommon.Failure().toStdString(), "");

    const std::map<QString, quint16> ports = {
        {"trusted", trusted.serverPort()},       {"stranger", stranger.serverPort()},
        {"plain", plain.serverPort()},           {"plain only", plainOnly.serverPort()},
        {"tls 1.1 only", tls11Only.serverPort()}, {"asking 1.3", asking13.Port()},
        {"asking 1.2", asking12.Port()},         {"no common cipher", noCipherInCommon.Port()},
    };
    for (const official_rate_test::Behaviour& row : official_rate_test::Behaviours("tls rows")) {
        const auto port = ports.find(row.row.value("server").toString());
        ASSERT_NE(port, ports.end()) << row.what << ": no such server";
        W(form->Edit1)->setText("62,5");
        const Outcome outcome = Ask(row.UrlAt({"https", port->second, 0}));
        EXPECT_EQ(outcome.rate, RateAfter(row)) << row.what;
        EXPECT_EQ(outcome.texts, Texts(row)) << row.what;
    }
}

TEST_F(RateRequestTest, TheProxyComesFromTheEnvironment) {
    TestServer proxy;
    proxy.Serve("/daily", {Ok(RealDay())});
    const QString target = QStringLiteral("http://127.0.0.1:%1/daily").arg(ClosedPort());
    setenv("http_proxy", proxy.Url("").toUtf8().constData(), 1);
    EXPECT_EQ(Ask(target).rate, "78,2") << "through the proxy";
    ASSERT_EQ(proxy.Requests().size(), 1);
    EXPECT_EQ(proxy.Requests()[0].toStdString(), "GET " + target.toStdString() + "?date_req=25/12/2026 HTTP/1.1");

    W(form->Edit1)->setText("62,5");
    setenv("no_proxy", "localhost,127.0.0.1", 1);
    EXPECT_EQ(Ask(target).boxes, std::vector<std::string>{Box(Failure::kConnectionRefused)}) << "no_proxy: directly";
    EXPECT_EQ(proxy.Requests().size(), 1);
}

// Reaching the proxy, or its answer, failed: the box says it was the proxy
// and names the variable it came from.
TEST_F(RateRequestTest, AProxyFailureSaysSoAndNamesItsVariable) {
    ASSERT_TRUE(HaveCertificates());
    TestServer trusted(Certificates().server, Certificates().serverKey);
    trusted.Serve("/daily", {Ok(RealDay())});
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    TestServer garbage;
    garbage.AnswerAnyBytesWith("\x01\x02 garbage SECRET\r\n\r\n");
    // Answers CONNECT with 404.
    TestServer refusing;
    // The proxy of an http address asks for its own credentials.
    TestServer credentials;
    credentials.Serve("/daily", {HttpAnswer(407, "proxy authentication required", "Proxy-Authenticate: Basic\r\n")});
    using Way = official_rate_test::TunnelProxy::Way;
    official_rate_test::TunnelProxy tunnel;
    official_rate_test::TunnelProxy strayBytes(Way::kStrayBytes);
    official_rate_test::TunnelProxy closesAfterYes(Way::kCloseAfterYes);
    official_rate_test::TunnelProxy silent(Way::kSilent);
    const std::map<QString, QString> proxies = {
        {"closed", closed},
        {"garbage", garbage.Url("")},
        {"refusing", refusing.Url("")},
        {"tunnel", tunnel.Url()},
        {"stray bytes", strayBytes.Url()},
        {"closes after yes", closesAfterYes.Url()},
        {"silent", silent.Url()},
        {"credentials", credentials.Url("")},
    };
    const std::map<QString, QString> targets = {{"https", trusted.Url("/daily")}, {"http", closed + "/daily"}};
    for (const official_rate_test::Behaviour& row : official_rate_test::Behaviours("proxy rows")) {
        const QJsonValue named = row.row.value("proxy");
        const auto proxy = proxies.find(named.toString());
        ASSERT_TRUE(named.isObject() || proxy != proxies.end()) << row.what << ": no such proxy";
        const auto target = targets.find(row.row.value("target").toString());
        ASSERT_NE(target, targets.end()) << row.what << ": no such address";
        const std::string variable = row.row.value("variable").toString().toStdString();
        W(form->Edit1)->setText("62,5");
        setenv(variable.c_str(), (named.isObject() ? named["text"].toString() : proxy->second).toUtf8().constData(), 1);
        const Outcome outcome = Ask(target->second);
        unsetenv(variable.c_str());
        EXPECT_EQ(outcome.rate, RateAfter(row)) << row.what;
        EXPECT_EQ(outcome.texts, Texts(row)) << row.what;
        for (const std::string& box : outcome.texts) EXPECT_EQ(box.find("SECRET"), std::string::npos) << row.what;
    }
    ASSERT_EQ(tunnel.RequestHeads().size(), 1);
    const QByteArray authority = "127.0.0.1:" + QByteArray::number(trusted.serverPort());
    EXPECT_EQ(tunnel.RequestHeads()[0].left(tunnel.RequestHeads()[0].indexOf("\r\n")).toStdString(),
              "CONNECT " + authority.toStdString() + " HTTP/1.1");
    EXPECT_EQ(trusted.Requests(), QList<QByteArray>{"GET /daily?date_req=25/12/2026 HTTP/1.1"});
}

// The Host line of a request's head.
std::string HostLine(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n'))
        if (line.startsWith("Host: ")) return line.mid(6).trimmed().toStdString();
    return {};
}

// A name is looked up in its ASCII form, and as written (with a trailing
// dot too), which the Host line repeats; the certificate is checked
// against the name without its dot.
TEST_F(RateRequestTest, ANameIsLookedUpInItsAsciiFormAsWritten) {
    ASSERT_TRUE(HaveCertificates());
    TestServer plain;
    plain.Serve("/daily", {Ok(RealDay())});
    TestServer trusted(Certificates().server, Certificates().serverKey);
    trusted.Serve("/daily", {Ok(RealDay())});
    const QString port = QString::number(plain.serverPort());
    const QString tlsPort = QString::number(trusted.serverPort());
    const std::string ace = QUrl::toAce(QStringLiteral("курс.рф")).toStdString();
    ASSERT_EQ(ace.rfind("xn--", 0), 0u) << ace;
    struct Case {
        const char* what;
        QString url;
        const TestServer& server;
        std::string name;  // looked up
        std::string host;  // the Host line
    };
    const std::vector<Case> cases = {
        // (.рф is a domain whose names Qt shows in their own script.)
        {"a name in another script", "http://курс.рф:" + port + "/daily", plain, ace, ace + ":" + port.toStdString()},
        {"the same name written in its ASCII form", "http://" + QString::fromStdString(ace) + ":" + port + "/daily", plain,
         ace, ace + ":" + port.toStdString()},
        {"capitals", "http://Rate.TEST:" + port + "/daily", plain, "rate.test", "rate.test:" + port.toStdString()},
        {"a trailing dot", "http://rate.test.:" + port + "/daily", plain, "rate.test.", "rate.test.:" + port.toStdString()},
        {"a trailing dot, its certificate for the name without it", "https://rate.test.:" + tlsPort + "/daily", trusted,
         "rate.test.", "rate.test.:" + tlsPort.toStdString()},
        {"blanks around the address", " \thttps://rate.test:" + tlsPort + "/daily \n", trusted, "rate.test",
         "rate.test:" + tlsPort.toStdString()},
    };
    for (const Case& c : cases) {
        official_rate_test::ForgetNames();
        official_rate_test::AddName(c.name, {"127.0.0.1"});
        const qsizetype before = c.server.RequestHeads().size();
        W(form->Edit1)->setText("62,5");
        const Outcome outcome = Ask(c.url);
        EXPECT_EQ(outcome.rate, "78,2") << c.what;
        EXPECT_EQ(outcome.boxes, std::vector<std::string>{}) << c.what;
        EXPECT_EQ(official_rate_test::NamesLookedUp(), std::vector<std::string>{c.name}) << c.what;
        EXPECT_EQ(c.server.RequestHeads().size(), before + 1) << c.what;
        if (c.server.RequestHeads().size() > before) {
            EXPECT_EQ(HostLine(c.server.RequestHeads().back()), c.host) << c.what;
        }
    }
    official_rate_test::ForgetNames();
}

// A name whose first address drops connection attempts (broken IPv6, say)
// costs a moment, not the whole deadline: the next address is tried
// 250 ms later beside it, the families taking turns, and the first that
// connects is taken; the attempts still under way are dropped.
TEST_F(RateRequestTest, TheAddressesOfANameRaceAndTheFirstToConnectIsTaken) {
    TestServer serverOnSix(QHostAddress::LocalHostIPv6, 0);
    if (!serverOnSix.isListening())
        GTEST_SKIP() << "no IPv6 on the loopback here, so no name of both families: "
                     << serverOnSix.errorString().toStdString();
    serverOnSix.Serve("/daily", {Ok(RealDay())});
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    TestServer proxy;
    proxy.Serve("/daily", {Ok(RealDay())});
    // Where the attempts go unanswered: ::1 at the ports of the servers on
    // 127.0.0.1, and eight IPv4 addresses at the port of the server on ::1
    // (tried one after another, ::1 would come after 2 s).
    std::vector<std::unique_ptr<SilentAddress>> silent;
    for (const quint16 port : {server.serverPort(), proxy.serverPort()})
        silent.push_back(std::make_unique<SilentAddress>(QHostAddress::LocalHostIPv6, port));
    std::vector<std::string> foursThenSix;
    for (int i = 2; i < 10; ++i) {
        foursThenSix.push_back("127.0.0." + std::to_string(i));
        silent.push_back(std::make_unique<SilentAddress>(QHostAddress(QString::fromStdString(foursThenSix.back())),
                                                         serverOnSix.serverPort()));
    }
    foursThenSix.push_back("::1");
    for (const std::unique_ptr<SilentAddress>& address : silent) ASSERT_EQ(address->Failure().toStdString(), "");
    const auto at = [](const TestServer& s) { return QStringLiteral("http://dual.test:%1").arg(s.serverPort()); };
    struct Case {
        const char* what;
        std::vector<std::string> addresses;
        QString url, proxy;
    };
    const std::vector<Case> cases = {
        {"::1 drops attempts, 127.0.0.1 answers", {"::1", "127.0.0.1"}, at(server) + "/daily", ""},
        {"the proxy's name: ::1 drops attempts, 127.0.0.1 answers", {"::1", "127.0.0.1"},
         QStringLiteral("http://127.0.0.1:%1/daily").arg(server.serverPort()), at(proxy)},
        {"eight IPv4 addresses drop attempts, ::1 answers: the families take turns", foursThenSix,
         at(serverOnSix) + "/daily", ""},
    };
    for (const Case& c : cases) {
        official_rate_test::ForgetNames();
        official_rate_test::AddName("dual.test", c.addresses);
        if (!c.proxy.isEmpty()) setenv("http_proxy", c.proxy.toUtf8().constData(), 1);
        W(form->Edit1)->setText("62,5");
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = Ask(c.url);
        const qint64 took = clock.elapsed();
        unsetenv("http_proxy");
        EXPECT_EQ(outcome.rate, "78,2") << c.what;
        EXPECT_EQ(outcome.boxes, std::vector<std::string>{}) << c.what;
        EXPECT_LT(took, 1000) << c.what;
        for (const std::unique_ptr<SilentAddress>& address : silent)
            EXPECT_EQ(address->AttemptsUnderWay(), 0) << c.what << ": an attempt that lost is still under way";
    }
    EXPECT_EQ(server.Requests().size() + proxy.Requests().size() + serverOnSix.Requests().size(), 3);
    official_rate_test::ForgetNames();
}

// A request whose name lookup cannot start its thread (no memory left for
// it) says so at once, and asks nothing.
TEST_F(RateRequestTest, ARequestThatCannotStartSaysSoAtOnce) {
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    official_rate_test::AddName("rate.test", {"127.0.0.1"});
    const int failedBefore = official_rate_test::ThreadStartsFailed();
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = Ask(QStringLiteral("http://rate.test:%1/daily").arg(server.serverPort()), [&] {
        official_rate_test::FailThreadStarts(true);
        QTest::keyClick(W(form->Edit1), Qt::Key_F5);
        official_rate_test::FailThreadStarts(false);
    });
    EXPECT_GT(official_rate_test::ThreadStartsFailed(), failedBefore) << "no thread was asked for";
    EXPECT_EQ(outcome.boxes, std::vector<std::string>{Box(Failure::kCannotStart)});
    EXPECT_LT(clock.elapsed(), 5000) << "the box came late";
    EXPECT_EQ(outcome.rate, "62,5");
    EXPECT_TRUE(server.Requests().isEmpty());
    // The next request starts as usual.
    EXPECT_EQ(Ask(QStringLiteral("http://rate.test:%1/daily").arg(server.serverPort())).rate, "78,2");
    official_rate_test::ForgetNames();
}

// An HTTP/2 frame of `type` on `stream`.
QByteArray Http2Frame(char type, char stream, const QByteArray& payload) {
    QByteArray frame;
    frame += char((payload.size() >> 16) & 0xFF);
    frame += char((payload.size() >> 8) & 0xFF);
    frame += char(payload.size() & 0xFF);
    frame += type;
    frame += '\0';  // no flags: the headers never end
    frame += QByteArray(3, '\0') + stream;
    return frame + payload;
}

// The request is HTTP/1.1 also where the server offers HTTP/2 (which would
// answer the preface, "PRI *", with headers that never end), and the head
// of an answer is bounded however long the server goes on sending it.
TEST_F(RateRequestTest, TheExchangeIsHttp11AndItsHeadIsBounded) {
    ASSERT_TRUE(HaveCertificates());
    const Answer headersWithoutEnd{Http2Frame(4, 0, {}) + Http2Frame(1, 1, "\x88"), Answer::Way::kFlood, 0,
                                   Http2Frame(9, 1, QByteArray(16000, 'x'))};
    for (const official_rate_test::Behaviour& row : official_rate_test::Behaviours("heads")) {
        const bool tls = row.row.value("tls").toBool();
        std::unique_ptr<TestServer> server =
            tls ? std::make_unique<TestServer>(Certificates().server, Certificates().serverKey) : std::make_unique<TestServer>();
        QList<QByteArray> offered;
        for (const QJsonValue& protocol : row.row.value("offered").toArray()) offered.append(protocol.toString().toLatin1());
        server->OfferProtocols(offered);
        const official_rate_test::Place place{tls ? "https" : "http", server->serverPort(), 0};
        server->Serve("/daily", row.AnswerAt(place));
        server->Serve("*", headersWithoutEnd);
        W(form->Edit1)->setText("62,5");
        const Outcome outcome = Ask(row.UrlAt(place));
        EXPECT_EQ(outcome.rate, RateAfter(row)) << row.what;
        EXPECT_EQ(outcome.texts, Texts(row)) << row.what;
        EXPECT_EQ(server->Requests(), QList<QByteArray>{"GET /daily?date_req=25/12/2026 HTTP/1.1"}) << row.what;
        for (const QByteArray& protocol : server->NegotiatedProtocols()) EXPECT_NE(protocol, "h2") << row.what;
    }
}

TEST_F(RateRequestTest, KursContextMenuOffersTheRateAfterQtsOwnEntries) {
    // In Russian with Qt's own translation, as the program runs; the
    // translation is one of the program's dependencies.
    QTranslator russian;
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    ASSERT_TRUE(russian.load(QStringLiteral("qtbase_ru"), translations))
        << "Qt's Russian translation qtbase_ru.qm is not in " << translations.toStdString()
        << " (package qt6-translations-l10n)";
    QCoreApplication::installTranslator(&russian);
    std::unique_ptr<QMenu> rateMenu(components::platform::qt::CreateContextMenu(*form->Edit1));
    std::unique_ptr<QMenu> priceMenu(components::platform::qt::CreateContextMenu(*form->Edit2));
    QCoreApplication::removeTranslator(&russian);
    const std::vector<std::string> texts = test::MenuTexts(*rateMenu);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"Выделить всё", "Курс ЦБ РФ на сегодня", "Курс ЦБ РФ на дату…"}));
    EXPECT_TRUE(rateMenu->actions()[rateMenu->actions().size() - 3]->isSeparator());
    // Цена's menu is the field's own, without the rate's entries.
    EXPECT_EQ(test::MenuTexts(*priceMenu), std::vector<std::string>(texts.begin(), texts.end() - 2));
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    const Outcome outcome = Ask(server.Url("/daily"), [&] { rateMenu->actions()[rateMenu->actions().size() - 2]->trigger(); });
    EXPECT_EQ(outcome.rate, "78,2");
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(RateRequestTest, F5AsksFromAnywhereInTheWindow) {
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    for (QWidget* control : std::vector<QWidget*>{W(form->Edit1), W(form->Edit2), W(form->Button1), W(form->Button2)}) {
        W(form->Edit1)->setText("62,5");
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
        EXPECT_EQ(Ask(server.Url("/daily")).rate, "78,2") << control->objectName().toStdString();
    }
    EXPECT_EQ(server.Requests().size(), 4);
}

TEST_F(RateRequestTest, TheWindowGoesOnWhileTheServerStalls) {
    TestServer server;
    server.Serve("/daily", {{}, Answer::Way::kSilent});
    setenv("RUBLEMER_RATE_URL", server.Url("/daily").toUtf8().constData(), 1);
    QTest::keyClick(W(form->Edit1), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 10000));
    // A second request while one runs is ignored.
    QTest::keyClick(W(form->Edit2), Qt::Key_F5);
    QTest::qWait(200);
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(request->Running());

    W(form->Edit2)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(W(form->Edit2), "3");
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    EXPECT_EQ(form->Label3->Caption(), "3 $ = 187,5 руб.");
    EXPECT_TRUE(request->Running());
    // The window goes away with the request still running.
    form.reset();
    QTest::qWait(100);
}

TEST_F(RateRequestTest, AnAnswerAfterTheUserChangedKursIsDropped) {
    for (const auto& [what, answer] : std::vector<std::pair<const char*, Answer>>{
             {"a rate", {Ok(RealDay()), Answer::Way::kDrip, 1}}, {"a failure", {HttpAnswer(500, "x"), Answer::Way::kDrip, 5}}}) {
        TestServer server;
        server.Serve("/daily", answer);
        const Outcome outcome = Ask(server.Url("/daily"), [&] {
            QTest::keyClick(W(form->Edit1), Qt::Key_F5);
            W(form->Edit1)->setFocus(Qt::MouseFocusReason);
            W(form->Edit1)->end(false);
            QTest::keyClicks(W(form->Edit1), "1");
        });
        EXPECT_TRUE(outcome.ended) << what;
        EXPECT_EQ(outcome.rate, "62,51") << what;
        EXPECT_TRUE(outcome.boxes.empty()) << what;
        EXPECT_EQ(outcome.description, "") << what;
        W(form->Edit1)->setText("62,5");
    }
}

TEST_F(RateRequestTest, TheDescriptionGoesWhenTheUserChangesKurs) {
    TestServer server;
    server.Serve("/daily", {Ok(QByteArray::fromStdString(DailyDocument({Dollar()}, "24.12.2026")))});
    const std::string description = "Курс ЦБ РФ на 25.12.2026 (установлен на 24.12.2026)";
    ASSERT_EQ(Ask(server.Url("/daily")).description, description);
    EXPECT_EQ(W(form->Edit1)->toolTip().toStdString(), description);
    // Пересчет and the price leave it.
    QTest::keyClicks(W(form->Edit2), "2");
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    EXPECT_EQ(W(form->Edit1)->accessibleDescription().toStdString(), description);
    W(form->Edit1)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(W(form->Edit1), Qt::Key_Backspace);
    EXPECT_EQ(W(form->Edit1)->accessibleDescription(), "");
    EXPECT_EQ(W(form->Edit1)->toolTip(), "");
}

TEST_F(RateRequestTest, AnAnswerWaitsWhileABoxIsOpen) {
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    setenv("RUBLEMER_RATE_URL", server.Url("/daily").toUtf8().constData(), 1);
    QSignalSpy ended(request, &RateRequest::Ended);
    std::string whileOpen;
    bool endedWhileOpen = true;
    // Пересчет with an empty price opens its failure box right after F5;
    // the answer arrives while the box is open.
    W(form->Edit2)->clear();
    QTimer::singleShot(0, W(*form), [&] {
        QTimer::singleShot(1500, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            whileOpen = W(form->Edit1)->text().toStdString();
            endedWhileOpen = ended.count() > 0;
            if (box) box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    });
    QTest::keyClick(W(form->Edit1), Qt::Key_F5);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(whileOpen, "62,5");
    EXPECT_FALSE(endedWhileOpen);
    EXPECT_EQ(W(form->Edit1)->text(), "78,2");
}

// Acts on the day dialog once it is open and active, from a timer of the
// test's own (the dialog runs its own loop). A dialog still open 10 s
// later is closed, so that a test fails rather than waits for ever.
class OnDayDialog : public QObject {
public:
    explicit OnDayDialog(std::function<void(RateDayDialog&)> act) : act_(std::move(act)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<RateDayDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            // The offscreen platform activates a new window when it gets
            // round to it.
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                return;
            }
            if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog) return;
            timer_.stop();
            opened_ = true;
            QPointer<RateDayDialog> open(dialog);
            QTimer::singleShot(10000, this, [this, open] {
                if (!open || !open->isVisible()) return;
                stuck_ = true;
                open->reject();
            });
            act_(*dialog);
        });
        timer_.start(5);
    }
    bool Opened() const { return opened_; }
    bool Stuck() const { return stuck_; }

private:
    std::function<void(RateDayDialog&)> act_;
    QTimer timer_;
    bool opened_ = false, stuck_ = false;
};

// Types a day into the dialog's field as it opens, as a user does.
void TypeDay(RateDayDialog& dialog, const char* day) { QTest::keyClicks(dialog.Field(), day); }

QWidget* Focused() { return QApplication::focusWidget(); }

// The way a day is asked for: F5, today's entry, or the dialog with a day
// typed and taken with Enter or with a click on Получить.
enum class Way { kF5, kTodaysEntry, kDialogEnter, kDialogClick };

TEST_F(RateRequestTest, TheDayAskedJoinsTheQueryAndNamesItselfInTheDescription) {
    struct Case {
        const char* what;
        Way way;
        const char* day;      // typed into the dialog
        const char* path;     // of the address, with its own query
        const char* dated;    // the document's Date
        std::string target;   // what the server is asked for
        std::string rate, description, box;
    };
    const std::string later = Box(Failure::kLaterDay);
    const std::vector<Case> cases = {
        {"F5", Way::kF5, "", "/daily", "25.12.2026", "/daily?date_req=25/12/2026", "78,2", "Курс ЦБ РФ на 25.12.2026", ""},
        {"today's entry, an address with a query", Way::kTodaysEntry, "", "/daily?mirror=1", "25.12.2026",
         "/daily?mirror=1&date_req=25/12/2026", "78,2", "Курс ЦБ РФ на 25.12.2026", ""},
        {"a weekend day, Enter", Way::kDialogEnter, "17.03.2024", "/daily", "16.03.2024", "/daily?date_req=17/03/2024",
         "78,2", "Курс ЦБ РФ на 17.03.2024 (установлен на 16.03.2024)", ""},
        {"a working day, Получить, an address with a query", Way::kDialogClick, "18.03.2024", "/daily?mirror=1",
         "18.03.2024", "/daily?mirror=1&date_req=18/03/2024", "78,2", "Курс ЦБ РФ на 18.03.2024", ""},
        {"tomorrow, not set yet: the rate in force", Way::kDialogEnter, "26.12.2026", "/daily", "25.12.2026",
         "/daily?date_req=26/12/2026", "78,2", "Курс ЦБ РФ на 26.12.2026 (установлен на 25.12.2026)", ""},
        {"the first day", Way::kDialogEnter, "01.07.1992", "/daily", "01.07.1992", "/daily?date_req=01/07/1992", "78,2",
         "Курс ЦБ РФ на 01.07.1992", ""},
        {"today, an answer dated tomorrow", Way::kF5, "", "/daily", "26.12.2026", "/daily?date_req=25/12/2026", "62,5",
         "", later},
        {"a chosen day, an answer dated the day after", Way::kDialogEnter, "17.03.2024", "/daily", "18.03.2024",
         "/daily?date_req=17/03/2024", "62,5", "", later},
        {"a chosen day, an answer dated a year later", Way::kDialogClick, "17.03.2024", "/daily", "17.03.2025",
         "/daily?date_req=17/03/2024", "62,5", "", later},
    };
    for (const Case& c : cases) {
        TestServer server;
        server.Serve("/daily", {Ok(QByteArray::fromStdString(DailyDocument({Pound(), Dollar("78,2000", "78,2")}, c.dated)))});
        // Typed, so that the description of the case before goes.
        W(form->Edit1)->setFocus(Qt::TabFocusReason);
        W(form->Edit1)->selectAll();
        QTest::keyClicks(W(form->Edit1), "62,5");
        ASSERT_EQ(W(form->Edit1)->toolTip(), "") << c.what;
        std::unique_ptr<QMenu> menu(components::platform::qt::CreateContextMenu(*form->Edit1));
        OnDayDialog onDialog([&](RateDayDialog& dialog) {
            TypeDay(dialog, c.day);
            if (c.way == Way::kDialogEnter) QTest::keyClick(Focused(), Qt::Key_Return);
            else QTest::mouseClick(dialog.FetchButton(), Qt::LeftButton);
        });
        const Outcome outcome = Ask(server.Url(c.path), [&] {
            switch (c.way) {
                case Way::kF5:
                    QTest::keyClick(Focused(), Qt::Key_F5);
                    break;
                case Way::kTodaysEntry:
                    request->MenuAction()->trigger();
                    break;
                case Way::kDialogEnter:
                case Way::kDialogClick:
                    menu->actions().back()->trigger();
                    break;
            }
        });
        EXPECT_TRUE(outcome.ended) << c.what;
        EXPECT_EQ(onDialog.Opened(), c.way == Way::kDialogEnter || c.way == Way::kDialogClick) << c.what;
        EXPECT_FALSE(onDialog.Stuck()) << c.what;
        ASSERT_EQ(server.Requests().size(), 1) << c.what;
        EXPECT_EQ(server.Requests()[0].toStdString(), "GET " + c.target + " HTTP/1.1") << c.what;
        EXPECT_EQ(outcome.rate, c.rate) << c.what;
        EXPECT_EQ(outcome.description, c.description) << c.what;
        EXPECT_EQ(outcome.tooltip, c.description) << c.what;
        EXPECT_EQ(outcome.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.what;
    }
}

// The dialog over the window, at today by the request's clock; what it
// takes, the arrows and the calendar are the dialog's own tests.
TEST_F(RateRequestTest, TheDayDialogOpensAtTodayOverTheWindowAndKeepsItsKeys) {
    QString shown;
    bool runningInDialog = true, ownedByTheWindow = false;
    std::vector<std::string> order, byArrows;
    OnDayDialog onDialog([&](RateDayDialog& dialog) {
        const auto focused = [&dialog]() -> std::string {
            QWidget* widget = Focused();
            if (widget == dialog.Field()) return "Дата";
            if (widget == dialog.FetchButton()) return "Получить";
            if (widget == dialog.CancelButton()) return "Отмена";
            return widget ? widget->metaObject()->className() : "nothing";
        };
        ownedByTheWindow = dialog.parentWidget() == W(*form);
        shown = dialog.Field()->text();
        order.push_back(focused());
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            order.push_back(focused());
        }
        // From Получить the arrows go to Отмена and back; the field keeps
        // them for its day.
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QTest::keyClick(Focused(), Qt::Key_Right);
        byArrows.push_back(focused());
        QTest::keyClick(Focused(), Qt::Key_Left);
        byArrows.push_back(focused());
        // The main window's F5 is not the dialog's.
        QTest::keyClick(Focused(), Qt::Key_F5);
        QTest::keyClick(dialog.Field(), Qt::Key_F5);
        runningInDialog = request->Running();
        dialog.reject();
    });
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    setenv("RUBLEMER_RATE_URL", server.Url("/daily").toUtf8().constData(), 1);
    request->DayMenuAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return onDialog.Opened() && !QApplication::activeModalWidget(); }, 10000));
    EXPECT_FALSE(onDialog.Stuck());
    EXPECT_TRUE(ownedByTheWindow);
    EXPECT_EQ(shown.toStdString(), "25.12.2026");
    EXPECT_EQ(order, (std::vector<std::string>{"Дата", "Получить", "Отмена", "Дата"})) << "Tab goes round";
    EXPECT_EQ(byArrows, (std::vector<std::string>{"Отмена", "Получить"}));
    EXPECT_FALSE(runningInDialog);
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(RateRequestTest, EscAndOtmenaAskNothing) {
    TestServer server;
    server.Serve("/daily", {Ok(RealDay())});
    for (const auto& [what, close] : std::vector<std::pair<const char*, std::function<void(RateDayDialog&)>>>{
             {"Esc in the field", [](RateDayDialog&) { QTest::keyClick(Focused(), Qt::Key_Escape); }},
             {"Esc on Получить",
              [](RateDayDialog& dialog) {
                  dialog.FetchButton()->setFocus(Qt::TabFocusReason);
                  QTest::keyClick(Focused(), Qt::Key_Escape);
              }},
             {"Отмена", [](RateDayDialog& dialog) { QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton); }},
             {"Enter on Отмена",
              [](RateDayDialog& dialog) {
                  TypeDay(dialog, "17.03.2024");
                  dialog.CancelButton()->setFocus(Qt::TabFocusReason);
                  QTest::keyClick(Focused(), Qt::Key_Return);
              }},
             {"Esc after a day refused",
              [](RateDayDialog& dialog) {
                  TypeDay(dialog, "27.12.2026");
                  QTest::keyClick(Focused(), Qt::Key_Return);
                  QTest::keyClick(Focused(), Qt::Key_Escape);
              }},
         }) {
        setenv("RUBLEMER_RATE_URL", server.Url("/daily").toUtf8().constData(), 1);
        test::BoxWatcher boxes(W(*form));
        OnDayDialog onDialog(close);
        request->DayMenuAction()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return onDialog.Opened() && !QApplication::activeModalWidget(); }, 10000))
            << what;
        EXPECT_FALSE(onDialog.Stuck()) << what;
        EXPECT_FALSE(request->Running()) << what;
        EXPECT_TRUE(boxes.Seen().empty()) << what;
        EXPECT_EQ(W(form->Edit1)->text(), "62,5") << what;
    }
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(RateRequestTest, BothEntriesWaitWhileARequestRuns) {
    TestServer server;
    server.Serve("/daily", {Ok(RealDay()), Answer::Way::kDrip, 2});
    setenv("RUBLEMER_RATE_URL", server.Url("/daily").toUtf8().constData(), 1);
    EXPECT_TRUE(request->MenuAction()->isEnabled());
    EXPECT_TRUE(request->DayMenuAction()->isEnabled());
    QTest::keyClick(W(form->Edit1), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 10000));
    EXPECT_FALSE(request->MenuAction()->isEnabled());
    EXPECT_FALSE(request->DayMenuAction()->isEnabled());
    test::BoxWatcher boxes(W(*form));
    QSignalSpy ended(request, &RateRequest::Ended);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(W(form->Edit1)->text(), "78,2");
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_TRUE(request->MenuAction()->isEnabled());
    EXPECT_TRUE(request->DayMenuAction()->isEnabled());
}

}  // namespace
}  // namespace official_rate
