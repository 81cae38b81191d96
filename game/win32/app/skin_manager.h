// The game's skin manager: the framework's, with the two readers of the dialog bar's button
// layout that this game's skins carry.
#pragma once

#include "framework/win32/skin/game_skin_manager.h"

class CSkinManager : public CGameSkinManager {
 public:
  CSkinManager() = default;
  ~CSkinManager() override = default;

  // DLGBAR / BTNTopOffset (default 0) and BTNInterval (default 4) of the chosen skin.
  int GetButtonTopOffset() const;
  int GetButtonInterval() const;
};
