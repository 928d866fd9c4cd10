#pragma once
// The context menu of the window's fields on Windows, as the Debian program
// has it: the standard entries "Отменить действие", "Повторить действие",
// "Вырезать", "Копировать", "Вставить", "Удалить", "Выделить всё", carried
// out here on the EDIT control, and for Курс "Курс ЦБ РФ на сегодня" and
// "Курс ЦБ РФ на дату…" after them (disabled while a request runs), which
// the window carries out. The window opens it on WM_CONTEXTMENU, which an
// EDIT sends for the right button, Shift+F10 and the menu key.

#include <windows.h>

#include <string>

namespace official_rate {

enum class FieldMenuCommand { kNone, kRateToday, kRateOfDay };

// The menu's command identifiers.
enum : UINT {
    kMenuUndo = 1, kMenuRedo, kMenuCut, kMenuCopy, kMenuPaste, kMenuDelete, kMenuSelectAll,
    kMenuRateToday, kMenuRateOfDay,
};

// The menu for `field` as it stands: its entries enabled as the field's
// state allows. The caller destroys it.
HMENU BuildFieldMenu(HWND field, bool rateEntries, bool requestRunning);

// Carries out a standard entry on the field; the rate's entries are the
// caller's, given back.
FieldMenuCommand RunFieldMenuCommand(HWND field, UINT command);

// Shows the menu at `where` (screen coordinates of WM_CONTEXTMENU; (-1, -1)
// from the keyboard, when it opens under the field's caret) and carries out
// the choice.
FieldMenuCommand ShowFieldMenu(HWND field, POINT where, bool rateEntries, bool requestRunning);

}  // namespace official_rate
