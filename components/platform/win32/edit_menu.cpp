/*
 * Builds an edit field's context menu, shows it and carries out the choice by sending messages to
 * the field. ShowEditMenu drives the rest: it builds the menu from the field's present state,
 * waits for a choice and passes its identifier to RunEditMenuCommand. Undo and redo share one map,
 * which RunEditMenuCommand writes and CanRedo reads the next time a menu is built.
 */
#include "components/platform/win32/edit_menu.h"

#include <map>
#include <string>

namespace components::platform::win32 {
namespace {

std::wstring TextOf(HWND field) {
    // One place more than the length, for the closing NUL that GetWindowTextW writes; the resize
    // to its returned count drops it again.
    std::wstring text(std::size_t(GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(field, text.data(), int(text.size()))));
    return text;
}

// An EDIT keeps one step of undoing, and undoing it again redoes it: the
// text right after an undo of this menu's tells whether nothing changed
// since, when "Повторить действие" redoes it.
std::map<HWND, std::wstring>& Undone() {
    static std::map<HWND, std::wstring> undone;
    return undone;
}

// If an undo leaves "ab", redo is offered while the text is still "ab"; once it reads "abx", the
// same EM_CANUNDO answer means a fresh undo.
bool CanRedo(HWND field) {
    const auto found = Undone().find(field);
    return found != Undone().end() && found->second == TextOf(field) && SendMessageW(field, EM_CANUNDO, 0, 0);
}

void Add(HMENU menu, UINT id, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
}

}  // namespace

HMENU BuildEditMenu(HWND field, std::span<const EditMenuEntry> added) {
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selection = end > start;
    const bool readOnly = (GetWindowLongW(field, GWL_STYLE) & ES_READONLY) != 0;
    // EM_CANUNDO is true for an undo and a redo alike, so CanRedo decides between them and the two
    // entries are never enabled together.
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
    // Grey when the field is empty or wholly selected: with 5 characters, a selection of 0 to 5
    // greys it, 1 to 5 does not.
    Add(menu, kMenuSelectAll, L"Выделить &всё\tCtrl+A", length > 0 && !(start == 0 && int(end) == length));
    if (!added.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The identifier carries the index: the third entry gets 102, which RunEditMenuCommand turns
    // back into 2.
    for (std::size_t i = 0; i < added.size(); ++i)
        Add(menu, kMenuFirstAdded + UINT(i), added[i].Text.c_str(), added[i].Enabled);
    return menu;
}

int RunEditMenuCommand(HWND field, UINT command) {
    switch (command) {
        case kMenuUndo:
            SendMessageW(field, EM_UNDO, 0, 0);
            // Taken after EM_UNDO, since CanRedo compares the field with the text the undo left.
            Undone()[field] = TextOf(field);
            break;
        case kMenuRedo:
            SendMessageW(field, EM_UNDO, 0, 0);
            // Were the entry kept, typing that happened to restore the recorded text would be
            // offered as a redo.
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
        default:
            if (command >= kMenuFirstAdded) return int(command - kMenuFirstAdded);
            break;
    }
    return -1;
}

int ShowEditMenu(HWND field, POINT where, std::span<const EditMenuEntry> added) {
    if (where.x == -1 && where.y == -1) {
        // From the keyboard: under the caret.
        POINT caret{};
        GetCaretPos(&caret);
        RECT bounds;
        GetClientRect(field, &bounds);
        where = {caret.x, bounds.bottom};
        // The caret and the client rectangle are in the field's coordinates, while TrackPopupMenu
        // takes the screen's.
        ClientToScreen(field, &where);
    }
    SetFocus(field);
    HMENU menu = BuildEditMenu(field, added);
    // TPM_RETURNCMD gives the choice back here instead of sending WM_COMMAND to the parent; a
    // dismissed menu gives 0, which ends as -1.
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                                             where.x, where.y, 0, GetParent(field), nullptr));
    DestroyMenu(menu);
    return RunEditMenuCommand(field, command);
}

}  // namespace components::platform::win32
