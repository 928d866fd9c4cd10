#include "components/loader/screen_metrics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace components {

TScreenMetrics TScreenMetrics::Current() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int ppi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    // The height of a text extent is the font's ascent plus descent, without
    // leading: the same line height that labels and fields are sized by.
    return {ppi, [](const QFont& font) { return QFontMetrics(font).height(); }};
}

}  // namespace components
