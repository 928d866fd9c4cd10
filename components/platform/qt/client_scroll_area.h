#pragma once
// The scrolling client area of a window. Its content holds the window's
// controls at their client-area positions; the scroll range reaches the
// right-most right edge and the lowest bottom edge of the visible controls,
// and it is computed again whenever a control moves, resizes, shows or
// hides. A bar shows only while the client area is smaller than its range.
// An arrow click scrolls 8 pixels, a click in the track nine tenths of the
// client size. Keys are left to the window: the area never scrolls on its
// own for a key press.

#include <QScrollArea>

namespace components::platform::qt {

class ClientScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ClientScrollArea(QWidget* parent = nullptr);

    // The widget that holds the controls.
    QWidget* Content() const { return widget(); }
    // The furthest right and bottom edges of the visible controls.
    QSize Range() const;
    // Scrolls just enough for control, a child of the content, to be seen.
    void ScrollInView(const QWidget& control);
    // The same for a rectangle of the content.
    void ScrollInView(const QRect& rect);

    static constexpr int kArrowStep = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateRange();
    void StepBar(class QScrollBar& bar, int action, int clientSize);
};

}  // namespace components::platform::qt
