// The skin menu under Xvfb: its items, ticks and separator as the popup shows them, where it
// opens, and the command that the user's choice returns.
#include "framework/win32/skin/game_skin_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/skin_test_tree.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_paths.h"
#include "ui/bitmap_menu.h"

namespace {

constexpr UINT kMenuGetHandle = 0x01E1;  // MN_GETHMENU

// One menu entry as read back from the open popup, or as a test expects it.
struct ShownItem {
  std::string text;  // empty for a separator
  UINT id;
  bool checked;
  bool separator;
  bool ownerDrawn;
};

// Leaves ownerDrawn out, so a list comparison says nothing about it; a test that cares checks that
// field separately.
bool operator==(const ShownItem& a, const ShownItem& b) {
  return a.text == b.text && a.id == b.id && a.checked == b.checked && a.separator == b.separator;
}

std::ostream& operator<<(std::ostream& out, const ShownItem& item) {
  return out << (item.separator ? "----" : item.text) << " " << item.id << (item.checked ? " ticked" : "");
}

// Brings menu text into the ANSI code page, where it can be compared with the narrow literals of
// the tests.
std::string Narrow(const std::wstring& text) {
  char buffer[512] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
  return buffer;
}

// Owns the popup; once it is up, notes what it shows and then presses the keys it is given.
class MenuOwner : public CWnd {
 public:
  std::vector<ShownItem> items;
  RECT menuRect{};
  std::vector<WPARAM> keys;  // pressed while the menu is up
  std::string screenshot;    // artifact name, when one is wanted

  // Must run before another menu is shown. With m_noted still set, OnEnterIdle would return early,
  // press no keys and leave the menu to the timer.
  void Reset() {
    m_noted = false;
    items.clear();
  }

 protected:
  // The system sends this message to the owner while the open menu waits for input, and it can
  // come repeatedly. Only the first one for a menu is used, otherwise the keys would be pressed
  // again.
  LRESULT OnEnterIdle(WPARAM reason, LPARAM window) {
    if (reason != MSGF_MENU || m_noted) return 0;
    m_noted = true;
    HWND menuWindow = reinterpret_cast<HWND>(window);
    // The message brings the popup's window, not its menu, so the window is asked for the handle.
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(menuWindow, kMenuGetHandle, 0, 0));
    ::GetWindowRect(menuWindow, &menuRect);
    // Finds the menu object already attached to the handle, or null. The items are owner-drawn, so
    // their text is taken from that object; without it the texts stay empty.
    auto* owner = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(menu));
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      ShownItem item{};
      item.id = ::GetMenuItemID(menu, i);
      item.checked = (state & MF_CHECKED) != 0;
      item.separator = (state & MF_SEPARATOR) != 0;
      item.ownerDrawn = (state & MF_OWNERDRAW) != 0;
      if (owner && !item.separator && static_cast<size_t>(i) < owner->Items().size())
        item.text = Narrow(owner->Items()[static_cast<size_t>(i)]->text);
      // Gives separators a fixed id, so that an expected list can name it.
      if (item.separator) item.id = 0;
      items.push_back(item);
    }
    // The popup is made to paint at once, because the capture takes what is on the screen at that
    // moment.
    if (!screenshot.empty()) {
      ::RedrawWindow(menuWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      SavePng(CaptureScreen(menuRect), ArtifactPath(screenshot));
    }
    // Posted, not sent: the menu's own message loop takes the keys from the queue after this
    // handler has returned.
    for (WPARAM key : keys) ::PostMessageA(m_hWnd, WM_KEYDOWN, key, 1);
    // Without keys the menu is closed from here, and Show returns 0.
    if (keys.empty()) EndMenu();
    return 0;
  }
  void OnTimer(UINT_PTR) { EndMenu(); }  // never left hanging
  DECLARE_MESSAGE_MAP()

 private:
  bool m_noted = false;
};

// ON_MESSAGE passes the raw wParam and lParam, as OnEnterIdle expects them.
BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
  ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class SkinMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    m_manager.SetProgramPaths(m_tree.ExeDir().c_str(), m_tree.GameIni().c_str());
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 20, 20, 120, 60, nullptr, nullptr));
  }
  void TearDown() override {
    m_owner.DestroyWindow();
    m_manager.UnloadSkin();
  }

  // Returns once the menu has closed, with the chosen command or 0. What the popup showed is then
  // in m_owner.
  UINT Show(const std::vector<WPARAM>& keys, const std::string& screenshot = "") {
    m_owner.Reset();
    m_owner.keys = keys;
    m_owner.screenshot = screenshot;
    // Closes a menu that is still open after four seconds, so that a lost key ends in a failed
    // check and not in a hanging test.
    m_owner.SetTimer(1, 4000, nullptr);
    const UINT chosen = m_manager.ShowSkinMenu(kX, kY, &m_owner);
    m_owner.KillTimer(1);
    return chosen;
  }

  // The right edge of the menu, which therefore extends to the left of 420; kY is its top.
  static constexpr int kX = 420;
  static constexpr int kY = 120;
  SkinTestTree m_tree;
  CGameSkinManager m_manager;
  MenuOwner m_owner;
};

TEST_F(SkinMenuTest, WithoutSkinsOnlyMoreSkinsIsOffered) {
  // The first Down selects the first item, here the only one, and Enter chooses it.
  EXPECT_EQ(Show({VK_DOWN, VK_RETURN}), kSkinMenuMoreSkins);
  EXPECT_EQ(m_owner.items, (std::vector<ShownItem>{{"更多皮肤...", kSkinMenuMoreSkins, false, false, true}}))
      << "no separator without skins";
}

TEST_F(SkinMenuTest, TheSkinsTheirTickAndTheChosenCommand) {
  const std::string green = m_tree.AddSkin("skin1", {"[SKIN]", "Name=经典绿"});
  const std::string blue = m_tree.AddSkin("skin2", {"[SKIN]", "Name=深海蓝"});
  m_tree.AddSkin("plain");  // no name: the default name
  m_tree.WriteGameIni({"[SKIN]", "Path=" + blue});
  ASSERT_TRUE(m_manager.LoadSkin());
  ASSERT_EQ(m_manager.GetSkinCount(), 3);

  std::vector<ShownItem> expected;
  int current = -1;
  // Expected items follow the manager's list, so the test does not depend on the order in which
  // folders are found. The command is the first skin's id plus the list index.
  for (int i = 0; i < 3; ++i) {
    const std::string path = m_manager.GetListedSkin(i).str();
    const std::string name = path == green ? "经典绿" : path == blue ? "深海蓝" : "方案";
    if (path == blue) current = i;
    expected.push_back({name, kSkinMenuFirstSkin + i, path == blue, false, true});
  }
  expected.push_back({"", 0, false, true, true});
  expected.push_back({"更多皮肤...", kSkinMenuMoreSkins, false, false, true});

  // The ticked skin is chosen with the keyboard: down to its item, then Enter.
  std::vector<WPARAM> keys(static_cast<size_t>(current) + 1, VK_DOWN);
  // With the current skin at index 1 the keys are Down, Down, Enter, since the first Down lands on
  // index 0.
  keys.push_back(VK_RETURN);
  EXPECT_EQ(Show(keys, "skin_menu.png"), kSkinMenuFirstSkin + static_cast<UINT>(current));
  EXPECT_EQ(m_owner.items, expected);
  // Checked here because the comparison above ignores this field. It includes the separator.
  for (const ShownItem& item : m_owner.items) EXPECT_TRUE(item.ownerDrawn) << item;

  // Right-aligned at x, its top at y.
  EXPECT_NEAR(m_owner.menuRect.right, kX, 1);
  EXPECT_EQ(m_owner.menuRect.top, kY);
}

TEST_F(SkinMenuTest, ClosingTheMenuChoosesNothing) {
  m_tree.AddSkin("skin1");
  ASSERT_TRUE(m_manager.LoadSkin());
  EXPECT_EQ(Show({VK_ESCAPE}), 0u);
  // One skin, the separator and the entry for more skins.
  ASSERT_EQ(m_owner.items.size(), 3u);
  EXPECT_TRUE(m_owner.items[0].checked);
  // A second menu on the same owner window, this time closed by EndMenu instead of a key.
  EXPECT_EQ(Show({}), 0u) << "ended without a choice";
}

TEST_F(SkinMenuTest, WithoutAnOwnerTheMenuNeedsAMainWindow) {
  m_tree.AddSkin("skin1");
  ASSERT_TRUE(m_manager.LoadSkin());
  // The fixture's own window is open here as well, but it is not passed and must not be used in
  // place of an owner.
  EXPECT_EQ(m_manager.ShowSkinMenu(kX, kY, nullptr), 0u) << "no window to report to: no menu";
}

}  // namespace
