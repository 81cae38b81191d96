// The bold 楷体 font of the table's and the bid dialog's buttons, and the table-points box's.
#pragma once

#include "platform/classlib/classlib.h"

// "楷体_GB2312", height -16, weight 700, GB2312: the buttons' font.
BOOL CreateButtonFont(CFont& font);
// The same with face "System", height 40 and width 24: the table-points box.
BOOL CreatePointsFont(CFont& font);
