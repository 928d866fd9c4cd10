#include "components/screen_metrics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace components {

TScreenMetrics TScreenMetrics::Current() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int ppi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    // The extent of "0" is one line of the font, as text extents are.
    return {ppi, [](const QFont& font) {
                return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("0")).height();
            }};
}

}  // namespace components
