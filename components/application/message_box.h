#pragma once
// The program's modal message box: stop icon, one OK button, modal for the
// whole program. While it is open every other visible and enabled window
// of the program is disabled; afterwards they are enabled again and the
// window that was active is active again, with the focus where it was.

#include <QString>

namespace components {

void ShowErrorBox(const QString& text, const QString& caption);

}  // namespace components
