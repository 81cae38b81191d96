// Where the build lays out the generated assets, and the names the program loads them by.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// "skins\" beside the programs, ending with a backslash.
std::string SkinsDir();
// The hall's folder of shared pictures (the build's hall\), ending with a backslash.
std::string HallDir();

// The skin library's picture and icon names, and the two skins' folders.
extern const std::vector<std::string> kSkinBitmapNames;
extern const std::vector<std::string> kSkinIconNames;
extern const std::vector<std::string> kSkinFolders;

// The card-type effect pictures of px.zip, in the order the card board reads them.
extern const std::vector<std::string> kEffectNames;
