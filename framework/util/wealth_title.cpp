/*
 * Turns an amount of silver into a title by walking down a table of thresholds.
 */
#include "framework/util/wealth_title.h"

namespace {
// Highest first: the title of the first row whose threshold the amount reaches.
struct WealthRow {
  int threshold;
  const char* title;
};
// The rows must stay in descending order, because the search stops at the first match: 250 passes
// 400 and stops at 200.
constexpr WealthRow kWealthRows[] = {
    {26214400, "世界首富"}, {13107200, "超级大富豪"}, {6553600, "超级富豪"}, {3276800, "大富豪"},
    {1638400, "富豪"},      {819200, "董事长"},       {409600, "副董事长"},  {204800, "董事"},
    {102400, "总裁"},       {51200, "副总裁"},        {25600, "总经理"},     {12800, "副总经理"},
    {6400, "经理"},         {3200, "副经理"},         {1600, "主管"},        {800, "副主管"},
    {400, "正式工"},        {200, "合同工"},          {100, "临时工"},       {0, "待业"},
};
}  // namespace

std::string& WealthTitle(int silver, std::string& out) {
  // This stays only for a negative amount, since the last row's threshold is 0.
  out = "负债";
  for (const WealthRow& row : kWealthRows) {
    if (silver >= row.threshold) {
      out = row.title;
      break;
    }
  }
  return out;
}
