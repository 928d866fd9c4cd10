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
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "official_rate/document/daily_document.h"
#include "official_rate/request/network_module_loader.h"
#include "official_rate/request/rate_request.h"
#include "official_rate/daily_documents.h"
#include "official_rate/test_server.h"
#include "ui/Unit1.h"
#include "ui/picture_kinds.h"
#include "tests/support/qt_widgets.h"

namespace {

// Milliseconds from the request to Курс holding the rate.
double OneRequest(TForm1& form, official_rate::RateRequest& request) {
    // The old value differs from the expected 78,2, so the check below can't pass on a rate left
    // by the request before.
    W(form.Edit1)->setText("62,5");
    QSignalSpy ended(&request, &official_rate::RateRequest::Ended);
    QElapsedTimer clock;
    clock.start();
    request.Request();
    // The signal alone doesn't count as success: the field must hold 78,2 too. Otherwise the
    // program ends with status 1, so a failed request never adds its time to the figures.
    if (!ended.wait(20000) || W(form.Edit1)->text() != "78,2") {
        std::fprintf(stderr, "the request gave no rate (Курс holds %s)\n", qPrintable(W(form.Edit1)->text()));
        std::exit(1);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// A figure of /proc/self/status, in kB.
long StatusKilobytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    // The name must stand at the very start of the line with its colon. For "VmHWM:  5120 kB" the
    // number is read from just past the colon; atol skips the blanks and stops at " kB", giving
    // 5120.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    // No line has that name, or the file couldn't be opened.
    return -1;
}

// How far the process's resident memory rises above what it was while the
// module fetches `answer`: the peak, reset before, less the memory before.
long PeakRiseKilobytes(const official_rate_test::Answer& answer, std::string& failure) {
    // Each answer gets a server and a fetcher of its own. The fetcher is declared after the server
    // and so is destroyed before it.
    official_rate_test::TestServer server;
    server.Serve("/daily", answer);
    std::unique_ptr<official_rate::RateFetcher> fetcher = official_rate::MakeRateFetcher();
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    // Writing 5 to clear_refs sets VmHWM back to the present resident size. Without that, an
    // answer would be charged with the highest peak of the answers measured before it. The stream
    // above is a temporary, so the write is flushed before this reading.
    const long before = StatusKilobytes("VmRSS");
    bool done = false;
    fetcher->Start({server.Url("/daily").toStdString(), true}, official_rate::kDeadlineMilliseconds,
                   [&](official_rate::FetchResult result) {
                       failure = official_rate::FailureMessage(result.failure, result.httpStatus);
                       done = true;
                   });
    // Events are handled here until the callback sets done. After 20 seconds the text becomes "no
    // end", and the rise so far is still returned.
    if (!QTest::qWaitFor([&] { return done; }, 20000)) failure = "no end";
    // With 60000 kB before and a peak of 61500 kB, the result is 1500.
    return StatusKilobytes("VmHWM") - before;
}

}  // namespace

int main(int argc, char** argv) {
    // A platform already chosen in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A proxy from the user's environment could come between the request and the local server and
    // spoil the times.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "no_proxy", "NO_PROXY"}) unsetenv(name);
    QApplication app(argc, argv);
    ui::RegisterPictureKinds();
    // OneRequest compares the field with "78,2", so the separator must be a comma.
    conversion::SetDecimalSeparator(",");
    official_rate::SetNetworkModuleFile(RUBLEMER_NETWORK_MODULE);

    // Declared before the form, so it is still there when the form is destroyed.
    official_rate_test::TestServer server;
    const std::string day = official_rate_test::DailyDocument(
        {official_rate_test::Pound(), official_rate_test::Dollar(), official_rate_test::Tenge()});
    server.Serve("/daily", {official_rate_test::HttpAnswer(200, QByteArray::fromStdString(day))});
    setenv("RUBLEMER_RATE_URL", server.Url("/daily").toUtf8().constData(), 1);

    TForm1 form;
    W(form)->show();
    auto* request = W(form)->findChild<official_rate::RateRequest*>();
    // Today is the document's day, whatever the machine's clock says.
    request->SetClock([] { return official_rate::CalendarDate{25, 12, 2026}; });

    const double first = OneRequest(form, *request);
    constexpr int kRuns = 200;
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) times.push_back(OneRequest(form, *request));
    // The figures printed below are picked by position, which needs sorted times: of 200 runs,
    // index 100 is the median, 20 the 10% mark and 180 the 90% mark.
    std::sort(times.begin(), times.end());

    QElapsedTimer clock;
    clock.start();
    constexpr int kReads = 10000;
    for (int i = 0; i < kReads; ++i) (void)official_rate::ReadDailyRate(day);
    // Nanoseconds for all reads become microseconds for one: 30,000,000 ns over 10000 reads is 3
    // us.
    const double readMicroseconds = double(clock.nsecsElapsed()) / 1e3 / kReads;

    std::printf("F5 to the rate in Курс, local server on 127.0.0.1 (http), %zu-byte document:\n", day.size());
    std::printf("  first request (loads the network module; Qt Network is in this process already, for the server): %.2f ms\n", first);
    std::printf("  later requests, %d runs: median %.2f ms, 10%% %.2f ms, 90%% %.2f ms\n", kRuns,
                times[kRuns / 2], times[kRuns / 10], times[kRuns * 9 / 10]);
    std::printf("  of which reading the document: %.1f us\n", readMicroseconds);

    using official_rate_test::Answer;
    // Blanks after the root element are allowed in XML, so this stays the same document, brought
    // to exactly 1,048,576 bytes.
    const QByteArray megabyte = QByteArray::fromStdString(day) + QByteArray(1024 * 1024 - qsizetype(day.size()), ' ');
    const std::vector<std::pair<const char*, Answer>> hostile = {
        {"the real document", {official_rate_test::HttpAnswer(200, QByteArray::fromStdString(day))}},
        {"a 1 MB answer", {official_rate_test::HttpAnswer(200, megabyte)}},
        {"64 MB of zeros in gzip", {official_rate_test::HttpAnswer(200, official_rate_test::GzipOfZeros(64 * 1024 * 1024),
                                                                   "Content-Encoding: gzip\r\n")}},
        {"an endless header line", {"HTTP/1.1 200 OK\r\nX-Endless: ", Answer::Way::kFlood, 0, QByteArray(16 * 1024, 'x')}},
        {"an endless run of headers", {"HTTP/1.1 200 OK\r\n", Answer::Way::kFlood, 0, QByteArray("X-More: more\r\n").repeated(1000)}},
        {"an endless body", {"HTTP/1.1 200 OK\r\n\r\n", Answer::Way::kFlood, 0, QByteArray(16 * 1024, ' ')}},
    };
    std::printf("Peak resident memory above the start of the answer (server in the same process):\n");
    for (const auto& [what, answer] : hostile) {
        // Fresh for each answer, since an empty text is printed as "the body read".
        std::string failure;
        const long rise = PeakRiseKilobytes(answer, failure);
        std::printf("  %s: %+ld kB (%s)\n", what, rise, failure.empty() ? "the body read" : failure.c_str());
    }
    return 0;
}
