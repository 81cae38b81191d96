// The settings dialog: four of the game's settings switched on and off on a copy of the
// settings block, which the caller takes back only when the player confirms with OK.
#pragma once

#include "game/panes/game_settings_block.h"
#include "platform/classlib/classlib.h"

class CSettingsDialog : public CDialog {
 public:
  explicit CSettingsDialog(CWnd* parent = nullptr);

  // The copy the dialog edits: the caller fills it before DoModal and reads it after IDOK.
  GameSettings m_settings{};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// Runs the dialog on a copy of the settings; only OK copies the edited block back (TRUE).
BOOL EditGameSettings(GameSettings& settings, CWnd* parent);
