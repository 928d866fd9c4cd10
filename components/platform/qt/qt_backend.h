#pragma once
// The Qt backend of the component layer's platform seam (platform.h): the
// handles as Qt widgets, and what Qt code of the program (the official
// rate's request, the backend's tests) reaches them by. Only Qt code
// includes this header.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "components/platform/platform.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;

namespace components {
class TButton;
class TControl;
class TEdit;
class TForm;
class TImage;
class TLabel;
}  // namespace components

namespace components::platform {

// A control: its widget, the kind it was made as, and the sink it tells.
struct Control {
    Control(ControlKind kind, ControlSink& sink) : Kind(kind), Sink(sink) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;
    virtual QWidget& Widget() = 0;

    const ControlKind Kind;
    ControlSink& Sink;
};

// A window: the top-level widget and the widget its controls sit in.
struct Window {
    QWidget& Frame;
    QWidget& Client;
    WindowSink* Sink = nullptr;
    bool OwnsFrame = false;
};

struct Font {
    QFont Value;
};

struct Canvas {
    QPainter& Painter;
};

}  // namespace components::platform

namespace components::platform::qt {

// A bitmap's rows as a QImage over them, without a copy; null for no rows.
QImage ImageOf(const PixelView& pixels);
// Rectangles both ways.
QRect ToQRect(const Rect& rect);
Rect FromQRect(const QRect& rect);

// The Qt font for a font of the layer: the definition's face by its
// installed substitute ("MS Sans Serif" is shown with DejaVu Sans).
QFont ToQFont(const FontSpec& wanted);

class ClientScrollArea;
class QtLabel;
class QtEdit;
class QtButton;
class QtImage;

// The widget of a control, and of each kind (qt_controls.h declares them).
QWidget& Widget(const TControl& control);
QtLabel& Widget(const TLabel& label);
QtEdit& Widget(const TEdit& edit);
QtButton& Widget(const TButton& button);
QtImage& Widget(const TImage& image);

// A window's top-level widget (the window's QWidget, which Qt code such as
// the official rate's request parents its own objects to), the widget its
// controls sit in, and its scrolling client area.
QWidget& Widget(const TForm& form);
QWidget& Client(const TForm& form);
ClientScrollArea& ScrollArea(const TForm& form);

// An entry of a field's context menu after Qt's own (a separator between);
// the field does not own the action. The context menu as the field shows
// it, owned by the caller.
void AddContextMenuAction(const TEdit& edit, QAction* action);
QMenu* CreateContextMenu(const TEdit& edit);

// A window of the layer over a top-level widget that already exists and
// the widget its controls go in (tests give a failure box a plain widget
// as its owner this way); DetachWindow forgets it and leaves the widgets
// alone.
Window* AttachWindow(QWidget& frame, QWidget& client);
void DetachWindow(Window* window);

// Maps the face names that window definitions store but that are not free
// software ("MS Sans Serif") to installed free faces whose metrics keep the
// stored layout. Safe to call more than once.
void SubstituteFreeFonts();

}  // namespace components::platform::qt
