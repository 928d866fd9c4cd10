#pragma once
// TLabel: one line of text that always has the size of its text, its left
// and top edges fixed. "&" marks the next character as underlined, "&&" is
// a literal "&"; tabs are expanded. The label fills its rectangle with the
// window colour before it draws the text.
//
// The caption has one setter. QLabel's own text setters (setText, setNum,
// clear, the text property and the slots of the same names) are hidden
// here by ones that go through SetCaption, so the label fits its text
// whichever of them sets it.

#include <QLabel>
#include <QPointer>

#include "components/controls/control.h"

namespace components {

class TLabel : public QLabel, public TControl {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    // A caption equal to the current one changes nothing and repaints nothing.
    void SetCaption(const QString& caption);

public slots:
    void setText(const QString& text) { SetCaption(text); }
    void setNum(int number) { SetCaption(QString::number(number)); }
    void setNum(double number) { SetCaption(QString::number(number)); }
    void clear() { SetCaption(QString()); }

public:

    // A selectable label's text can be selected with the mouse (the
    // selection becomes the X11 primary selection) and copied from its
    // context menu, which offers Copy and Select All; it still never takes
    // the focus, so the keyboard stays with the focused control. Its text
    // is then drawn as it stands, "&" included.
    void SetSelectable(bool selectable);
    bool Selectable() const { return textInteractionFlags() & Qt::TextSelectableByMouse; }

    // The control whose accessible description the label's caption is: each
    // caption set after loading, even one equal to the last, becomes that
    // control's description and is told to assistive technology, so that a
    // screen reader on the control speaks it without the focus moving.
    void SetDescribedControl(QWidget* control) { described_ = control; }

    // The size the caption takes in the label's font.
    QSize TextExtent() const;

    // The control the label stands for: assistive technology reads the
    // caption as that control's name.
    void SetFocusControl(TControl* control) { setBuddy(control ? &control->Widget() : nullptr); }

    void Loaded() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<QWidget> described_;

    void Fit();
    void LayOutSelectableText();
};

}  // namespace components
