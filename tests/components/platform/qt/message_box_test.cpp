// The failure box for every message: a message that fits is shown as a
// message box shows it; one that does not is shown whole in a text area,
// and the box never reaches beyond the screen, whatever room the message's
// tabs, line breaks and control characters take; left to right whatever the
// message begins with; moved and closed, never minimised or maximised.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/application/failure_report.h"
#include "components/platform/qt/message_box.h"
#include "components/platform/qt/message_text_area.h"

namespace {

using components::ErrorBox;
using components::MessageTextArea;

const QString kTail = QStringLiteral("' is not a valid floating point value.");

QString Message(const QString& fieldText) { return QLatin1Char('\'') + fieldText + kTail; }

QString WithBlanks(qsizetype length) {
    QString text;
    while (text.size() < length) text += QStringLiteral("1234567 ");
    return text.left(length);
}

QLabel* MessageLabel(const ErrorBox& box) { return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

QString Repeated(const QString& piece, int times) {
    QString text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// 4 KB of every character from U+0001 to U+007E but the line feed, in turn:
// tabs, carriage returns and the other control characters among letters.
QString PrintableAndControlCharacters() {
    QString text;
    for (int i = 0; text.size() < 4096; ++i)
        if (const char16_t c = char16_t(1 + i % 126); c != u'\n') text += QChar(c);
    return text;
}

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The field texts the box is tried with, each built once, by what they are.
const QString& FieldText(const std::string& what) {
    static const std::vector<std::pair<std::string, QString>> texts = {
        {"a short message", QStringLiteral("abc")},
        {"a message of a few lines", WithBlanks(40)},
        {"lines wrapped at their blanks", WithBlanks(600)},
        {"2,000 tabs", QString(2000, QLatin1Char('\t'))},
        {"4 KB of printable and control characters", PrintableAndControlCharacters()},
        // Sixty short lines: about 900 pixels high in the box's label.
        {"60 lines ended by U+2029", Repeated(QStringLiteral("x\u2029"), 60)},
        {"60 lines ended by U+2028", Repeated(QStringLiteral("x\u2028"), 60)},
        {"60 lines ended by CR", Repeated(QStringLiteral("x\r"), 60)},
        {"a word wider than any line of the box", QString(200, QLatin1Char('7'))},
        {"100 KB with blanks", WithBlanks(100'000)},
        {"a word of 20,000 digits", QString(20'000, QLatin1Char('7'))},
        {"a megabyte of digits", QString(1'000'000, QLatin1Char('9'))}};
    for (const auto& [name, text] : texts)
        if (name == what) return text;
    ADD_FAILURE() << "no field text is " << what;
    static const QString none;
    return none;
}

struct FitCase {
    const char* what;  // the field text's
    QRect available;
    bool inTextArea;
};

const QRect kDesktop(0, 0, 1280, 1024);
const QRect kLaptop(0, 0, 1280, 800);

TEST(ErrorBox, ShowsWhatItsOwnLayoutFitsOnTheScreenAndTheRestInATextArea) {
    const FitCase cases[] = {
        {"2,000 tabs", kDesktop, true},
        {"2,000 tabs", kLaptop, true},
        {"4 KB of printable and control characters", kDesktop, true},
        {"4 KB of printable and control characters", kLaptop, true},
        {"60 lines ended by U+2029", kDesktop, false},
        {"60 lines ended by U+2029", kLaptop, true},
        {"60 lines ended by U+2028", kDesktop, false},
        {"60 lines ended by U+2028", kLaptop, true},
        {"60 lines ended by CR", kDesktop, false},
        {"60 lines ended by CR", kLaptop, true},
        {"a short message", kLaptop, false},
        {"lines wrapped at their blanks", kLaptop, false},
        {"a word wider than any line of the box", kDesktop, true},
        // A tiny area, one away from the origin, a small screen.
        {"a short message", QRect(40, 30, 300, 200), true},
        {"2,000 tabs", QRect(100, 50, 700, 500), true},
        {"2,000 tabs", QRect(0, 0, 640, 480), true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " on " + Text(c.available));
        const QString message = Message(FieldText(c.what));
        ErrorBox box(message, QStringLiteral("Рублемер"), c.available);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_EQ(box.TextArea() != nullptr, c.inTextArea);
        EXPECT_TRUE(c.available.contains(box.frameGeometry())) << "the box at " << Text(box.frameGeometry());
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        EXPECT_TRUE(c.available.contains(okOnScreen)) << "its OK button at " << Text(okOnScreen);
        EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size())));
        QLabel* label = MessageLabel(box);
        ASSERT_NE(label, nullptr);
        if (c.inTextArea) {
            EXPECT_TRUE(box.TextArea()->isVisible());
            EXPECT_GE(box.TextArea()->width(), std::min(560, c.available.width() / 2))
                << "the text area takes the room there is, up to its usual width";
            EXPECT_TRUE(box.TextArea()->Message() == message);
            EXPECT_FALSE(label->isVisible()) << "the text area takes the label's place";
            EXPECT_TRUE(box.accessibleDescription() == message);
        } else {
            EXPECT_TRUE(box.text() == message);
            EXPECT_TRUE(label->isVisible());
            EXPECT_TRUE(label->text() == message);
        }
        EXPECT_TRUE(box.Message() == message);
    }
}

// What the box showed as the program shows it: where it opened, on which
// screen, and where its OK button was.
struct Shown {
    bool seen = false;
    QRect frame, ok;
    bool okVisible = false;
    bool inTextArea = false;
    QScreen* screen = nullptr;
};

// Shows the failure box as the program does, over whatever window is
// active, and records it from a timer once it is shown; then presses OK.
// A box that does not show is closed after a while, and the test fails.
Shown ShowAsTheProgramDoes(const QString& message) {
    Shown shown;
    QTimer look;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<ErrorBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            shown.seen = true;
            shown.frame = box->frameGeometry();
            shown.screen = box->screen();
            shown.inTextArea = box->TextArea() != nullptr;
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                shown.okVisible = ok->isVisible();
                shown.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                ok->click();
                return;
            }
        }
        if (waited.elapsed() > 20'000)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<ErrorBox*>(w)) w->close();
    });
    look.start(5);
    components::ShowFailureBoxOrWrite(
        message.toStdString(), [] { return std::string("Рублемер"); },
        [](const std::string&) noexcept { ADD_FAILURE() << "the box was not shown"; });
    return shown;
}

// The messages whose fit was tried on single screens, and long ones; the
// first two are short enough for the box's own label on any screen.
struct MessageToFit {
    const char* what;
    QString message;
    bool inTheLabel;
};

std::vector<MessageToFit> MessagesToFit() {
    std::vector<MessageToFit> messages;
    for (const auto& [what, inTheLabel] : std::vector<std::pair<const char*, bool>>{
             {"a short message", true},
             {"a message of a few lines", true},
             {"lines wrapped at their blanks", false},
             {"2,000 tabs", false},
             {"4 KB of printable and control characters", false},
             {"60 lines ended by U+2029", false},
             {"60 lines ended by U+2028", false},
             {"60 lines ended by CR", false},
             {"a word wider than any line of the box", false},
             {"100 KB with blanks", false},
             {"a megabyte of digits", false}})
        messages.push_back({what, Message(FieldText(what)), inTheLabel});
    return messages;
}

// On every screen there is (the tests run once on a single small screen and
// once on two screens of different sizes), whether the box has a window to
// open over or opens where the mouse pointer is, it opens on that window's
// screen, else on the pointer's, is laid out for it and lies there whole, OK
// button included.
TEST(ErrorBoxOnTheScreens, OpensWholeOnItsWindowsScreenOrElseThePointers) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    const auto messages = MessagesToFit();
    for (QScreen* screen : screens) {
        // The pointer on another screen than the window, where there is one.
        QScreen* elsewhere = screens.size() > 1 && screen == screens.front() ? screens.back() : screens.front();
        for (const bool overAWindow : {false, true}) {
            std::unique_ptr<QWidget> owner;
            if (overAWindow) {
                owner = std::make_unique<QWidget>();
                owner->setWindowTitle(QStringLiteral("Owner"));
                owner->resize(200, 100);
                owner->move(screen->availableGeometry().topLeft() + QPoint(20, 50));
                owner->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
                owner->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
                ASSERT_EQ(owner->screen(), screen);
                QCursor::setPos(elsewhere->geometry().center());
            } else {
                QCursor::setPos(screen->geometry().center());
            }
            const QRect available = screen->availableGeometry();
            for (const auto& [what, message, inTheLabel] : messages) {
                SCOPED_TRACE(std::string(what) + (overAWindow ? ", over a window on " : ", the pointer on ") +
                             screen->name().toStdString() + " " + Text(available));
                // The box gives the activation back when it closes.
                if (owner) {
                    ASSERT_TRUE(QTest::qWaitForWindowActive(owner.get()));
                }
                const Shown shown = ShowAsTheProgramDoes(message);
                ASSERT_TRUE(shown.seen) << "the box did not show";
                EXPECT_EQ(shown.screen, screen);
                // Laid out for that screen's width, a short one stays in the label.
                if (inTheLabel) {
                    EXPECT_FALSE(shown.inTextArea);
                }
                EXPECT_TRUE(available.contains(shown.frame)) << "the box at " << Text(shown.frame);
                EXPECT_TRUE(shown.okVisible);
                EXPECT_TRUE(available.contains(shown.ok)) << "its OK button at " << Text(shown.ok);
                if (owner) {
                    EXPECT_TRUE(owner->isEnabled()) << "the window is enabled again";
                }
            }
        }
    }
}

// The box reaches the label that shows its text by the object name that Qt
// gives it, for want of any other way; a Qt that renames it fails here.
TEST(ErrorBox, FindsTheLabelThatShowsTheMessageByItsNameInQt) {
    const QString message = Message(FieldText("a short message"));
    ErrorBox box(message, QStringLiteral("Рублемер"), kDesktop);
    QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr) << "QMessageBox's label is no longer named qt_msgbox_label";
    EXPECT_EQ(label->text(), message);
    for (const QLabel* other : box.findChildren<QLabel*>()) {
        if (other != label) {
            EXPECT_NE(other->text(), message) << "the message is in one label, the named one";
        }
    }
}

TEST(ErrorBox, AMessageThatFitsIsShownInTheBoxsLabel) {
    const QString message = Message(FieldText("a short message"));
    ErrorBox box(message, QStringLiteral("Рублемер"), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(box.TextArea(), nullptr);
    EXPECT_EQ(box.text(), message);
    EXPECT_EQ(box.Message(), message);
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
    EXPECT_EQ(box.buttons().size(), 1);
}

struct ScreenCase {
    const char* what;
    QRect available;
};

class ALongMessage : public ::testing::TestWithParam<ScreenCase> {};

const char* const kLongFieldTexts[] = {"100 KB with blanks", "a word of 20,000 digits", "a megabyte of digits"};

TEST_P(ALongMessage, IsShownWholeInATextAreaWithTheBoxAndItsOkButtonOnTheScreen) {
    const QRect available = GetParam().available;
    for (const char* what : kLongFieldTexts) {
        SCOPED_TRACE(what);
        const QString message = Message(FieldText(what));
        ErrorBox box(message, QStringLiteral("Рублемер"), available);
        // Decided once shown, where it is not plain from the length alone.
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        ASSERT_NE(box.TextArea(), nullptr);
        EXPECT_LE(box.frameGeometry().width(), available.width());
        EXPECT_LE(box.frameGeometry().height(), available.height());
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size())));
        MessageTextArea* area = box.TextArea();
        EXPECT_TRUE(area->isVisible());
        EXPECT_TRUE(area->isReadOnly());
        EXPECT_TRUE(box.rect().contains(QRect(area->mapTo(&box, QPoint(0, 0)), area->size())));
        // All of it can be selected and copied, exactly as it stands.
        area->selectAll();
        area->copy();
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(copied == message) << "copied " << copied.size() << " characters";
        EXPECT_EQ(box.Message(), message);
        box.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ALongMessage,
    ::testing::Values(ScreenCase{"Desktop", QRect(0, 0, 1280, 1000)}, ScreenCase{"Small", QRect(0, 0, 640, 450)},
                      ScreenCase{"Offset", QRect(100, 50, 700, 500)}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.what); });

TEST(MessageTextArea, BreaksAWordTooLongForALineAnywhereAndCopiesAPartExactly) {
    const QString message = Message(QString(10'000, QLatin1Char('5')) + QStringLiteral("\nsecond line"));
    MessageTextArea area(message);
    EXPECT_EQ(area.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A selection across the view's own cuts and the message's line break,
    // from the message's 5000th character (each cut before it takes a
    // position in the view).
    QTextCursor cursor = area.textCursor();
    cursor.setPosition(5000 + 5000 / MessageTextArea::kBlockLength);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    area.setTextCursor(cursor);
    area.copy();
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == message.mid(5000));
}

// The column of the leftmost ink in the widget as drawn, as a share of its
// height: an apostrophe is inked near the top, a full stop near the bottom.
double LeftmostInkHeight(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    const QRgb background = image.pixel(image.width() - 1, 0);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) return double(y) / image.height();
    return -1;
}

TEST(ErrorBox, LaysTheMessageOutLeftToRightWhateverItBeginsWith) {
    // Hebrew, Arabic, and a right-to-left mark as the field's first characters.
    for (const QString& field : {QStringLiteral("שלום"), QStringLiteral("مرحبا"), QStringLiteral("\u200F12")}) {
        const QString message = Message(field);
        ErrorBox box(message, QStringLiteral("Рублемер"), QRect(0, 0, 1280, 1024));
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QLabel* label = MessageLabel(box);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), message) << "the text is the message, nothing added";
        const double ink = LeftmostInkHeight(*label);
        EXPECT_GE(ink, 0);
        EXPECT_LT(ink, 0.5) << "the opening apostrophe comes first, not the closing full stop";
    }
    const QString longMessage = Message(QStringLiteral("שלום ") + WithBlanks(50'000));
    ErrorBox box(longMessage, QStringLiteral("Рублемер"), QRect(0, 0, 1280, 1024));
    ASSERT_NE(box.TextArea(), nullptr);
    for (QTextBlock block = box.TextArea()->document()->firstBlock(); block.isValid(); block = block.next())
        ASSERT_EQ(block.textDirection(), Qt::LeftToRight);
}

TEST(ErrorBox, CanBeMovedAndClosedButNeverMinimisedOrMaximised) {
    ErrorBox box(Message(QStringLiteral("abc")), QStringLiteral("Рублемер"), QRect(0, 0, 1280, 1024));
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Closing it is its OK.
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.close();
    EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Ok));
}

}  // namespace
