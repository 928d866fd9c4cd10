/*
 * Gathers each image that could be decoded into one QIcon, so that Qt can choose among their
 * sizes; an icon still null afterwards is taken from the desktop theme, then from the widget
 * style.
 */
#include "components/platform/qt/application_icon.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

#include "components/platform/qt/icon_file.h"

namespace components {

QIcon ApplicationIcon(std::optional<ResourceBytes> iconFile) {
    QIcon icon;
    if (iconFile)
        for (const QImage& image : ReadIconFile(*iconFile)) icon.addPixmap(QPixmap::fromImage(image));
    if (!icon.isNull()) return icon;
    return QIcon::fromTheme(QStringLiteral("application-x-executable"),
                            QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton));
}

}  // namespace components
