// The dialog of a chosen day, driven by the keyboard and the mouse as a
// user does, with a clock of the test's own: the day typed is the day
// taken, however it was typed and whatever today's month; anything else
// stays in the field with a line under it that says why; the arrows and
// the calendar keep to the days that may be asked for.

#include "official_rate/request/rate_day_dialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "official_rate/day/rate_day.h"
#include "tests/official_rate/rate_day_dialog_cases.h"

namespace official_rate {
namespace {

using dialog_cases::kAfterTomorrow;
using dialog_cases::kBeforeFirst;
using dialog_cases::kNoSuchDay;

Qt::Key KeyOf(dialog_cases::StepKey key) {
    switch (key) {
        case dialog_cases::StepKey::kUp: return Qt::Key_Up;
        case dialog_cases::StepKey::kDown: return Qt::Key_Down;
        case dialog_cases::StepKey::kPageDown: return Qt::Key_PageDown;
    }
    return Qt::Key_unknown;
}

QWidget* Focused() { return QApplication::focusWidget(); }

// Types `text` into the focused control a key at a time, letters of any
// script too (QTest's own typing takes ASCII alone).
void Type(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) QTest::keyClick(Focused(), char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The dialog, with `today` as its clock, shown and active as it is when it
// opens over the window, with the focus in its field.
class OpenDialog {
public:
    explicit OpenDialog(CalendarDate today) : today_(today), dialog_([this] { return today_; }, nullptr) {
        dialog_.show();
        opened_ = QTest::qWaitForWindowExposed(&dialog_);
        dialog_.activateWindow();
        opened_ = opened_ && QTest::qWaitFor([this] { return dialog_.isActiveWindow() && Focused() == dialog_.Field(); });
    }
    bool Opened() const { return opened_; }
    RateDayDialog& operator*() { return dialog_; }
    RateDayDialog* operator->() { return &dialog_; }
    // The clock moves on while the dialog is open.
    void SetToday(CalendarDate today) { today_ = today; }

    // What the dialog did with the day in its field: the day taken, or,
    // with the dialog still open and the text still in the field, the line
    // under it (which is also the field's description).
    std::string Outcome(const QString& typed) {
        if (dialog_.result() == QDialog::Accepted && !dialog_.isVisible()) return DateText(dialog_.Day());
        if (!dialog_.isVisible()) return "closed";
        std::string outcome = dialog_.Reason()->text().toStdString();
        if (dialog_.Field()->accessibleDescription() != dialog_.Reason()->text())
            outcome += " (described as \"" + dialog_.Field()->accessibleDescription().toStdString() + "\")";
        if (dialog_.Field()->text() != typed) outcome += " (the field shows " + dialog_.Field()->text().toStdString() + ")";
        if (Focused() != dialog_.Field()) outcome += " (the focus is not in the field)";
        return outcome;
    }

private:
    CalendarDate today_;
    RateDayDialog dialog_;
    bool opened_ = false;
};

// How the user comes to type the day.
enum class Way {
    kAsItOpens,     // straight into the field as the dialog opens
    kClickCtrlA,    // a click into the text, then Ctrl+A
    kShiftTabBack,  // Tab to Получить, then Shift+Tab back into Дата
};

const char* Name(Way way) {
    switch (way) {
        case Way::kAsItOpens: return "as it opens";
        case Way::kClickCtrlA: return "after a click and Ctrl+A";
        case Way::kShiftTabBack: return "after Shift+Tab back";
    }
    return "";
}

void TypeAndPressEnter(RateDayDialog& dialog, Way way, const char* typed) {
    switch (way) {
        case Way::kAsItOpens:
            break;
        case Way::kClickCtrlA: {
            QLineEdit* editor = dialog.Field()->Editor();
            QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() / 3, editor->height() / 2));
            QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
            break;
        }
        case Way::kShiftTabBack:
            QTest::keyClick(Focused(), Qt::Key_Tab);
            QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
            break;
    }
    Type(QString::fromUtf8(typed));
    QTest::keyClick(Focused(), Qt::Key_Return);
}

TEST(RateDayDialog, TheDayTypedIsTheDayTakenWhateverTodayAndHoweverTyped) {
    for (const Way way : {Way::kAsItOpens, Way::kClickCtrlA, Way::kShiftTabBack}) {
        for (const dialog_cases::TypedCase& c : dialog_cases::TypedCases()) {
            OpenDialog dialog(c.today);
            ASSERT_TRUE(dialog.Opened()) << c.typed;
            TypeAndPressEnter(*dialog, way, c.typed);
            EXPECT_EQ(dialog.Outcome(QString::fromUtf8(c.typed)), c.outcome)
                << c.typed << " typed " << Name(way) << ", today " << DateText(c.today);
        }
    }
}

TEST(RateDayDialog, TheFieldOpensAtTodayAndAsksNothingUnlessTaken) {
    OpenDialog dialog({31, 12, 2026});
    ASSERT_TRUE(dialog.Opened());
    EXPECT_EQ(dialog->Field()->text().toStdString(), "31.12.2026");
    EXPECT_EQ(dialog->Reason()->text().toStdString(), "");
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(dialog.Outcome(""), "31.12.2026") << "Enter takes today as it is";
    for (const auto& [what, close] : std::vector<std::pair<const char*, std::function<void(RateDayDialog&)>>>{
             {"Esc", [](RateDayDialog&) { QTest::keyClick(Focused(), Qt::Key_Escape); }},
             {"Отмена", [](RateDayDialog& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); }},
             {"Esc after a refusal",
              [](RateDayDialog&) {
                  QTest::keyClicks(Focused(), "31.02.2024");
                  QTest::keyClick(Focused(), Qt::Key_Return);
                  QTest::keyClick(Focused(), Qt::Key_Escape);
              }},
         }) {
        OpenDialog other({25, 12, 2026});
        ASSERT_TRUE(other.Opened()) << what;
        close(*other);
        EXPECT_FALSE(other->isVisible()) << what;
        EXPECT_EQ(other->result(), QDialog::Rejected) << what;
    }
}

TEST(RateDayDialog, TheLineSaysWhyUntilTheDayChanges) {
    OpenDialog dialog({25, 12, 2026});
    ASSERT_TRUE(dialog.Opened());
    QTest::keyClicks(Focused(), "31.02.2024");
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(dialog.Outcome("31.02.2024"), kNoSuchDay);
    // The same again, now with a click on Получить: the line stays, and the
    // focus goes back to the field, the text kept.
    QTest::mouseClick(dialog->FetchButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.Outcome("31.02.2024"), kNoSuchDay);
    // The text is selected: the next day typed replaces it, and a change
    // takes the line away until Получить judges it again.
    QTest::keyClicks(Focused(), "2");
    EXPECT_EQ(dialog->Field()->text().toStdString(), "2");
    EXPECT_EQ(dialog->Reason()->text().toStdString(), "");
    EXPECT_EQ(dialog->Field()->accessibleDescription().toStdString(), "");
    QTest::keyClicks(Focused(), "7.12.2026");
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(dialog.Outcome("27.12.2026"), kAfterTomorrow);
    // Past midnight the same day is tomorrow's, and taken.
    dialog.SetToday({26, 12, 2026});
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(dialog.Outcome("27.12.2026"), "27.12.2026");
}

TEST(RateDayDialog, TheArrowsStepThePartOfTheCaretWithinFirstToTomorrow) {
    for (const dialog_cases::StepCase& c : dialog_cases::StepCases()) {
        OpenDialog dialog(c.today);
        ASSERT_TRUE(dialog.Opened());
        QLineEdit* editor = dialog->Field()->Editor();
        if (*c.typed) QTest::keyClicks(Focused(), c.typed);
        if (c.caret >= 0) editor->setCursorPosition(c.caret);
        else QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
        for (int i = 0; i < c.presses; ++i) QTest::keyClick(Focused(), KeyOf(c.key));
        const std::string what = std::string(c.typed) + " from " + std::to_string(c.caret);
        EXPECT_EQ(dialog->Field()->text().toStdString(), c.shown) << what;
        EXPECT_EQ(editor->selectedText().toStdString(), c.selected) << what;
    }
    // Stepped, the whole day still selected: a day typed replaces it.
    OpenDialog dialog({25, 12, 2026});
    ASSERT_TRUE(dialog.Opened());
    QTest::keyClick(Focused(), Qt::Key_Down);
    QTest::keyClicks(Focused(), "17.03.2024");
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(dialog.Outcome("17.03.2024"), "17.03.2024");
}

// The calendar's window, once it shows.
bool CalendarShown(RateDayDialog& dialog) {
    return QTest::qWaitFor([&] { return dialog.Field()->Calendar()->isVisible() && Focused() != dialog.Field(); }, 5000);
}

TEST(RateDayDialog, TheCalendarOffersTheDaysThatMayBeAskedForInRussian) {
    struct Case {
        const char* what;
        CalendarDate today;
        const char* typed;
        std::function<void(RateDayDialog&)> open;
        QDate first, latest, selected;
        const char* month;  // the month's name the calendar shows
    };
    const auto click = [](RateDayDialog& dialog) {
        // On the arrow at the field's right end.
        DateField* field = dialog.Field();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
    };
    const auto altDown = [](RateDayDialog&) { QTest::keyClick(Focused(), Qt::Key_Down, Qt::AltModifier); };
    const auto f4 = [](RateDayDialog&) { QTest::keyClick(Focused(), Qt::Key_F4); };
    const std::vector<Case> cases = {
        {"a click on the arrow", {25, 12, 2026}, "", click, {1992, 7, 1}, {2026, 12, 26}, {2026, 12, 25}, "декабрь"},
        {"Alt+Down, a day typed", {25, 12, 2026}, "17.03.2024", altDown, {1992, 7, 1}, {2026, 12, 26}, {2024, 3, 17}, "март"},
        {"F4, a later day typed", {31, 12, 2026}, "01.05.2027", f4, {1992, 7, 1}, {2027, 1, 1}, {2027, 1, 1}, "январь"},
        {"F4, no day typed", {25, 12, 2026}, "31.02.2024", f4, {1992, 7, 1}, {2026, 12, 26}, {2026, 12, 25}, "декабрь"},
        {"a clock before the first day", {1, 1, 1980}, "", click, {1980, 1, 1}, {1980, 1, 1}, {1980, 1, 1}, "январь"},
    };
    for (const Case& c : cases) {
        OpenDialog dialog(c.today);
        ASSERT_TRUE(dialog.Opened()) << c.what;
        if (*c.typed) QTest::keyClicks(Focused(), c.typed);
        c.open(*dialog);
        ASSERT_TRUE(CalendarShown(*dialog)) << c.what;
        QCalendarWidget* calendar = dialog->Field()->Calendar();
        EXPECT_EQ(calendar->minimumDate(), c.first) << c.what;
        EXPECT_EQ(calendar->maximumDate(), c.latest) << c.what;
        EXPECT_EQ(calendar->selectedDate(), c.selected) << c.what;
        std::vector<std::string> buttons;
        for (const QToolButton* button : calendar->findChildren<QToolButton*>())
            if (button->isVisible()) buttons.push_back(button->text().toLower().toStdString());
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), c.month), buttons.end())
            << c.what << ": the calendar's month is not named " << c.month;
        // Esc closes it, the field as it was.
        QTest::keyClick(Focused(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }, 5000)) << c.what;
        EXPECT_TRUE(dialog->isVisible()) << c.what;
        EXPECT_EQ(dialog->Field()->text().toStdString(), *c.typed ? c.typed : DateText(c.today)) << c.what;
    }
    // A day picked from it becomes the field's text, the field again has
    // the focus, and the day is taken.
    for (const bool withEnter : {true, false}) {
        OpenDialog dialog({25, 12, 2026});
        ASSERT_TRUE(dialog.Opened());
        QTest::keyClicks(Focused(), "31.02.2024");
        QTest::keyClick(Focused(), Qt::Key_Return);
        ASSERT_EQ(dialog->Reason()->text().toStdString(), kNoSuchDay);
        QTest::keyClick(Focused(), Qt::Key_F4);
        ASSERT_TRUE(CalendarShown(*dialog));
        QCalendarWidget* calendar = dialog->Field()->Calendar();
        calendar->setSelectedDate(QDate(2024, 3, 17));
        if (withEnter) {
            QTest::keyClick(Focused(), Qt::Key_Return);
        } else {
            // A click on the 17th, in the calendar's table (a grid of six
            // weeks holds one 17th).
            auto* table = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            ASSERT_NE(table, nullptr);
            QModelIndex seventeenth;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                for (int column = 0; column < table->model()->columnCount(); ++column)
                    if (table->model()->index(row, column).data().toString() == "17")
                        seventeenth = table->model()->index(row, column);
            ASSERT_TRUE(seventeenth.isValid());
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(seventeenth).center());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible() && Focused() == dialog->Field(); }, 5000));
        EXPECT_EQ(dialog->Field()->text().toStdString(), "17.03.2024");
        EXPECT_EQ(dialog->Reason()->text().toStdString(), "") << "the day changed";
        EXPECT_EQ(dialog->Field()->Editor()->selectedText().toStdString(), "17.03.2024");
        QTest::keyClick(Focused(), Qt::Key_Return);
        EXPECT_EQ(dialog.Outcome(""), "17.03.2024");
    }
}

}  // namespace
}  // namespace official_rate
