// The main window as the loader builds it from the embedded definition:
// every value of its tables, and the defaults the definition relies on.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QScrollBar>

#include "components/platform/qt/client_scroll_area.h"
#include "window_fixture.h"
#include "tests/support/qt_widgets.h"

namespace {

using namespace components;

TEST(LoadedWindow, HasItsStoredPropertiesAndIsHidden) {
    TForm1 form(window_test::Screen(96));
    EXPECT_EQ(W(form)->objectName(), "Form1");
    EXPECT_EQ(W(form)->windowTitle(), "Рублемер");
    // The same colour that the JPEG tests fill their frame with.
    EXPECT_EQ(W(form)->palette().color(QPalette::Window), QColor(192, 220, 192));
    EXPECT_EQ(form.DesignedPosition(), (platform::Point{414, 161}));
    EXPECT_EQ(form.OuterSize(), (platform::Size{427, 317}));
    // The stored position is also applied to the hidden widget, so showing the window does not
    // have to move it there.
    EXPECT_EQ(W(form)->pos(), QPoint(414, 161));
    EXPECT_EQ(form.PixelsPerInch(), 96);
    EXPECT_EQ(form.TextHeight(), 13);
    EXPECT_FALSE(W(form)->isVisible());
    // A widget without an icon of its own reports the application's, so either no icon or that one
    // means the definition stored none.
    EXPECT_TRUE(W(form)->windowIcon().isNull() || W(form)->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
}

TEST(LoadedWindow, HasTheDefaultFrame) {
    TForm1 form(window_test::Screen(96));
    const Qt::WindowFlags flags = W(form)->windowFlags();
    EXPECT_TRUE(flags & Qt::Window);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_FALSE(flags & Qt::MSWindowsFixedSizeDialogHint);
    // These are Qt's own limits for a widget nobody has constrained, so the user can resize the
    // window freely.
    EXPECT_EQ(W(form)->minimumSize(), QSize(0, 0));
    EXPECT_EQ(W(form)->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(W(form)->windowState(), Qt::WindowNoState);
}

TEST(LoadedWindow, UsesTheStoredFontThroughDejaVuSans) {
    TForm1 form(window_test::Screen(96));
    // The stored name is kept as it is; only the Qt font underneath is replaced.
    EXPECT_EQ(form.WindowFont().Name, "MS Sans Serif");
    EXPECT_EQ(W(form)->font().family().compare("DejaVu Sans", Qt::CaseInsensitive), 0);
    EXPECT_EQ(W(form)->font().pixelSize(), 11);
    // font() gives the family asked for, QFontInfo the one really found, so this fails where
    // DejaVu Sans is not installed.
    EXPECT_EQ(QFontInfo(W(form)->font()).family(), "DejaVu Sans");
    // 11 pixels of font size give a 13 pixel line, equal to the form's TextHeight, so text fits
    // the stored layout without scaling.
    EXPECT_EQ(QFontMetrics(W(form)->font()).height(), 13);
    for (QWidget* w : {static_cast<QWidget*>(W(form.Label1)), static_cast<QWidget*>(W(form.Edit1)),
                       static_cast<QWidget*>(W(form.Button1)), static_cast<QWidget*>(W(form.Image1))})
        EXPECT_EQ(w->font(), W(form)->font()) << w->objectName().toStdString();
}

TEST(LoadedWindow, FillsEveryFieldWithItsControl) {
    TForm1 form(window_test::Screen(96));
    const std::pair<QWidget*, const char*> fields[] = {
        {W(form.Label1), "Label1"}, {W(form.Edit1), "Edit1"},     {W(form.Label2), "Label2"}, {W(form.Edit2), "Edit2"},
        {W(form.Button1), "Button1"}, {W(form.Button2), "Button2"}, {W(form.Label3), "Label3"}, {W(form.Image1), "Image1"}};
    for (const auto& [widget, name] : fields) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->objectName(), name);
        // The controls sit in the scrolled client widget, not directly in the window, so their
        // coordinates are relative to it.
        EXPECT_EQ(widget->parentWidget(), &components::platform::qt::Client(form));
        // The form is hidden, so isVisible() would be false for every control; this asks whether
        // they would show along with it.
        EXPECT_TRUE(widget->isVisibleTo(W(form)));
        EXPECT_TRUE(widget->isEnabled());
    }
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(form.Controls().size(), 8u);
    // Image1 was created fourth, although it comes last in the table above.
    EXPECT_EQ(form.Controls()[3], form.Image1) << "creation order";
}

struct Placed {
    const char* name;
    // Left, top, width and height within the client widget: Edit1 starts at 64, is 121 wide and so
    // ends before 185.
    QRect geometry;
};

TEST(LoadedWindow, PlacesTheControlsAtTheirStoredPlacesAt96Ppi) {
    TForm1 form(window_test::Screen(96));
    // A label is as wide as its text's extent, whole pixels rounded up.
    auto extent = [&](const QString& text) { return QFontMetrics(W(form)->font()).size(Qt::TextSingleLine, text).width(); };
    // Only the label widths are measured, since they follow the text; every other size is a stored
    // number. Label heights are one 13 pixel line.
    const Placed placed[] = {
        {"Label1", {32, 40, extent("Курс"), 13}},
        {"Label2", {32, 80, extent("Цена"), 13}},
        {"Label3", {80, 200, extent("="), 13}},
        {"Image1", {232, 24, 113, 89}},
        {"Edit1", {64, 40, 121, 21}},
        {"Edit2", {64, 80, 121, 21}},
        {"Button1", {24, 136, 97, 33}},
        {"Button2", {152, 136, 97, 33}},
    };
    for (const Placed& p : placed) {
        // Found by object name, so a renamed control gives null here and the next line would crash
        // instead of reporting a mismatch.
        auto* w = components::platform::qt::Client(form).findChild<QWidget*>(p.name);
        EXPECT_EQ(w->geometry(), p.geometry) << p.name;
    }
}

TEST(LoadedWindow, GivesEachKindItsDefaults) {
    TForm1 form(window_test::Screen(96));
    EXPECT_EQ(form.Label1->Caption(), "Курс");
    EXPECT_EQ(form.Label2->Caption(), "Цена");
    EXPECT_EQ(form.Label3->Caption(), "=");
    EXPECT_EQ(form.Button1->Caption(), "Пересчет");
    EXPECT_EQ(form.Button2->Caption(), "Завершить");
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{W(form.Edit1), W(form.Edit2)}) {
        EXPECT_EQ(edit->text(), "");
        // QLineEdit stops at 32767 characters by default, so the limit has to be lifted
        // explicitly.
        EXPECT_GE(edit->maxLength(), std::numeric_limits<int>::max());
        EXPECT_TRUE(edit->hasFrame());
        // The fields keep the application's background and do not take on the window's colour.
        EXPECT_EQ(edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    }
    for (QPushButton* button : std::initializer_list<QPushButton*>{W(form.Button1), W(form.Button2)}) {
        // With both off, Enter in a field presses neither button.
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    EXPECT_EQ(W(form.Label1)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(W(form.Image1)->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(form.Image1->Center());
    EXPECT_TRUE(form.Image1->Proportional());
    EXPECT_FALSE(form.Image1->Stretch());
    // Larger than the 113 x 89 the image is placed at, so the limit does not clip it at 96 ppi.
    EXPECT_EQ(W(form.Image1)->maximumSize(), QSize(200, 200));
    // A label takes no focus and has no place in the order; the four focusable controls are
    // numbered from 0, fields before buttons.
    EXPECT_EQ(form.Label1->TabOrder(), -1);
    EXPECT_EQ(form.Edit1->TabOrder(), 0);
    EXPECT_EQ(form.Edit2->TabOrder(), 1);
    EXPECT_EQ(form.Button1->TabOrder(), 2);
    EXPECT_EQ(form.Button2->TabOrder(), 3);
}

TEST(LoadedWindow, NamesTheFieldsByTheirLabelsWithoutAccessKeys) {
    TForm1 form(window_test::Screen(96));
    // The buddy link ties a label to its field for assistive tools, even without a shortcut.
    // Label3 shows the result and belongs to no field.
    EXPECT_EQ(W(form.Label1)->buddy(), W(form.Edit1));
    EXPECT_EQ(W(form.Label2)->buddy(), W(form.Edit2));
    EXPECT_EQ(W(form.Label3)->buddy(), nullptr);
    // An ampersand in a label with a buddy would become an access key.
    EXPECT_EQ(form.Label1->Caption().find('&'), std::string::npos);
}

TEST(LoadedWindow, ClientAreaScrollsWithoutAFrameInTheWindowColour) {
    TForm1 form(window_test::Screen(96));
    // A frame would take pixels from the client area that the stored places count on.
    EXPECT_EQ(components::platform::qt::ScrollArea(form).frameShape(), QFrame::NoFrame);
    // The viewport is a widget of its own, so its colour is checked apart from the window's; a
    // different one would show wherever no control covers it.
    EXPECT_EQ(components::platform::qt::ScrollArea(form).viewport()->palette().color(QPalette::Window), QColor(192, 220, 192));
    // One click on a scroll bar arrow moves the client area by 8 pixels, the same in both
    // directions.
    EXPECT_EQ(components::platform::qt::ScrollArea(form).horizontalScrollBar()->singleStep(), 8);
    EXPECT_EQ(components::platform::qt::ScrollArea(form).verticalScrollBar()->singleStep(), 8);
}

}  // namespace
