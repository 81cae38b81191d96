// Popups rise to the work area's bottom edge, stay, sink and delete themselves.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/message_pump.h"
#include "ui/slide_popup_dlg.h"
#include "tests/ui/ui_controls_ids.h"

namespace {

struct PopupLog {
  bool deleted = false;
  bool roseFully = false;
  CRect fullRect;
};

class ProbePopup : public CSlidePopupDlg {
 public:
  explicit ProbePopup(PopupLog* log) : m_log(log) {}
  ~ProbePopup() override { m_log->deleted = true; }
  // Slides down from within its own move number `moves`: mid-rise whatever the machine's load,
  // where a wait of wall time could let a late burst of steps finish the rise first.
  void SlideDownAtMove(int moves) { m_slideDownAt = moves; }

 protected:
  void OnRiseComplete() override {
    m_log->roseFully = true;
    GetWindowRect(&m_log->fullRect);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT result = CSlidePopupDlg::WindowProc(message, wParam, lParam);
    if (message == WM_MOVE && m_slideDownAt > 0 && ++m_moves == m_slideDownAt) SlideDown();
    return result;
  }

 private:
  PopupLog* m_log;
  int m_slideDownAt = 0;
  int m_moves = 0;
};

RECT WorkArea() {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

TEST(SlidePopupTest, RisesStaysSinksAndDeletesItself) {
  RECT work = WorkArea();
  PopupLog first, second;
  auto* a = new ProbePopup(&first);
  a->SetShowTime(0);
  a->SetTopColor(RGB(200, 220, 240));
  ASSERT_TRUE(a->Show(IDD_POPUP, nullptr, nullptr));
  EXPECT_EQ(CSlidePopupDlg::OpenCount(), 1);
  auto* b = new ProbePopup(&second);
  ASSERT_TRUE(b->Show(IDD_POPUP, nullptr, nullptr));
  EXPECT_EQ(CSlidePopupDlg::OpenCount(), 2);

  ASSERT_TRUE(PumpUntil([&] { return first.roseFully && second.roseFully; }, 5000));
  EXPECT_EQ(first.fullRect, CRect(work.right - 250, work.bottom - 120, work.right - 10, work.bottom));
  EXPECT_EQ(second.fullRect, CRect(work.right - 260, work.bottom - 120, work.right - 20, work.bottom))
      << "one opened meanwhile sits 10 pixels further left";

  EXPECT_TRUE(PumpUntil([&] { return first.deleted; }, 5000));
  b->SlideDown();  // cuts its 3 s short
  EXPECT_TRUE(PumpUntil([&] { return second.deleted; }, 3000));
  EXPECT_EQ(CSlidePopupDlg::OpenCount(), 0);
}

TEST(SlidePopupTest, SlideDownDuringTheRiseTurnsBackAtOnce) {
  PopupLog log;
  auto* popup = new ProbePopup(&log);
  popup->SetSize(200, 103);  // 21 steps of 5 px to rise
  popup->SlideDownAtMove(5);
  ASSERT_TRUE(popup->Show(IDD_POPUP, nullptr, nullptr));
  EXPECT_TRUE(PumpUntil([&] { return log.deleted; }, 3000));
  EXPECT_FALSE(log.roseFully);
  EXPECT_EQ(CSlidePopupDlg::OpenCount(), 0);
}

TEST(SlidePopupTest, APopupThatCannotBeCreatedIsDeleted) {
  PopupLog log;
  auto* popup = new ProbePopup(&log);
  EXPECT_FALSE(popup->Show(4242, nullptr, nullptr));
  EXPECT_TRUE(log.deleted);
  EXPECT_EQ(CSlidePopupDlg::OpenCount(), 0);
}
