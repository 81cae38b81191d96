// Ids of the program's resources, shared by the resource scripts and the code.
#pragma once

// The timed notice (the round's result box) and its icon.
#define IDD_TIMED_NOTICE 270
#define IDI_NOTICE 272
#define IDC_NOTICE_TEXT 1085
#define IDC_NOTICE_SECONDS 1086
#define IDC_NOTICE_ICON 1088
