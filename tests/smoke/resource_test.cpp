// Resources as the client uses them: GBK texts from its own resource script, and bitmaps from a
// resource-only DLL loaded as a data file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/smoke/smoke_ids.h"

namespace {
// A lambda would be cdecl; window and dialog procedures must be stdcall on i686.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}  // namespace

TEST(Resources, DialogTemplateCarriesGbkTexts) {
  HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SMOKE), nullptr,
                                QuietDialogProc, 0);
  ASSERT_NE(dlg, nullptr) << GetLastError();
  char text[64] = {};
  GetWindowTextA(dlg, text, sizeof text);
  EXPECT_EQ(std::string(text), "游戏设置");
  GetDlgItemTextA(dlg, IDC_SMOKE_LABEL, text, sizeof text);
  EXPECT_EQ(std::string(text), "出牌时间");
  DestroyWindow(dlg);

  ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_SMOKE, text, sizeof text), 0);
  EXPECT_EQ(std::string(text), "平局");
}

TEST(Resources, BitmapFromDataFileDll) {
  HMODULE dll = LoadLibraryExA("smoke_res.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(dll, nullptr) << GetLastError();
  HBITMAP bmp = static_cast<HBITMAP>(
      LoadImageA(dll, MAKEINTRESOURCEA(IDB_SMOKE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(bmp, nullptr) << GetLastError();
  BITMAP info{};
  ASSERT_NE(GetObjectA(bmp, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 24);
  EXPECT_EQ(info.bmHeight, 16);

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));    // top-left quarter
  EXPECT_EQ(GetPixel(dc, 23, 15), RGB(0, 0, 255));  // the rest
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);
  FreeLibrary(dll);
}
