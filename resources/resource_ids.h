// Ids of the program's resources, shared by the resource scripts and the code.
#pragma once

// The timed notice (the round's result box) and its icon.
#define IDD_TIMED_NOTICE 270
#define IDI_NOTICE 272
#define IDC_NOTICE_TEXT 1085
#define IDC_NOTICE_SECONDS 1086
#define IDC_NOTICE_ICON 1088

// The timed message box shared by the modal and the modeless boxes.
#define IDD_MESSAGE_BOX 143
#define IDC_MSGBOX_TEXT 1010
#define IDC_MSGBOX_SECONDS 1011
#define IDC_MSGBOX_ICON 1012

// The skin menu: one popup whose placeholder item the skin manager replaces with the skins.
#define IDR_SKIN_MENU 131
#define IDM_SKIN_PLACEHOLDER 20099

// The game's pictures: the clock's digit strip and the default portrait of the popups.
#define IDB_CLOCK_DIGITS 160
#define IDB_DEFAULT_PORTRAIT 162

// The game's icons: the program, the bid dialog's rows, the default face of the player list
// and the chat pane's face button.
#define IDI_PROGRAM 128
#define IDI_BID_ROW 150
#define IDI_DEFAULT_FACE 151
#define IDI_FACE_BUTTON 152

// The chat pane's form and its display.
#define IDD_CHAT_PANE 147
#define IDC_CHAT_DISPLAY 1005

// The player list's context menu and its commands (1902-1904 only inform).
#define IDR_PLAYER_MENU 130
#define IDM_PLAYER_INSERT_NAME 1900
#define IDM_PLAYER_DETAILS 1901
#define IDM_PLAYER_LEVEL 1902
#define IDM_PLAYER_SCORE 1903
#define IDM_PLAYER_SILVER 1904
#define IDM_PLAYER_CALL 1905
#define IDM_PLAYER_SEE_CARDS 32782

// The popup in which a player answers a watcher who asks to see his cards.
#define IDD_SEE_CARDS_REQUEST 148
#define IDC_SEE_CARDS_NAME 1015
#define IDC_SEE_CARDS_PORTRAIT 1016
#define IDC_SEE_CARDS_AGREE 1017
#define IDC_SEE_CARDS_REFUSE 1018

// The comm thread's wait dialog: its text and the wait bar.
#define IDD_COMM_DIALOG 142
#define IDC_COMM_WAITBAR 1008
#define IDC_COMM_TEXT 1009
