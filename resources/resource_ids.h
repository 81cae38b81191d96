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
