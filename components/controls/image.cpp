/*
 * Decodes the stored picture record into the control's picture holder and paints that picture with
 * the flags in force at the time of the paint event. The constructor also registers an
 * accessibility factory for the class.
 */
#include "components/controls/image.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "components/application/failure_boundary.h"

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
    // The static's initialiser runs once per process, at the first image created, so further
    // images do not install the factory again.
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleImage), true);
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
}

void TImage::SetPictureData(const BinaryValue& record) { ReadPictureData(picture_, record.Bytes); }

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    Guarded([&] { PaintPicture(painter, rect(), picture_, stretch_, proportional_, center_); });
}

}  // namespace components
