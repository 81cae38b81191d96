// One look at the dialog with its controls, kept as an artifact: the flat button's hover
// colour and the list's bold row are checked at a few pixels.
#include <gtest/gtest.h>

#include "tests/ui/controls_dialog.h"
#include "tests/support/message_pump.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"

namespace {

constexpr DWORD kOwnId = 2;

// The player list's look: the user's own row in bold.
class BoldRowList : public CSkinListCtrl {
 public:
  CFont bold;

 protected:
  void OnCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
      case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; break;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        if (draw->nmcd.lItemlParam == static_cast<LPARAM>(kOwnId)) SelectObject(draw->nmcd.hdc, bold);
        *result = CDRF_NEWFONT;
        break;
      default: *result = CDRF_DODEFAULT;
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BoldRowList, CSkinListCtrl)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

class ScreenshotDialog : public CControlsDialog {
 public:
  BoldRowList boldList;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_LIST, boldList);
    CControlsDialog::DoDataExchange(dx);
  }
};

int DarkPixels(const ScreenImage& shot, const CRect& area) {
  int dark = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      std::uint32_t p = shot.At(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x70) ++dark;
    }
  }
  return dark;
}

}  // namespace

TEST(ControlsScreenshotTest, FlatButtonHoverColourAndBoldListRow) {
  ScreenshotDialog dialog;
  ASSERT_TRUE(dialog.Open(760, 100, true));
  const COLORREF hover = RGB(230, 40, 40);
  dialog.flat.SetColor(CSkinButton::kBackHover, hover);
  dialog.solid.SetColor(CSkinButton::kBackNormal, RGB(40, 120, 60));
  dialog.solid.SetColor(CSkinButton::kTextNormal, RGB(255, 255, 255));
  dialog.flat.SetTooltipText("开始游戏");

  LOGFONTA font{};
  dialog.boldList.GetFont()->GetLogFont(&font);
  font.lfWeight = FW_BOLD;
  dialog.boldList.bold.CreateFontIndirect(&font);
  dialog.boldList.SetColumnSpec("用户名|140|0|级别|60|0|积分|80|0|");
  dialog.boldList.RebuildColumns();
  for (int i = 0; i < 2; ++i) {
    dialog.boldList.InsertItem(i, "双扣高手");
    dialog.boldList.SetItemData(i, i == 0 ? kOwnId : 7);
  }
  dialog.waitBar.SetColors(0x1A462E, 0x429473);
  dialog.waitBar.Start(200);

  CRect flatRect;
  dialog.flat.GetWindowRect(&flatRect);
  PumpFor(300);
  CRect whole;
  dialog.GetWindowRect(&whole);
  auto local = [&](const CRect& screen) {
    CRect r = screen;
    r.OffsetRect(-whole.left, -whole.top);
    return r;
  };
  CRect flat = local(flatRect);
  const std::uint32_t hoverPixel = (230 << 16) | (40 << 8) | 40;

  // Hover (the real pointer is left alone, see the button tests), paint, and let the window's
  // drawing reach the screen without handling the pointer's leave message. Other test programs
  // share the window manager and may still disturb one attempt: a few are allowed.
  ScreenImage shot;
  for (int attempt = 0; attempt < 5; ++attempt) {
    dialog.flat.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(flatRect.Width() / 2, flatRect.Height() / 2));
    ASSERT_TRUE(dialog.flat.Hovering());
    dialog.flat.RedrawWindow();
    for (int i = 0; i < 5; ++i) {
      MSG unused;
      PeekMessageA(&unused, nullptr, WM_APP + 999, WM_APP + 999, PM_NOREMOVE);
      Sleep(20);
    }
    shot = CaptureScreen(whole);
    ASSERT_GT(shot.width, 0);
    if (shot.At(flat.left + 3, flat.top + 3) == hoverPixel) break;
    PumpFor(100);
  }
  EXPECT_TRUE(SavePng(shot, ArtifactPath("ui-controls-dialog.png")));
  EXPECT_EQ(shot.At(flat.left + 3, flat.top + 3), hoverPixel) << "hover background of the flat button";

  CRect row0, row1;
  ASSERT_TRUE(dialog.boldList.GetItemRect(0, &row0, LVIR_LABEL));
  ASSERT_TRUE(dialog.boldList.GetItemRect(1, &row1, LVIR_LABEL));
  dialog.boldList.ClientToScreen(&row0);
  dialog.boldList.ClientToScreen(&row1);
  int boldDark = DarkPixels(shot, local(row0));
  int plainDark = DarkPixels(shot, local(row1));
  EXPECT_GT(plainDark, 20) << "the normal row shows its text";
  EXPECT_GT(boldDark, plainDark * 11 / 10) << "the same text in bold has more ink";
  dialog.DestroyWindow();
}
