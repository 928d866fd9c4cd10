/* Reads a shortcut back through the Shell, as the Start menu reads it:
 *   shortcut_probe.exe LINK.lnk
 * prints, in UTF-8, one line each: target=, arguments=, directory=, icon=
 * (path,index) and description=; exit code 1 when the link does not load. */
#define COBJMACROS
#include <windows.h>
#include <shlobj.h>
#include <stdio.h>

static void print(const char *name, const wchar_t *text) {
  char utf8[4 * MAX_PATH + 1];
  if (!WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL)) utf8[0] = 0;
  printf("%s=%s\n", name, utf8);
}

int wmain(int argc, wchar_t **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: shortcut_probe LINK.lnk\n");
    return 2;
  }
  IShellLinkW *link = NULL;
  IPersistFile *file = NULL;
  wchar_t text[INFOTIPSIZE];
  int index = 0;
  if (FAILED(CoInitialize(NULL)) ||
      FAILED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW,
                              (void **)&link)) ||
      FAILED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void **)&file)) ||
      FAILED(IPersistFile_Load(file, argv[1], STGM_READ))) {
    fprintf(stderr, "shortcut_probe: the shortcut does not load\n");
    return 1;
  }
  /* The target as the Shell opens it: from the link's item list, whose
     names are Unicode (the link's path of the target may be in the ANSI
     code page alone). */
  LPITEMIDLIST items = NULL;
  text[0] = 0;
  if (SUCCEEDED(IShellLinkW_GetIDList(link, &items)) && items) {
    SHGetPathFromIDListW(items, text);
    CoTaskMemFree(items);
  }
  print("target", text);
  text[0] = 0;
  IShellLinkW_GetArguments(link, text, INFOTIPSIZE);
  print("arguments", text);
  text[0] = 0;
  IShellLinkW_GetWorkingDirectory(link, text, MAX_PATH);
  print("directory", text);
  text[0] = 0;
  IShellLinkW_GetIconLocation(link, text, MAX_PATH, &index);
  wchar_t icon[MAX_PATH + 16];
  swprintf(icon, MAX_PATH + 16, L"%ls,%d", text, index);
  print("icon", icon);
  text[0] = 0;
  IShellLinkW_GetDescription(link, text, INFOTIPSIZE);
  print("description", text);
  return 0;
}
