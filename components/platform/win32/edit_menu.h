#pragma once
// The context menu of an edit on Windows, with the Debian program's texts:
// the standard entries "Отменить действие", "Повторить действие",
// "Вырезать", "Копировать", "Вставить", "Удалить", "Выделить всё", carried
// out here on the EDIT control, then the entries the window added
// (EditAddMenuEntry), which the window carries out. The edit opens it on
// WM_CONTEXTMENU, which it gets for the right button, Shift+F10 and the
// menu key.

#include <windows.h>

#include <span>
#include <string>

namespace components::platform::win32 {

// An entry the window added: its text as the menu shows it (a mnemonic
// marked with "&", its key after a tab).
struct EditMenuEntry {
    std::wstring Text;
    bool Enabled = true;
};

// The menu's command identifiers: the standard entries', then one for
// each added entry from kMenuFirstAdded on.
enum : UINT {
    kMenuUndo = 1, kMenuRedo, kMenuCut, kMenuCopy, kMenuPaste, kMenuDelete, kMenuSelectAll,
    kMenuFirstAdded = 100,
};

// The menu for `field` as it stands: its entries enabled as the field's
// state allows, the added ones after a separator. The caller destroys it.
HMENU BuildEditMenu(HWND field, std::span<const EditMenuEntry> added);

// Carries out a standard entry on the field; an added entry's index is
// given back, else -1.
int RunEditMenuCommand(HWND field, UINT command);

// Shows the menu at `where` (screen coordinates of WM_CONTEXTMENU; (-1, -1)
// from the keyboard, when it opens under the field's caret), carries out a
// standard choice and gives back an added entry's index, else -1.
int ShowEditMenu(HWND field, POINT where, std::span<const EditMenuEntry> added);

}  // namespace components::platform::win32
