/*
 * Gives the asset tests their folder paths, ending in a backslash so a file name can follow
 * directly, and the name lists their loops walk.
 */
#include "tests/assets/asset_paths.h"

#include "base/program_folder.h"

std::string SkinsDir() { return ProgramFolder() + "skins\\"; }

std::string HallDir() {
  // "C:/x/hall" comes out as "C:\x\hall\".
  std::string folder = TRUD_HALL_DIR;
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder + "\\";
}

// The picture table in skin_assets_test.cpp must have as many rows as this list.
const std::vector<std::string> kSkinBitmapNames = {
    "wait",  "waitming", "HengZhuang", "HengXian",      "ShuZhuang",     "ShuXian",   "base1",      "base2",
    "base3", "SplitterVerBK", "SplitterHorBK", "OperateBK", "CornerRightTop", "TableCloth", "tuoguan", "Ready"};
const std::vector<std::string> kSkinIconNames = {"arrow_left.ico", "arrow_right.ico", "count.ico", "Count1.ico",
                                                 "Count2.ico",     "Count3.ico",      "bomb.ico",  "lun.ico"};
const std::vector<std::string> kSkinFolders = {"skin1", "skin2"};
const std::vector<std::string> kEffectNames = {"px_l2.bmp", "px_l3.bmp", "px_3d2.bmp", "px_sz.bmp", "px_z.bmp"};
