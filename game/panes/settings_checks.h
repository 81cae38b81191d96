// The settings dialog's four check boxes and the fields of the settings block they edit: the
// box shows 1 ticked, 0 clear, and OK writes 1 or 0 back. BankerColor, SortFlag and SortFlag1
// have no box and pass through.
#pragma once

#include "game/panes/game_settings_block.h"

struct SettingsCheck {
  int controlId;
  int GameSettings::*field;
};

inline constexpr SettingsCheck kSettingsChecks[] = {
    {1033, &GameSettings::SelectSame},      // "单击选中相同牌"
    {1032, &GameSettings::Silence},         // "打牌时保持安静"
    {1069, &GameSettings::SilenceForPass},  // "屏蔽放弃敲桌声"
    {1067, &GameSettings::RejectKanPaiAsk}, // "不接受看牌请求"
};

inline bool IsSettingChecked(const GameSettings& settings, const SettingsCheck& check) {
  return settings.*check.field != 0;
}
inline void SetSettingFromCheck(GameSettings& settings, const SettingsCheck& check, bool ticked) {
  settings.*check.field = ticked ? 1 : 0;
}
