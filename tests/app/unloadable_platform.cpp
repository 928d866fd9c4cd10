// A platform plugin that Qt finds by its metadata and cannot load: it
// needs a library that the dynamic loader does not find. Its key is not
// its file's name, as the key "wayland" is libqwayland-generic.so's.
#include <QObject>
#include <QtPlugin>

class UnloadablePlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                      "unloadable_platform.json")
};

// What the plugin needs of the library that is not found.
void AbsentLibraryFunction();
extern "C" Q_DECL_EXPORT void UnloadablePlatformStart() { AbsentLibraryFunction(); }

#include "unloadable_platform.moc"
