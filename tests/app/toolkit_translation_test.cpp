// Qt's own texts in the program's language: the fields' context menu reads
// Russian whatever the environment's language (the test runs under
// ru_RU.UTF-8 and en_US.UTF-8), because start-up installs Debian's
// translation before the main window is created; without the translation
// the texts stay Qt's English ones and nothing fails.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/qt_widgets.h"
#include "app/program.h"
#include "app/qt/toolkit_translation.h"
#include "tests/support/menu_texts.h"

namespace {

int argc = 1;
char programName[] = "toolkit_translation_tests";
char* argv[] = {programName, nullptr};

// The texts of a line edit's standard context menu.
std::vector<std::string> ContextMenuTexts() {
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    return test::MenuTexts(*menu);
}

std::vector<std::string> menuInMainWindow;

// A main window that reads the context menu as it is built, then closes.
class MenuReadingForm : public components::TForm {
public:
    MenuReadingForm() {
        menuInMainWindow = ContextMenuTexts();
        QTimer::singleShot(0, W(*this), [this] { Close(); });
    }
};
MenuReadingForm* menuReadingForm = nullptr;

TEST(ToolkitTexts, TheFieldsContextMenuIsRussianFromTheMainWindowOn) {
    ASSERT_EQ(app::RunProgram(argc, argv, menuReadingForm), 0);
    const std::vector<std::string> russian = {
        "Отменить действие", "Повторить действие", "Вырезать", "Копировать",
        "Вставить",          "Удалить",            "Выделить всё"};
    EXPECT_EQ(menuInMainWindow, russian);
}

TEST(ToolkitTexts, WithoutTheTranslationTheyStayEnglish) {
    QApplication application(argc, argv);
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(app::InstallToolkitTranslation(empty.path()));
    const std::vector<std::string> english = {"Undo", "Redo",   "Cut",       "Copy",
                                              "Paste", "Delete", "Select All"};
    EXPECT_EQ(ContextMenuTexts(), english);
}

}  // namespace
