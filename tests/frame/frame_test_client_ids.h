#pragma once
// The frame's resources (title string, menu, icon) and the table pane's template.
#define IDR_CLIENT_FRAME 128
#define IDM_CLIENT_EXIT 32771
#define IDD_CLIENT_TABLE 140
