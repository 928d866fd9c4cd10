#pragma once
// The Qt widgets of the layer's controls: each a Qt widget and a control
// handle (qt_backend.h) that tells its neutral control (components/controls/)
// of clicks, keys, focus, font changes and paints. What only Qt needs is
// done here: a label's own text setters routed to its caption, a field's
// selection hidden while its window is inactive and Shift+F10 for its menu,
// an image told to assistive technology as a graphic.

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "components/platform/qt/qt_backend.h"

class QAction;
class QMenu;

namespace components::platform::qt {

FocusReason FromQt(Qt::FocusReason reason);
Qt::FocusReason ToQt(FocusReason reason);

// One line of text, drawn left and top aligned with tabs expanded and "&"
// as a mnemonic, on the window colour; a selectable one is drawn by
// QLabel's own text control, "&" included.
class QtLabel : public QLabel, public Control {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    QtLabel(QWidget* parent, ControlSink& sink);
    QWidget& Widget() override { return *this; }

    // Sets the text itself (the neutral caption's setter comes here).
    void SetText(const QString& text);
    void SetSelectable(bool selectable);
    bool Selectable() const { return textInteractionFlags() & Qt::TextSelectableByMouse; }

public slots:
    // Qt's own setters go to the layer's caption setter.
    void setText(const QString& text) { Sink.TextAssigned(text.toStdString()); }
    void setNum(int number) { setText(QString::number(number)); }
    void setNum(double number) { setText(QString::number(number)); }
    void clear() { setText(QString()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void LayOutSelectableText();
};

class QtEdit : public QLineEdit, public Control {
    Q_OBJECT
public:
    QtEdit(QWidget* parent, ControlSink& sink);
    QWidget& Widget() override { return *this; }

    void AddContextMenuAction(QAction* action) { menuActions_.append(action); }
    void SetContextMenuActionsEnabled(bool enabled);
    QMenu* CreateContextMenu();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QList<QPointer<QAction>> menuActions_;
};

class QtButton : public QPushButton, public Control {
    Q_OBJECT
public:
    QtButton(QWidget* parent, ControlSink& sink);
    QWidget& Widget() override { return *this; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
};

class QtImage : public QWidget, public Control {
    Q_OBJECT
public:
    QtImage(QWidget* parent, ControlSink& sink);
    QWidget& Widget() override { return *this; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace components::platform::qt
