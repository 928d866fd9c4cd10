/*
 * Builds, shows and carries out the context menu of an edit field. ShowFieldMenu finds the place,
 * has BuildFieldMenu grey the entries by the field's present state and passes the choice to
 * RunFieldMenuCommand, which does the editing by messages to the field and hands only the two rate
 * requests back to the caller. The builder and the runner share the texts kept in Undone, by which
 * undoing and redoing are told apart.
 */
#include "official_rate/win32_rate_menu/win32_rate_menu.h"

#include <map>
#include <string>

namespace official_rate {
namespace {

// The extra character is for the terminator; the count really copied sets the final size.
std::wstring TextOf(HWND field) {
    std::wstring text(std::size_t(GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(field, text.data(), int(text.size()))));
    return text;
}

// An EDIT keeps one step of undoing, and undoing it again redoes it: the
// text right after an undo of this menu's tells whether nothing changed
// since, when "Повторить действие" redoes it.
std::map<HWND, std::wstring>& Undone() {
    // Keyed by the field's window. The next undo overwrites an entry and a redo removes it.
    static std::map<HWND, std::wstring> undone;
    return undone;
}

// If pasting made "12" into "123", an undo gives "12" and stores it, and redoing is offered while
// the text is "12". Typing a 4 makes it "124", which no longer matches, so undoing is offered
// again.
bool CanRedo(HWND field) {
    const auto found = Undone().find(field);
    return found != Undone().end() && found->second == TextOf(field) && SendMessageW(field, EM_CANUNDO, 0, 0);
}

void Add(HMENU menu, UINT id, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
}

}  // namespace

HMENU BuildFieldMenu(HWND field, bool rateEntries, bool requestRunning) {
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selection = end > start;
    const bool readOnly = (GetWindowLongW(field, GWL_STYLE) & ES_READONLY) != 0;
    // Undoing and redoing send the same EM_UNDO, so at most one of the two entries may be enabled.
    const bool canUndo = !readOnly && SendMessageW(field, EM_CANUNDO, 0, 0) && !CanRedo(field);
    const bool pasteable = !readOnly && IsClipboardFormatAvailable(CF_UNICODETEXT);
    const int length = GetWindowTextLengthW(field);
    HMENU menu = CreatePopupMenu();
    Add(menu, kMenuUndo, L"&Отменить действие\tCtrl+Z", canUndo);
    Add(menu, kMenuRedo, L"&Повторить действие\tCtrl+Y", !readOnly && CanRedo(field));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    Add(menu, kMenuCut, L"Вы&резать\tCtrl+X", selection && !readOnly);
    Add(menu, kMenuCopy, L"&Копировать\tCtrl+C", selection);
    Add(menu, kMenuPaste, L"Вст&авить\tCtrl+V", pasteable);
    Add(menu, kMenuDelete, L"&Удалить\tDel", selection && !readOnly);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Greyed for an empty field and where everything is selected already, as the command would
    // change nothing.
    Add(menu, kMenuSelectAll, L"Выделить &всё\tCtrl+A", length > 0 && !(start == 0 && int(end) == length));
    if (rateEntries) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        Add(menu, kMenuRateToday, L"Курс ЦБ РФ на &сегодня\tF5", !requestRunning);
        Add(menu, kMenuRateOfDay, L"Курс ЦБ РФ на &дату…", !requestRunning);
    }
    return menu;
}

FieldMenuCommand RunFieldMenuCommand(HWND field, UINT command) {
    switch (command) {
        case kMenuUndo:
            SendMessageW(field, EM_UNDO, 0, 0);
            // Read after the undo, since CanRedo compares with the text the undo has left.
            Undone()[field] = TextOf(field);
            break;
        case kMenuRedo:
            // The second undo takes back the first. With the entry gone, the menu offers undoing
            // again.
            SendMessageW(field, EM_UNDO, 0, 0);
            Undone().erase(field);
            break;
        case kMenuCut:
            SendMessageW(field, WM_CUT, 0, 0);
            break;
        case kMenuCopy:
            SendMessageW(field, WM_COPY, 0, 0);
            break;
        case kMenuPaste:
            SendMessageW(field, WM_PASTE, 0, 0);
            break;
        case kMenuDelete:
            SendMessageW(field, WM_CLEAR, 0, 0);
            break;
        case kMenuSelectAll:
            SendMessageW(field, EM_SETSEL, 0, -1);
            break;
        case kMenuRateToday:
            return FieldMenuCommand::kRateToday;
        case kMenuRateOfDay:
            return FieldMenuCommand::kRateOfDay;
        default:
            break;
    }
    return FieldMenuCommand::kNone;
}

FieldMenuCommand ShowFieldMenu(HWND field, POINT where, bool rateEntries, bool requestRunning) {
    // WM_CONTEXTMENU gives -1, -1 as the place when the menu is asked for by the keyboard.
    if (where.x == -1 && where.y == -1) {
        // From the keyboard: under the caret.
        POINT caret{};
        GetCaretPos(&caret);
        RECT bounds;
        GetClientRect(field, &bounds);
        where = {caret.x, bounds.bottom};
        ClientToScreen(field, &where);
    }
    SetFocus(field);
    HMENU menu = BuildFieldMenu(field, rateEntries, requestRunning);
    // TPM_RETURNCMD makes the call return the chosen identifier, not send WM_COMMAND to the
    // parent; it is 0 when the menu is dismissed.
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                                             where.x, where.y, 0, GetParent(field), nullptr));
    DestroyMenu(menu);
    return RunFieldMenuCommand(field, command);
}

}  // namespace official_rate
