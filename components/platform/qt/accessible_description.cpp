#include "components/platform/qt/accessible_description.h"

#include <QAccessible>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#endif

namespace components::platform::qt {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void SetAccessibleDescription(QWidget& control, const QString& description) {
    const bool unchanged = control.accessibleDescription() == description;
    // Qt tells AT-SPI of a change, with the text.
    control.setAccessibleDescription(description);
    if (!unchanged || description.isEmpty() || !control.hasFocus() || !QAccessible::isActive()) return;
    QAccessibleAnnouncementEvent announcement(&control, description);
    QAccessible::updateAccessibility(&announcement);
}

#else

namespace {

// Qt's accessibility bridge: the name of its bus connection and the paths
// of the objects it serves.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kObjectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

// The AT-SPI event "object:property-change:accessible-description" with
// the description as its text, for the object at `path`.
void TellDescription(QDBusConnection& bus, const QString& path, const QString& description) {
    QDBusMessage signal =
        QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(kObjectPathPrefix + QStringLiteral("root"));
    application.endStructure();
    signal << QStringLiteral("accessible-description") << 0 << 0 << QVariant::fromValue(QDBusVariant(description))
           << QVariant::fromValue(application);
    bus.send(signal);
}

}  // namespace

void SetAccessibleDescription(QWidget& control, const QString& description) {
    control.setAccessibleDescription(description);
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    if (!accessible) return;
    QDBusConnection bus(kBridgeConnection);
    if (!bus.isConnected()) return;
    // Also for an unchanged description, for which Qt sends nothing.
    TellDescription(bus, kObjectPathPrefix + QString::number(QAccessible::uniqueId(accessible)), description);
}

#endif

}  // namespace components::platform::qt
