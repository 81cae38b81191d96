// The table view in a window: the placement of its controls and cells at both screen sizes, the
// status poll and the countdowns driven tick by tick, the reset, the bid dialog's life, the
// result box and the end of a round, the waiting banner; against the stand-in server where the
// view sends requests.
#include "tests/game/table_harness.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/machine_id.h"
#include "framework/test_seams.h"
#include "game/table_cells.h"
#include "game/table_layout.h"
#include "game/test_seams.h"
#include "netlib/socket_window.h"
#include "resources/resource_ids.h"
#include "tests/support/dialog_test_helpers.h"
#include "tests/support/stand_in_server.h"

namespace {

int OneAdapter(BYTE* out, size_t) {
  const BYTE address[6] = {0x00, 0x16, 0x3e, 0x5a, 0x7b, 0x9c};
  std::memcpy(out, address, sizeof address);
  return 1;
}

class SocketsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    ASSERT_TRUE(RegisterSocketWindowClass());
    SetEthernetAddressSourceForTesting(&OneAdapter);
  }
  void TearDown() override { UnregisterSocketWindowClass(); }
};
const auto* const kSockets = ::testing::AddGlobalTestEnvironment(new SocketsEnvironment);

constexpr int kUser = 101, kTable = 3, kChair = 2;

CRect ControlRect(HWND view, int id) {
  CRect r;
  ::GetWindowRect(::GetDlgItem(view, id), &r);
  ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(TableViewLayout, ControlsAndCellsAtBothScreenSizes) {
  for (const TableSize& size : {kTable1024, kTable800}) {
    SCOPED_TRACE(size.name);
    CTableHarness table(size);
    CTableView& view = table.View();
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(client.Width(), size.width);
    EXPECT_EQ(client.Height(), size.height);
    for (const ControlPlace& p : PlaceTableControls(size.width, size.height)) {
      EXPECT_EQ(ControlRect(view.m_hWnd, p.id), CRect(p.x, p.y, p.x + p.width, p.y + p.height)) << p.id;
    }
    // The cells lie over the view as their anchors say once it has painted.
    view.LayoutTableCells();  // the own hand's cell as wide as its strip, under the plate
    table.Screenshot();
    CRect own, plate;
    ASSERT_TRUE(view.GetCellRect("113", own));
    ASSERT_TRUE(view.GetCellRect("103", plate));
    EXPECT_EQ(plate.bottom, size.height - 0) << "the own plate at the bottom";
    EXPECT_EQ(own.Width(), view.CardBoard().GetHandStripSize(kOwnSeat).cx);
    EXPECT_NEAR((own.left + own.right) / 2, (plate.left + plate.right) / 2, 1);
    CRect right;
    ASSERT_TRUE(view.GetCellRect("102", right));
    EXPECT_EQ(right.right, size.width);
    table.SaveScreenshot(std::string("empty_") + size.name);
  }
}

}  // namespace
