// Focus and keys in the shown main window: the tab order with wrap-around,
// the arrow keys from the buttons, Enter and Escape, AutoSelect, the
// focused button drawn as the default button, the fields' context menu from
// the keyboard, and the result line selectable without taking the focus.

#include <QContextMenuEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>
#include <gtest/gtest.h>

#include "tests/support/box_watcher.h"
#include "tests/support/menu_texts.h"
#include "window_fixture.h"
#include "tests/support/qt_widgets.h"

namespace {

// One key press: the object name of the widget that has the focus before it and of the one that
// must have it after.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* start;
    const char* end;
};

class FocusAndKeys : public testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so texts and focus left by one test do
    // not reach the next.
    std::unique_ptr<TForm1> form = window_test::ShownForm();

    // Finds a widget by its object name and gives null for an unknown one. The tests use the
    // result unchecked, so the names in their tables must exist.
    QWidget* Control(const char* name) const { return components::platform::qt::Client(*form).findChild<QWidget*>(name); }
    const char* Focused() const {
        // Static so that the returned pointer outlives the call. The next call overwrites it, so a
        // result has to be used before asking again.
        static QByteArray name;
        name = QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toUtf8() : "(none)";
        return name.constData();
    }
};

TEST_F(FocusAndKeys, StartsInEdit1WithBothFieldsEmptyAndTheResultLineAtEquals) {
    EXPECT_EQ(QApplication::focusWidget(), W(form->Edit1));
    EXPECT_EQ(W(form->Edit1)->cursorPosition(), 0);
    EXPECT_EQ(form->Edit1->Text(), "");
    EXPECT_EQ(form->Edit2->Text(), "");
    EXPECT_EQ(form->Label3->Caption(), "=");
}

TEST_F(FocusAndKeys, MoveTheFocusAsTheKeyTableSays) {
    using Qt::NoModifier;
    // Tab runs Edit1, Edit2, Button1, Button2 and back to Edit1, and Backtab the other way. From a
    // button, Right and Down act like Tab, and Left and Up like Backtab; in a field the arrows
    // never leave it. With Ctrl or Alt held the focus stays where it is.
    const KeyCase cases[] = {
        {Qt::Key_Tab, NoModifier, "Edit1", "Edit2"},
        {Qt::Key_Tab, NoModifier, "Edit2", "Button1"},
        {Qt::Key_Tab, NoModifier, "Button1", "Button2"},
        {Qt::Key_Tab, NoModifier, "Button2", "Edit1"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Edit1", "Button2"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Button1", "Edit2"},
        {Qt::Key_Tab, Qt::ControlModifier, "Edit1", "Edit1"},
        {Qt::Key_Tab, Qt::AltModifier, "Button1", "Button1"},
        {Qt::Key_Right, NoModifier, "Button2", "Edit1"},
        {Qt::Key_Down, NoModifier, "Button1", "Button2"},
        {Qt::Key_Left, NoModifier, "Button1", "Edit2"},
        {Qt::Key_Up, NoModifier, "Button1", "Edit2"},
        {Qt::Key_Right, Qt::AltModifier, "Button1", "Button1"},
        {Qt::Key_Left, Qt::AltModifier, "Button2", "Button2"},
        {Qt::Key_Right, NoModifier, "Edit1", "Edit1"},
        {Qt::Key_Left, NoModifier, "Edit2", "Edit2"},
        {Qt::Key_Down, NoModifier, "Edit1", "Edit1"},
        {Qt::Key_Up, NoModifier, "Edit2", "Edit2"},
        {Qt::Key_Escape, NoModifier, "Button1", "Button1"},
        {Qt::Key_Return, NoModifier, "Edit1", "Edit1"},
    };
    for (const KeyCase& c : cases) {
        // Each row sets its own start, so the rows don't depend on one another.
        Control(c.start)->setFocus(Qt::OtherFocusReason);
        // Stops here if the start was not reached, since the end would then say nothing about the
        // key.
        ASSERT_STREQ(Focused(), c.start);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_STREQ(Focused(), c.end) << "key " << c.key << " from " << c.start;
    }
}

TEST_F(FocusAndKeys, ArrowKeysMoveTheCaretInAField) {
    W(form->Edit1)->setText("62,5");
    W(form->Edit1)->setFocus(Qt::MouseFocusReason);
    // Position 4 is behind the last character of "62,5", so one step left gives 3.
    W(form->Edit1)->setCursorPosition(4);
    QTest::keyClick(W(form->Edit1), Qt::Key_Left);
    EXPECT_EQ(W(form->Edit1)->cursorPosition(), 3);
}

TEST_F(FocusAndKeys, KeyboardEntrySelectsTheWholeTextAndAMouseClickDoesNot) {
    W(form->Edit2)->setText("12,5");
    // Relies on the window opening with the focus in Edit1, so that this Tab enters Edit2 from the
    // keyboard.
    QTest::keyClick(W(form->Edit1), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), W(form->Edit2));
    EXPECT_EQ(W(form->Edit2)->selectedText(), "12,5");
    QTest::keyClick(W(form->Edit2), Qt::Key_7);
    EXPECT_EQ(form->Edit2->Text(), "7") << "typing replaces the selected text";

    // The focus leaves Edit2 first, so that the click below enters the field again instead of
    // landing in one that is already focused. The text is set anew because the key press left "7".
    W(form->Edit1)->setFocus(Qt::OtherFocusReason);
    W(form->Edit2)->setText("12,5");
    QTest::mouseClick(W(form->Edit2), Qt::LeftButton, {}, QPoint(4, W(form->Edit2)->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), W(form->Edit2));
    EXPECT_EQ(W(form->Edit2)->selectedText(), "");
}

TEST_F(FocusAndKeys, EnterPressesTheFocusedButtonOnly) {
    // With both numbers filled in, an unwanted press would change the result line, so a caption
    // still at "=" proves that no button was pressed.
    W(form->Edit1)->setText("2");
    W(form->Edit2)->setText("3");
    QTest::keyClick(W(form->Edit2), Qt::Key_Return);
    // The keypad's Enter has a key code of its own, so it is tried separately from Return.
    QTest::keyClick(W(form->Edit2), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->Label3->Caption(), "=") << "Enter in a field does nothing";
    W(form->Button1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(W(form->Button1), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(form->Label3->Caption(), "=") << "not with Shift held";
    QTest::keyClick(W(form->Button1), Qt::Key_Escape);
    EXPECT_EQ(form->Label3->Caption(), "=");
    // The same button does work with plain Return, which shows that the unchanged captions above
    // came from the keys and not from a dead button.
    QTest::keyClick(W(form->Button1), Qt::Key_Return);
    EXPECT_NE(form->Label3->Caption(), "=");
}

TEST_F(FocusAndKeys, EnterOnButton2ClosesTheWindow) {
    // The global only borrows the form, which the fixture still owns. It is set back to null at
    // the end so that it does not point at a destroyed form; the check in between is an EXPECT, so
    // a failure there does not skip that step.
    Form1 = form.get();
    W(form->Button2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(W(form->Button2), Qt::Key_Return);
    EXPECT_FALSE(W(*form)->isVisible());
    Form1 = nullptr;
}

TEST_F(FocusAndKeys, TheFocusedButtonIsDrawnAsTheDefaultButton) {
    EXPECT_FALSE(W(form->Button1)->isDefault());
    EXPECT_FALSE(W(form->Button2)->isDefault());
    // Valid numbers let the click calculate; with empty fields it would open an error box, as the
    // next test shows.
    W(form->Edit1)->setText("2");
    W(form->Edit2)->setText("3");
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), W(form->Button1)) << "a mouse press moves the focus to the button";
    EXPECT_TRUE(W(form->Button1)->isDefault());
    EXPECT_FALSE(W(form->Button2)->isDefault());
    QTest::keyClick(W(form->Button1), Qt::Key_Tab);
    EXPECT_FALSE(W(form->Button1)->isDefault());
    EXPECT_TRUE(W(form->Button2)->isDefault());
    // With the focus back in Edit1, neither button may keep the default look.
    QTest::keyClick(W(form->Button2), Qt::Key_Tab);
    EXPECT_FALSE(W(form->Button1)->isDefault());
    EXPECT_FALSE(W(form->Button2)->isDefault());
}

TEST_F(FocusAndKeys, AClickedButtonWhoseHandlerFailsReportsItAndKeepsTheFocus) {
    // Must exist before the click. The empty fields make the handler fail, and the modal box holds
    // up the click until the watcher's timer closes it; without the watcher the test would hang.
    test::BoxWatcher boxes(W(*form));
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    // An ASSERT, because the next check reads the first element.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, "'' is not a valid floating point value.");
    EXPECT_EQ(form->Label3->Caption(), "=");
}

// Qt's own texts in Russian, as the program shows them whatever the
// environment's language: Qt's translation, one of the program's
// dependencies, installed for the life of the object.
class RussianToolkitTexts {
public:
    RussianToolkitTexts() {
        const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        loaded_ = translator_.load(QStringLiteral("qtbase_ru"), translations);
        // A missing translation fails the test with the package to install, but does not stop it,
        // so later text comparisons may fail as well.
        EXPECT_TRUE(loaded_) << "Qt's Russian translation qtbase_ru.qm is not in " << translations.toStdString()
                             << " (package qt6-translations-l10n)";
        if (loaded_) QCoreApplication::installTranslator(&translator_);
    }
    ~RussianToolkitTexts() {
        // Taken out before the member is destroyed, and only if it was installed.
        if (loaded_) QCoreApplication::removeTranslator(&translator_);
    }
    Q_DISABLE_COPY_MOVE(RussianToolkitTexts)

private:
    QTranslator translator_;
    bool loaded_ = false;
};

// The texts of the context menu that is open, closed once read.
std::vector<std::string> TakeOpenMenu() {
    // Both no popup and a popup that is not a menu give null here, and the caller gets an empty
    // list.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return {};
    // Copied before the menu is closed, so the texts do not depend on the menu living on.
    const std::vector<std::string> texts = test::MenuTexts(*menu);
    menu->close();
    // Lets the events of closing run before the caller sends new ones.
    QApplication::processEvents();
    return texts;
}

TEST_F(FocusAndKeys, ShiftF10OpensTheFocusedFieldsContextMenu) {
    // Installed before any menu opens, since the entries take their texts when the menu is built.
    const RussianToolkitTexts russian;
    for (QWidget* field : {Control("Edit1"), Control("Edit2")}) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier);
        const std::vector<std::string> menu = TakeOpenMenu();
        ASSERT_FALSE(menu.empty()) << "no menu in " << field->objectName().toStdString();
        // Курс adds the official rate, today's and a chosen day's, after
        // Qt's own entries, the last of which selects all.
        const bool rate = field == Control("Edit1");
        // Guards the indexing below. Edit1 has two entries after Qt's last one, so in a menu of
        // nine texts "select all" is at 6 and the two rates at 7 and 8; in Edit2 it is simply the
        // last.
        ASSERT_GE(menu.size(), rate ? 3u : 1u);
        EXPECT_EQ(menu[menu.size() - (rate ? 3 : 1)], "Выделить всё");
        if (rate) {
            EXPECT_EQ(menu[menu.size() - 2], "Курс ЦБ РФ на сегодня");
            EXPECT_EQ(menu.back(), "Курс ЦБ РФ на дату…");
        }
    }
    // F10 alone opens nothing.
    W(form->Edit1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(W(form->Edit1), Qt::Key_F10);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(FocusAndKeys, TheResultLineIsSelectedWithTheMouseWithoutTakingTheFocus) {
    // Edit1 holds the rate and Edit2 the amount: 2 dollars at 3 give 6 roubles.
    W(form->Edit1)->setText("3");
    W(form->Edit2)->setText("2");
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    ASSERT_EQ(form->Label3->Caption(), "2 $ = 6 руб.");
    ASSERT_EQ(QApplication::focusWidget(), W(form->Button1));
    EXPECT_EQ(W(form->Label3)->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(W(form->Label3)->textInteractionFlags() & Qt::TextSelectableByMouse);

    // A drag over the whole line selects it; the focus stays on the button,
    // so Enter still recalculates and Tab still goes on from it.
    QLabel* label = W(form->Label3);
    const int middle = label->height() / 2;
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(0, middle));
    // The move event is built by hand: no button changes during a move, but the left one is given
    // as held, which makes it a drag. It ends on the label's last pixel column, so the whole text
    // is covered.
    QMouseEvent move(QEvent::MouseMove, QPointF(label->width() - 1, middle), label->mapToGlobal(QPointF(label->width() - 1, middle)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() - 1, middle));
    EXPECT_EQ(label->selectedText(), "2 $ = 6 руб.");
    EXPECT_EQ(QApplication::focusWidget(), W(form->Button1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), W(form->Button2));

    // Its context menu offers copying and selecting all, and nothing else.
    const RussianToolkitTexts russian;
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, middle), label->mapToGlobal(QPoint(2, middle)));
    // Sent directly to the label, so the menu opens without a right click that could touch the
    // selection or the focus.
    QApplication::sendEvent(label, &menuEvent);
    // Compared as a whole list, so an extra entry or another order fails too.
    EXPECT_EQ(TakeOpenMenu(), (std::vector<std::string>{"Копировать", "Выделить всё"}));
}

TEST_F(FocusAndKeys, EachResultLineBecomesButton1sAccessibleDescription) {
    EXPECT_EQ(W(form->Button1)->accessibleDescription(), "") << "nothing before the first recalculation";
    W(form->Edit1)->setText("3");
    W(form->Edit2)->setText("2");
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    EXPECT_EQ(W(form->Button1)->accessibleDescription(), "2 $ = 6 руб.");
    // A rate of 0 gives a message in place of a result. The description must follow it, not keep
    // the earlier sum, and the focus stays on the button.
    W(form->Edit1)->setText("0");
    QTest::mouseClick(W(form->Button1), Qt::LeftButton);
    EXPECT_EQ(W(form->Button1)->accessibleDescription(), "Введите другой курс");
    EXPECT_EQ(QApplication::focusWidget(), W(form->Button1));
}

}  // namespace
