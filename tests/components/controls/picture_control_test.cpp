// The picture control: its stored record read at load, its frame held
// within its constraints, and a picture that fails to draw reported right
// after the paint rather than from inside it.

#include <gtest/gtest.h>

#include <QAccessible>

#include "tests/support/box_watcher.h"
#include "tests/components/loader/test_form.h"
#include "tests/support/qt_widgets.h"

namespace {

using namespace components;

// Loads windows from the real definition and checks how their picture and fields come out: the
// picture's dimensions, its frame after resizing, the report of a broken picture, and the roles
// and names offered through Qt's accessibility interface. The failure test edits the definition's
// record before loading, so its damage takes the normal load path. The others use the finished
// window as it is built.
TEST(PictureControl, ReadsThePhotographsHeaderAtLoad) {
    TForm1 form(window_test::Screen(96));
    EXPECT_EQ(form.Image1->Picture().Width(), 640);
    EXPECT_EQ(form.Image1->Picture().Height(), 480);
}

TEST(PictureControl, ConstraintsActOnEveryChangeOfItsBounds) {
    TForm1 form(window_test::Screen(96));
    // The stored limits are 200 by 200 and each side is cut by itself: 300 x 250 becomes 200 x
    // 200, while 150 x 260 keeps its width and becomes 150 x 200.
    W(form.Image1)->resize(300, 250);
    EXPECT_EQ(W(form.Image1)->size(), QSize(200, 200));
    W(form.Image1)->setGeometry(10, 10, 150, 260);
    EXPECT_EQ(W(form.Image1)->size(), QSize(150, 200));
}

TEST(PictureControl, AFailedFirstPaintIsReportedOnceAfterThePaint) {
    ComponentRecord record = window_test::RealDefinition();
    // The replacement is a well-formed record: the name's length 10, its ten letters, then a
    // four-byte count of zero. Loading therefore succeeds, and the fault shows only once the
    // picture has to be decoded.
    for (PropertyRecord& p : window_test::Child(record, "Image1").Properties)
        if (p.Path == "Picture.Data")
            p.Value = BinaryValue{{10, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e', 0, 0, 0, 0}};
    window_test::TTestForm form;
    window_test::Load(form, record);
    test::BoxWatcher boxes(W(form));
    W(form)->show();
    // The box appears after the paint, so the event loop has to run; this macro keeps it running
    // until the count matches or time runs out.
    QTRY_COMPARE(boxes.Seen().size(), 1u);
    EXPECT_TRUE(boxes.Seen()[0].text.startsWith("JPEG error #")) << boxes.Seen()[0].text.toStdString();
    W(form.Image1)->repaint();
    // repaint paints at once, and the wait gives a second box the time to appear.
    QTest::qWait(50);
    EXPECT_EQ(boxes.Seen().size(), 1u) << "a failed decoding is not repeated";
}

TEST(PictureControl, IsAnImageToAssistiveTechnology) {
    TForm1 form(window_test::Screen(96));
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(W(form.Image1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->role(), QAccessible::Graphic);
}

TEST(Fields, AreNamedByTheirLabelsForAssistiveTechnology) {
    TForm1 form(window_test::Screen(96));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(W(form.Edit1))->text(QAccessible::Name), "Курс");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(W(form.Edit2))->text(QAccessible::Name), "Цена");
    const auto relations = QAccessible::queryAccessibleInterface(W(form.Edit1))->relations(QAccessible::Label);
    ASSERT_EQ(relations.size(), 1);
    // A name could be a mere copy of the caption; the relation has to lead to the label's own
    // widget.
    EXPECT_EQ(relations[0].first->object(), W(form.Label1));
}

}  // namespace
