/*
 * Keeps a plain content widget exactly as large as its visible children need, and lets QScrollArea
 * derive the scroll bars from that size. The event filter sits on the content to learn of children
 * coming and going, and on each child to learn of its moves, resizes and changes of visibility;
 * these lead to UpdateRange, which resizes the content to Range. The content must therefore not be
 * resizable by the scroll area.
 */
#include "components/platform/qt/client_scroll_area.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

namespace components::platform::qt {

ClientScrollArea::ClientScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    auto* content = new QWidget;
    content->setBackgroundRole(QPalette::Window);
    content->setAutoFillBackground(true);
    content->installEventFilter(this);
    content->resize(0, 0);
    setWidget(content);
    horizontalScrollBar()->setSingleStep(kArrowStep);
    verticalScrollBar()->setSingleStep(kArrowStep);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { StepBar(*horizontalScrollBar(), action, viewport()->width()); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { StepBar(*verticalScrollBar(), action, viewport()->height()); });
}

// Qt pages by the whole client size; a page here is nine tenths of it.
void ClientScrollArea::StepBar(QScrollBar& bar, int action, int clientSize) {
    // Qt emits actionTriggered after moving the slider position but before changing the value, so
    // value() is still the old one and the position set here replaces Qt's own step. With a client
    // size of 200 a page is 180: from 100 the bar goes to 280, or to its maximum if that is less.
    const int page = clientSize * 9 / 10;
    if (action == QAbstractSlider::SliderPageStepAdd)
        bar.setSliderPosition(std::min(bar.maximum(), bar.value() + page));
    else if (action == QAbstractSlider::SliderPageStepSub)
        bar.setSliderPosition(std::max(bar.minimum(), bar.value() - page));
}

QSize ClientScrollArea::Range() const {
    QSize range(0, 0);
    for (QObject* child : Content()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isHidden() stays false for a control whose window is merely not shown yet, so the range
        // is already right before the first show.
        if (!w || w->isHidden()) continue;
        range = range.expandedTo(QSize(w->x() + w->width(), w->y() + w->height()));
    }
    return range;
}

void ClientScrollArea::UpdateRange() {
    const QSize range = Range();
    if (Content()->size() != range) Content()->resize(range);
}

bool ClientScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Content()) {
        if (event->type() == QEvent::ChildAdded) {
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        } else if (event->type() == QEvent::ChildRemoved) {
            // A child given to another parent must stop reporting here; its departure may also
            // shrink the range.
            static_cast<QChildEvent*>(event)->child()->removeEventFilter(this);
            UpdateRange();
        }
    } else if (watched->parent() == Content()) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            // A child of a content not yet visible gets only these two, not Show and Hide.
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                UpdateRange();
                break;
            default:
                break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ClientScrollArea::ScrollInView(const QWidget& control) {
    ScrollInView(QRect(control.pos(), control.size()));  // in content coordinates
}

void ClientScrollArea::ScrollInView(const QRect& r) {
    // A control larger than the client area shows its left (top) part.
    auto bring = [](QScrollBar& bar, int start, int end, int clientSize) {
        // With a client size of 100 at value 0, a control from 150 to 180 scrolls to 80, its end
        // just in view; one from 150 to 400 scrolls to 150.
        if (start < bar.value()) bar.setValue(start);
        else if (end > bar.value() + clientSize) bar.setValue(std::min(end, start + clientSize) - clientSize);
    };
    // QRect::right() is one less than left plus width, hence the sum.
    bring(*horizontalScrollBar(), r.left(), r.left() + r.width(), viewport()->width());
    bring(*verticalScrollBar(), r.top(), r.top() + r.height(), viewport()->height());
}

// The window moves the focus itself (and scrolls the new control into view).
bool ClientScrollArea::focusNextPrevChild(bool next) { return QFrame::focusNextPrevChild(next); }

// An ignored key event passes on to the parent widget.
void ClientScrollArea::keyPressEvent(QKeyEvent* event) { event->ignore(); }

}  // namespace components::platform::qt
