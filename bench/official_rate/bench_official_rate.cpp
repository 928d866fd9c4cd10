// What today's official rate costs the user: the time from F5 to the rate
// in Курс, against a server of our own on 127.0.0.1 answering the real
// document at once. The first request loads the network module (the
// server here links Qt Network, so the library itself is loaded already);
// the later ones find it loaded. Figures, not a test.

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "conversion/conversion.h"
#include "official_rate/daily_document.h"
#include "official_rate/network_module.h"
#include "official_rate/rate_request.h"
#include "official_rate/daily_documents.h"
#include "official_rate/test_server.h"
#include "ui/Unit1.h"
#include "ui/picture_kinds.h"

namespace {

// Milliseconds from the request to Курс holding the rate.
double OneRequest(TForm1& form, official_rate::RateRequest& request) {
    form.Edit1->setText("62,5");
    QSignalSpy ended(&request, &official_rate::RateRequest::Ended);
    QElapsedTimer clock;
    clock.start();
    request.Request();
    if (!ended.wait(20000) || form.Edit1->text() != "78,2") {
        std::fprintf(stderr, "the request gave no rate (Курс holds %s)\n", qPrintable(form.Edit1->text()));
        std::exit(1);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "no_proxy", "NO_PROXY"}) unsetenv(name);
    QApplication app(argc, argv);
    ui::RegisterPictureKinds();
    conversion::SetDecimalSeparator(",");
    official_rate::SetNetworkModuleFile(RUBLEMER_NETWORK_MODULE);

    official_rate_test::TestServer server;
    const std::string day = official_rate_test::DailyDocument(
        {official_rate_test::Pound(), official_rate_test::Dollar(), official_rate_test::Tenge()});
    server.Serve("/daily", {official_rate_test::HttpAnswer(200, QByteArray::fromStdString(day))});
    setenv("RUBLEMER_RATE_URL", server.Url("/daily").toUtf8().constData(), 1);

    TForm1 form;
    form.show();
    auto* request = form.findChild<official_rate::RateRequest*>();
    // Today is the document's day, whatever the machine's clock says.
    request->SetClock([] { return official_rate::CalendarDate{25, 12, 2026}; });

    const double first = OneRequest(form, *request);
    constexpr int kRuns = 200;
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) times.push_back(OneRequest(form, *request));
    std::sort(times.begin(), times.end());

    QElapsedTimer clock;
    clock.start();
    constexpr int kReads = 10000;
    for (int i = 0; i < kReads; ++i) (void)official_rate::ReadDailyRate(day);
    const double readMicroseconds = double(clock.nsecsElapsed()) / 1e3 / kReads;

    std::printf("F5 to the rate in Курс, local server on 127.0.0.1 (http), %zu-byte document:\n", day.size());
    std::printf("  first request (loads the network module; Qt Network is in this process already, for the server): %.2f ms\n", first);
    std::printf("  later requests, %d runs: median %.2f ms, 10%% %.2f ms, 90%% %.2f ms\n", kRuns,
                times[kRuns / 2], times[kRuns / 10], times[kRuns * 9 / 10]);
    std::printf("  of which reading the document: %.1f us\n", readMicroseconds);
    return 0;
}
