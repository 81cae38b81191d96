/*
 * Reads two button layout numbers through the inherited ReadInt.
 */
#include "game/win32/app/skin_manager.h"

int CSkinManager::GetButtonTopOffset() const { return ReadInt("DLGBAR", "BTNTopOffset", 0); }

int CSkinManager::GetButtonInterval() const { return ReadInt("DLGBAR", "BTNInterval", 4); }
