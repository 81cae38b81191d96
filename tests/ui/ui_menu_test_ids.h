/*
 * Gives a test menu and five commands their fixed numeric ids.
 */
#pragma once
#define IDM_TEST_MENU 900
#define IDM_OPEN 101
#define IDM_SAVE 102
#define IDM_DEEP 103
#define IDM_QUIT 104
#define IDM_HELP 105
