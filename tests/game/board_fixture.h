// A table for the card board and the seat painter without the table view: a back buffer in a
// memory bitmap, the layout cells of the table's template placed for a client size the way the
// layout dialog places them, a table state, and a record of what the board asked of its view
// (sounds, timers, requests, calls).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/win32/board/board_host.h"
#include "game/win32/board/card_board.h"
#include "game/win32/board/seat_painter.h"
#include "game/model/table_state.h"
#include "tests/support/screen_capture.h"

// The client sizes of the table view on a 1024 x 768 and on an 800 x 600 screen (13/18 of the
// width, 20 px more on the small screen; the height what the frame leaves).
struct ViewSize {
  int width;
  int height;
  bool small;
  const char* name;
};
inline constexpr ViewSize kLargeView{739, 700, false, "1024x768"};
inline constexpr ViewSize kSmallView{597, 540, true, "800x600"};

inline constexpr COLORREF kTableGreen = RGB(0, 0x40, 0);

// The table's layout template: cell rectangles in dialog units, placed at 2 px a unit and moved
// by their anchors for the client size, the strip widths fitted as the table view fits them.
class TableCells {
 public:
  void Layout(int width, int height, const CCardBoard* board);
  bool Get(const std::string& name, CRect& rect) const;

 private:
  std::map<std::string, CRect> m_cells;
};

class TestTable : public CBoardHost, public CDrawContext {
 public:
  explicit TestTable(const ViewSize& size, int ownChair = 2, BOOL watching = FALSE);
  ~TestTable() override;

  CCardBoard& Board() { return *m_board; }
  CSeatPainter& Painter() { return *m_painter; }
  CTableState& State() { return m_state; }
  const TableCells& Cells() const { return m_cells; }
  const ViewSize& Size() const { return m_size; }

  // The table view's full drawing into the back buffer: background, plates, board, clock.
  void FullRepaint();
  // Runs the layout of the cells again (on the board's strips).
  void Relayout() { m_cells.Layout(m_size.width, m_size.height, m_board.get()); }
  ScreenImage Pixels() const;
  COLORREF Pixel(int x, int y) const { return ::GetPixel(m_buffer.GetSafeHdc(), x, y) & 0xFFFFFF; }

  // --- what the board and painter asked ---
  std::vector<std::pair<UINT, UINT>> sounds;
  std::vector<DWORD> pauses;
  std::vector<std::pair<UINT, UINT>> timersStarted;
  std::vector<UINT> timersStopped;
  std::vector<std::string> calls;  // the view operations, by name
  std::vector<std::string> errors;
  std::vector<CRect> presented;
  struct ShownHand {
    int chair;
    int count;
    std::vector<int> cards;
  };
  std::vector<ShownHand> shownHands;
  int dealOks = 0;
  PlayToBeat comparison;
  int count(const std::string& call) const;

  // --- settings of the table ---
  DWORD roomOptions = 0;
  int sortFlag = 0;
  std::string skinIni;
  std::map<int, std::pair<DWORD, std::string>> seatUsers;  // by chair
  int ownChair;
  BOOL watching;

  // CDrawContext
  int OwnChair() const override { return ownChair; }
  bool HasTableView() const override { return true; }
  int ClientWidth() const override { return m_size.width; }
  int ClientHeight() const override { return m_size.height; }
  bool IsSmallScreen() const override { return m_size.small; }

  // CBoardHost
  CTableState& TableState() override { return m_state; }
  BOOL IsWatching() const override { return watching; }
  DWORD RoomOptions() const override { return roomOptions; }
  CString SkinIniPath() const override { return CString(skinIni); }
  int SortFlag() const override { return sortFlag; }
  BOOL GetSeatUser(int chair, DWORD& userId, CString& name) const override;
  void PlayGameSound(UINT id, UINT flags) override { sounds.emplace_back(id, flags); }
  void Pause(DWORD milliseconds) override { pauses.push_back(milliseconds); }
  BOOL SendDealOk() override {
    ++dealOks;
    return TRUE;
  }
  void ShowError(const char* text) override { errors.emplace_back(text ? text : ""); }
  BOOL GetCellRect(const char* name, CRect& rect) const override;
  CDC* BackBuffer() override { return &m_buffer; }
  void Present(const CRect& rect) override { presented.push_back(rect); }
  void RedrawRegion(const CRect& rect, int hiddenThrownSeat) override;
  void DrawBackground(CDC* dc, const CRect& rect) override { dc->FillSolidRect(&rect, kTableGreen); }
  UINT StartViewTimer(UINT id, UINT milliseconds) override {
    timersStarted.emplace_back(id, milliseconds);
    return id;
  }
  void StopViewTimer(UINT id) override { timersStopped.push_back(id); }
  void StartTurnClock() override { calls.push_back("StartTurnClock"); }
  void LayoutTableCells() override;
  void ShowHandButtons(BOOL show) override { calls.push_back(show ? "ShowHandButtons" : "HideHandButtons"); }
  void ResetWaitState() override { calls.push_back("ResetWaitState"); }
  void StartStatusPoll(UINT milliseconds) override { calls.push_back("StartStatusPoll " + std::to_string(milliseconds)); }
  void SetPlayComparison(const PlayToBeat& values) override { comparison = values; }
  PlayToBeat GetPlayComparison() const override { return comparison; }
  void UpdateTablePointsBox() override { calls.push_back("UpdateTablePointsBox"); }
  void ShowTeamSigns() override;
  void ShowPanel() override { calls.push_back("ShowPanel"); }
  void OnGameEventShowHand(int chair, int count, const int* cards) override;
  CCardBoard& CardBoard() override { return *m_board; }
  CSeatPainter& SeatPainter() override { return *m_painter; }

 private:
  void Draw(CDC* dc, const CRect* clip, int hiddenThrownSeat);

  ViewSize m_size;
  CTableState m_state;
  TableCells m_cells;
  CDC m_buffer;
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  std::unique_ptr<CCardBoard> m_board;
  std::unique_ptr<CSeatPainter> m_painter;
};

// The hall's shared ini pointing the hall's folder at a folder holding the card-picture library
// (the build's own by default), for as long as it lives.
class HallFolder {
 public:
  explicit HallFolder(const std::string& libraryFolder = std::string());
  ~HallFolder();
  const std::string& Folder() const { return m_folder; }

 private:
  std::string m_iniFolder;
  std::string m_folder;
};

// The folder of the running test program, with its trailing backslash.
std::string ProgramFolder();

// The pictures of the card-picture library, read back for comparing.
class LibraryPictures {
 public:
  LibraryPictures();
  ~LibraryPictures();
  // 0x00RRGGBB pixels of the picture of that id, top row first (empty when missing).
  const ScreenImage& Picture(int id);
  // The pixel a card of that style and code shows at (dx, dy) of its picture; -1 where the mask
  // leaves it transparent.
  long long CardPixel(int style, int code, bool faceUp, int dx, int dy);

 private:
  HMODULE m_library;
  std::map<int, ScreenImage> m_pictures;
};

// Codes of cards, faces counted 1 (the 3) to 13 (the 2).
inline int Card(int deck, int suit, int face) { return deck * 100 + suit * 13 + face - 1; }

// A table record for a round at its start: the own hand, the cards each chair got, who deals.
void FillRoundStart(TableInfo& info, const std::vector<int>& ownHand, int dealStartChair, int ownChair);
