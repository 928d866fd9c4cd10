// The floor for the start-up benchmark under Wine: the least a Win32
// program with the same kinds of controls, colours and geometry as Рублемер
// needs to start and paint: a window of the window colour 192, 220, 192 with
// two labels, two edits, two buttons, a result line and a picture drawn from
// memory. Its one resource is a manifest of the same kind as rublemer.exe's
// (startup_floor.rc.in); it decodes nothing.
#include <windows.h>

namespace {

constexpr COLORREF kWindowColour = RGB(192, 220, 192);
HBRUSH background;

void DrawPicture(HDC dc) {
    RECT frame{232, 24, 345, 113};
    HBRUSH brown = CreateSolidBrush(RGB(120, 90, 40));
    HBRUSH gold = CreateSolidBrush(RGB(200, 170, 60));
    FillRect(dc, &frame, brown);
    RECT coin{262, 44, 312, 94};
    FillRect(dc, &coin, gold);
    DeleteObject(brown);
    DeleteObject(gold);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        DrawPicture(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wparam), kWindowColour);
        return reinterpret_cast<LRESULT>(background);
    case WM_COMMAND:
        if (LOWORD(wparam) == 2) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

void Place(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int id, int left, int top,
           int width, int height, HFONT font) {
    HWND control = CreateWindowExW(kind[0] == L'E' ? WS_EX_CLIENTEDGE : 0, kind, text,
                                   WS_CHILD | WS_VISIBLE | style, left, top, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    background = CreateSolidBrush(kWindowColour);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.hbrBackground = background;
    window_class.lpszClassName = L"StartupFloor";
    RegisterClassW(&window_class);

    HWND window = CreateWindowExW(0, L"StartupFloor", L"startup_floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 385, 265, nullptr, nullptr, instance, nullptr);
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
    Place(window, L"STATIC", L"Курс", 0, 10, 32, 40, 24, 13, font);
    Place(window, L"STATIC", L"Цена", 0, 11, 32, 80, 26, 13, font);
    Place(window, L"STATIC", L"=", 0, 12, 80, 200, 6, 13, font);
    Place(window, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, 20, 64, 40, 121, 21, font);
    Place(window, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, 21, 64, 80, 121, 21, font);
    Place(window, L"BUTTON", L"Пересчет", WS_TABSTOP | BS_PUSHBUTTON, 1, 24, 136, 97, 33, font);
    Place(window, L"BUTTON", L"Завершить", WS_TABSTOP | BS_PUSHBUTTON, 2, 152, 136, 97, 33, font);
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
