#pragma once
#define IDD_PROBE 100
#define IDC_PROBE_BUTTON 1001
#define IDC_PROBE_EDIT 1002
#define IDS_PROBE 200

// A frame's resources: its title and document strings, menu and icon; a frame with a string only.
#define IDR_TEST_FRAME 300
#define IDR_BARE_FRAME 301
#define IDM_TEST_ITEM 3001
// A form view's template, larger than the panes of the tests.
#define IDD_TEST_FORM 310
#define IDC_FORM_EDIT 3101
#define IDC_FORM_BUTTON 3102
