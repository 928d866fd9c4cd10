// How long a failure whose message holds a very long field text takes to
// show its box: from the failure leaving a handler to the box painted on
// the screen (Qt's offscreen platform), for 100 KB of numbers and blanks
// and for one word of a megabyte. Beside it, a plain QMessageBox with the
// same text, as the failure box used to be.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "components/application/failure_boundary.h"
#include "conversion/conversion.h"

namespace {

std::string FieldText(std::size_t length, bool blanks) {
    std::string text;
    text.reserve(length);
    const std::string piece = blanks ? "1234567 " : "12345678";
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

std::string Message(std::size_t length, bool blanks) {
    return "'" + FieldText(length, blanks) + "' is not a valid floating point value";
}

// Once the box's nested loop runs: paint it whole, then close it.
void CloseTheBoxOnceShown() {
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->repaint();
            box->close();
        }
    });
}

void BM_FailureBox(benchmark::State& state) {
    const std::string message = Message(std::size_t(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        CloseTheBoxOnceShown();
        components::Guarded([&] { throw conversion::EConvertError(message); });
    }
    state.SetLabel(state.range(1) ? "with blanks" : "one word");
}

void BM_PlainMessageBox(benchmark::State& state) {
    const QString message = QString::fromStdString(Message(std::size_t(state.range(0)), state.range(1) != 0) + ".");
    for (auto _ : state) {
        CloseTheBoxOnceShown();
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Рублемер"), message, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    state.SetLabel(state.range(1) ? "with blanks" : "one word");
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({100'000, 1})->Args({1'000'000, 0})->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_FailureBox)->Apply(Sizes);
// A plain box takes seconds for the megabyte: one run each is enough.
BENCHMARK(BM_PlainMessageBox)->Args({100'000, 1})->Args({1'000'000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return EXIT_SUCCESS;
}
