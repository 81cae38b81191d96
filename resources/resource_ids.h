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

// The table view's form (template 140): its buttons, the table-points box and the icon
// buttons that select and sort the own hand (10xx) and the partner's (110x).
#define IDD_TABLE_VIEW 140
#define IDC_TABLE_START 1046
#define IDC_TABLE_PLAY 1048
#define IDC_TABLE_PASS 1049
#define IDC_TABLE_SEE_CARDS 1056
#define IDC_TABLE_SHOW_YES 1072
#define IDC_TABLE_SHOW_NO 1073
#define IDC_TABLE_SHOW_LL_YES 1078
#define IDC_TABLE_SHOW_LL_NO 1079
#define IDC_TABLE_POINTS 1080
#define IDC_TABLE_TEST 1082
#define IDC_TABLE_SELECT_ALL 1083
#define IDC_TABLE_LOOK_BOTTOM 1084
#define IDC_OWN_SELECT_1 1068
#define IDC_OWN_SELECT_2 1069
#define IDC_OWN_SELECT_3 1070
#define IDC_OWN_SELECT_BOMBS 1071
#define IDC_OWN_SELECT_TRIPLES 1074
#define IDC_OWN_SORT_REVERSE 1075
#define IDC_OWN_SORT_NORMAL 1076
#define IDC_OWN_SORT_GROUPS 1077
#define IDC_PARTNER_SELECT_TRIPLES 1100
#define IDC_PARTNER_SORT_GROUPS 1101
#define IDC_PARTNER_SORT_REVERSE 1102
#define IDC_PARTNER_SORT_NORMAL 1103
#define IDC_PARTNER_SELECT_BOMBS 1104
#define IDC_PARTNER_SELECT_2 1105
#define IDC_PARTNER_SELECT_1 1106
#define IDC_PARTNER_SELECT_3 1107

// The banker bid dialog (template 234).
#define IDD_BID 234
#define IDC_BID_LIST 1031
#define IDC_BID_NONE 1034
#define IDC_BID_RADIO_0 1036
#define IDC_BID_RADIO_1 1037
#define IDC_BID_RADIO_2 1038
#define IDC_BID_RADIO_3 1039
#define IDC_BID_SECONDS 1043

// The table's layout cells (template 274): buttons named by their text, ids unused.
#define IDD_TABLE_CELLS 274

// The settings dialog (template 145): its four check boxes.
#define IDD_SETTINGS 145
#define IDC_SET_SILENCE 1032
#define IDC_SET_SELECT_SAME 1033
#define IDC_SET_REJECT_SEE_CARDS 1067
#define IDC_SET_SILENCE_PASS 1069

// The player details dialog (template 146): its fields, links and the picture's place.
#define IDD_USER_INFO 146
#define IDC_INFO_PICTURE 1033
#define IDC_INFO_CLOSE 1034
#define IDC_INFO_REFRESH 1035
#define IDC_INFO_NAME 1040
#define IDC_INFO_NICKNAME 1042
#define IDC_INFO_WEALTH 1043
#define IDC_INFO_SILVER 1044
#define IDC_INFO_EXPERIENCE 1045
#define IDC_INFO_NET_SPEED 1046
#define IDC_INFO_LEVEL 1047
#define IDC_INFO_DISCONNECTS 1048
#define IDC_INFO_SCORE 1049
#define IDC_INFO_WINS 1050
#define IDC_INFO_LOSSES 1051
#define IDC_INFO_DRAWS 1052
#define IDC_INFO_WIN_RATE 1053
#define IDC_INFO_FRIEND 1054
#define IDC_INFO_UNWELCOME 1055
#define IDC_INFO_WATCHING 1056

// The exit-request dialog (template 275) and the popup of another player's request (276).
#define IDD_EXIT_REQUEST 275
#define IDC_EXIT_ASK 1907
#define IDC_EXIT_REASON 1908
#define IDD_EXIT_REPLY 276
#define IDC_EXIT_REPLY_PORTRAIT 1909
#define IDC_EXIT_REPLY_LABEL 1910
#define IDC_EXIT_REPLY_NAME 1911
#define IDC_EXIT_REPLY_AGREE 1912
#define IDC_EXIT_REPLY_REFUSE 1913
#define IDC_EXIT_REPLY_REASON 1914

// The main frame: its document template (menu, icon and title string 128), the dialog bar
// (141) and the panes' forms: the command buttons (257, ids 1001-1004, which are also the
// frame's commands), the score board (132, the web control's place 135), the player list (144)
// and the empty pane shown when the chat can't be made (259).
#define IDR_MAINFRAME 128
#define IDD_MAIN_BAR 141
#define IDD_OPERATE_PANE 257
#define IDC_OPERATE_RULES 1001
#define IDC_OPERATE_SETTINGS 1002
#define IDC_OPERATE_UNUSED 1003
#define IDC_OPERATE_EXIT 1004
#define IDD_SCORE_BOARD 132
#define IDC_SCORE_WEB_PLACE 135
#define IDD_PLAYER_PANE 144
#define IDD_EMPTY_PANE 259
