#include "components/controls/accessible_description.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>

namespace components {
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
    TellDescription(bus, kObjectPathPrefix + QString::number(QAccessible::uniqueId(accessible)), description);
}

}  // namespace components
