// Label fitting: a label is always the size of its caption's extent in its
// font, its left and top edges fixed; an unchanged caption does nothing.

#include <gtest/gtest.h>

#include <functional>

#include "tests/ui/window_fixture.h"
#include "tests/support/qt_widgets.h"

namespace {

using components::TLabel;

// Sets captions, texts and fonts on labels and compares the size and position each ends up with to
// extents measured separately through QFontMetrics. The label and the expected width agree only
// while both use this same font, so the free-standing labels are given it before anything is
// compared. Later tests take Label3 from a form, where an event filter counts what a caption
// change sets off. The literal height 13 is the line height of this 11-pixel font.
QFont WindowFont() {
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    return font;
}

// QFontMetrics::size honours text flags such as tab expansion, but treats an ampersand as plain
// text unless told otherwise. Callers therefore pass the text as it is shown: the caption "&&" is
// checked against Width("&").
int Width(const QString& shown, int flags = Qt::TextSingleLine) {
    return QFontMetrics(WindowFont()).size(flags, shown).width();
}

struct FitCase {
    const char* caption;
    int width;
};

TEST(LabelFitting, MeasuresTheCaptionAsItIsDrawn) {
    TLabel label;
    W(label)->setFont(WindowFont());
    W(label)->move(80, 200);
    // No loader builds this label, so the test makes the call itself.
    label.Loaded();
    // A mnemonic mark takes no room, so "&Курс" is as wide as "Курс". A lone "&" or an empty
    // caption is measured as one space, which keeps the label from collapsing to zero width.
    const FitCase cases[] = {
        {"Курс", Width("Курс")},
        {"&&", Width("&")},
        {"&Курс", Width("Курс")},
        {"&", Width(" ")},
        {"", Width(" ")},
        {"a\tb", Width("a\tb", Qt::TextSingleLine | Qt::TextExpandTabs)},
        {"3 $ = 187,5 руб.", Width("3 $ = 187,5 руб.")},
    };
    // One label takes all the captions in turn, so each fit must also replace the size left by the
    // caption before.
    for (const FitCase& c : cases) {
        label.SetCaption(c.caption);
        EXPECT_EQ(W(label)->size(), QSize(c.width, 13)) << c.caption;
        EXPECT_EQ(W(label)->pos(), QPoint(80, 200)) << c.caption;
    }
    EXPECT_GT(Width("a\tb", Qt::TextSingleLine | Qt::TextExpandTabs), Width("ab")) << "tabs are expanded";
}

// Every way to set a label's text, the Qt widget's own included, fits it.
TEST(LabelFitting, FitsWhateverSetsTheText) {
    struct Setter {
        const char* name;
        std::function<void(TLabel&)> set;
        const char* shown;
    };
    // The property and slot entries reach the setter by name through Qt's meta-object system
    // instead of by a direct C++ call.
    const Setter setters[] = {
        {"SetCaption", [](TLabel& l) { l.SetCaption("Курс"); }, "Курс"},
        {"setText", [](TLabel& l) { W(l)->setText("Курс"); }, "Курс"},
        {"setNum(int)", [](TLabel& l) { W(l)->setNum(187); }, "187"},
        {"setNum(double)", [](TLabel& l) { W(l)->setNum(187.5); }, "187.5"},
        {"text property", [](TLabel& l) { W(l)->setProperty("text", QString("Курс")); }, "Курс"},
        {"setText slot", [](TLabel& l) { QMetaObject::invokeMethod(W(l), "setText", Q_ARG(QString, "Курс")); }, "Курс"},
        {"clear", [](TLabel& l) { W(l)->clear(); }, " "},
    };
    for (const Setter& s : setters) {
        TLabel label;
        W(label)->setFont(WindowFont());
        W(label)->move(80, 200);
        // A wide text goes in first, so a setter that does not refit leaves a width the check
        // below notices.
        label.SetCaption("3 $ = 187,5 руб.");
        label.Loaded();
        s.set(label);
        EXPECT_EQ(W(label)->size(), QSize(Width(QString::fromUtf8(s.shown)), 13)) << s.name;
        EXPECT_EQ(W(label)->pos(), QPoint(80, 200)) << s.name;
    }
}

TEST(LabelFitting, RefitsWhenItsFontChanges) {
    TLabel label;
    W(label)->setFont(WindowFont());
    label.Loaded();
    label.SetCaption("Цена");
    QFont larger = WindowFont();
    larger.setPixelSize(22);
    // No text is set after this, so the new size can come only from the label's reaction to the
    // font.
    W(label)->setFont(larger);
    EXPECT_EQ(W(label)->size(), QSize(QFontMetrics(larger).size(Qt::TextSingleLine, "Цена").width(),
                                  QFontMetrics(larger).height()));
}

// Counts the paints and resizes of one widget.
class EventCounter : public QObject {
public:
    int paints = 0, resizes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        // The comparison adds 1 or 0, and returning false lets the event go on to the widget, so
        // counting changes nothing.
        paints += e->type() == QEvent::Paint;
        resizes += e->type() == QEvent::Resize;
        return false;
    }
};

TEST(LabelFitting, SameCaptionNeitherRepaintsNorResizes) {
    auto form = window_test::ShownForm();
    // Paints still due from showing and activating the window come first.
    QApplication::processEvents();
    EventCounter counter;
    W(form->Label3)->installEventFilter(&counter);
    // Label3 is stored with the caption "=", so this repeats what is there. Events are then
    // processed because a requested repaint is only queued and would otherwise go uncounted.
    form->Label3->SetCaption("=");
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(counter.resizes, 0);
    form->Label3->SetCaption("3 $ = 187,5 руб.");
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(counter.resizes, 1);
}

TEST(LabelFitting, ResultLineGrowsAndShrinksToTheRightOfItsFixedLeftEdge) {
    TForm1 form(window_test::Screen(96));
    const int initial = W(form.Label3)->width();
    // The width is read straight after the call, with no events processed, so the fit has to
    // happen inside SetCaption.
    form.Label3->SetCaption("3 $ = 187,5 руб.");
    const int longer = W(form.Label3)->width();
    form.Label3->SetCaption("1 $ = 2 руб.");
    EXPECT_GT(longer, initial);
    EXPECT_LT(W(form.Label3)->width(), longer);
    EXPECT_EQ(W(form.Label3)->x(), 80);
    EXPECT_EQ(W(form.Label3)->y(), 200);
}

}  // namespace
