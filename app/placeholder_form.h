#pragma once
// A stand-in for the program's main window until its window class lands:
// an empty window with the program's caption, place and size.

#include <QWidget>

namespace app {

class TPlaceholderForm : public QWidget {
public:
    TPlaceholderForm() {
        setWindowTitle(QStringLiteral("Рублемер"));
        setGeometry(414, 161, 427, 317);
    }
};

}  // namespace app

inline app::TPlaceholderForm* Form1 = nullptr;
