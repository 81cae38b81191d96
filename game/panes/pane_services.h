// What the game's panes ask of the game's application beyond the framework's CGameApp (which
// the application also is): the table state and the user's own cards on the table.
#pragma once

class CTableState;

class CGamePaneServices {
 public:
  // The table state (its round number, totals and score history).
  virtual CTableState& PaneTableState() = 0;
  // The cards of the user's own hand on the card board.
  virtual int OwnHandCount() = 0;

 protected:
  ~CGamePaneServices() = default;
};
