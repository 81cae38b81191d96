// Templates of the frame and web view tests.
#pragma once

#define IDD_TEST_BAR 141
#define IDC_BAR_BUTTON 1500
#define IDD_TEST_WEB_HOST 132
#define IDC_WEB_PLACE 135
