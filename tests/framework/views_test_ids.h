#pragma once
// A pane's template, larger than the panes of the tests.
#define IDD_TEST_PANE 5140
#define IDC_PANE_BUTTON 5141
