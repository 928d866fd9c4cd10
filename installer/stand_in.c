/* A stand-in for rublemer.exe while the Windows build has no program yet:
 * a window titled "Рублемер" that says so, so that the installer can be
 * built and tested. It ends with 0 when closed. */
#include <windows.h>

static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show) {
  (void)previous;
  (void)line;
  WNDCLASSW description = {0};
  description.lpfnWndProc = Procedure;
  description.hInstance = instance;
  description.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
  description.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  description.lpszClassName = L"RublemerStandIn";
  if (!RegisterClassW(&description)) return 1;
  HWND window = CreateWindowExW(0, L"RublemerStandIn", L"\u0420\u0443\u0431\u043b\u0435\u043c\u0435\u0440",
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320, 120, NULL, NULL, instance, NULL);
  if (!window) return 1;
  CreateWindowExW(0, L"STATIC", L"The Windows program is not built yet.", WS_CHILD | WS_VISIBLE, 10, 10, 280, 40,
                  window, NULL, instance, NULL);
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return (int)message.wParam;
}
