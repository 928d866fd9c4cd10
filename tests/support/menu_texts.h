#pragma once
// The texts of a menu as a user reads them: without their mnemonic marks
// and shortcuts, separators left out.

#include <QAction>
#include <QMenu>
#include <QString>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string> MenuTexts(const QMenu& menu) {
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        text.remove(QLatin1Char('&'));
        texts.push_back(text.toStdString());
    }
    return texts;
}

}  // namespace test
