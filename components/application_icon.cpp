/*
 * Decodes the given ICO bytes into an icon; without bytes, or when they do not decode, it takes
 * the theme's generic executable icon, or the style's title-bar menu icon if the theme has none.
 */
#include "components/application_icon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyle>

namespace components {

QIcon ApplicationIcon(std::optional<ResourceBytes> iconFile) {
    if (iconFile) {
        const QImage image = QImage::fromData(iconFile->data(), int(iconFile->size()), "ICO");
        if (!image.isNull()) return QIcon(QPixmap::fromImage(image));
    }
    return QIcon::fromTheme(QStringLiteral("application-x-executable"),
                            QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton));
}

}  // namespace components
