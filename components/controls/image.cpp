#include "components/controls/image.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "components/application/failure_boundary.h"
#include "components/controls/property_value_readers.h"

namespace components {
namespace {

// Assistive technology sees the control as an image.
QAccessibleInterface* AccessibleImage(const QString& className, QObject* object) {
    if (className != QLatin1String(TImage::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent), TControl(static_cast<QWidget&>(*this)) {
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleImage), true);
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
}

void TImage::ReadProperty(std::string_view path, const PropertyValue& value) {
    if (path == "Center") center_ = BooleanValue(value);
    else if (path == "Proportional") proportional_ = BooleanValue(value);
    else if (path == "Stretch") stretch_ = BooleanValue(value);
    else if (path == "Picture.Data") ReadPictureData(picture_, BinaryOf(value).Bytes);
    else TControl::ReadProperty(path, value);
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    Guarded([&] { PaintPicture(painter, rect(), picture_, stretch_, proportional_, center_); });
}

}  // namespace components
