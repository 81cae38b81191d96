// Every process-wide behaviour of the framework that a test may replace (all of them Win32).
// Each setter changes the whole process at once: install before the code under test runs, and
// restore the default (nullptr, or the interval given) when done.
#pragma once

#include <windows.h>

#include <cstddef>

// The folder of the hall's shared ini "fenq.ini" (hall_paths.cpp); nullptr: the system folder.
void SetHallIniFolderForTesting(const char* folder);

// The Ethernet adapter list behind the machine identifier (machine_id.cpp), with the contract
// of GetEthernetMacAddresses: the number of addresses written, -1 when there is no list;
// nullptr: the system's.
using EthernetAddressSource = int (*)(BYTE* out, size_t outSize);
void SetEthernetAddressSourceForTesting(EthernetAddressSource source);

// What plays the resource sounds (sound_res.cpp); nullptr: sndPlaySoundA.
using SoundPlayer = BOOL(WINAPI*)(LPCSTR sound, UINT flags);
void SetSoundPlayerForTesting(SoundPlayer player);

// What opens web addresses in the browser (shell_runner.cpp: the link box's link and
// CGameApp::OpenUrl); nullptr: ShellExecuteA.
using ShellRunner = HINSTANCE(WINAPI*)(HWND, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT show);
void SetShellRunnerForTesting(ShellRunner runner);

// The step of the timed message boxes' countdown (timed_msg_box.cpp): 1000 ms unless a test
// lengthens it so that no step comes by itself.
void SetTimedMsgBoxTickInterval(UINT milliseconds);

// How long CGameApp::QueryHall waits for the hall's answer (game_app_hall.cpp); 0: 6000 ms.
void SetHallQueryTimeoutForTesting(DWORD milliseconds);

// The milliseconds of one second of a request's time-out (game_connection.cpp), so that the
// 10, 15 and 30 s of the requests become short; 0: 1000.
void SetRequestTimeoutUnitForTesting(DWORD milliseconds);

// The tick count of the chat pane's send interval (game_chat_view.cpp); nullptr: GetTickCount.
void SetChatTickSourceForTesting(DWORD (*source)());

// The frame's pauses (game_frame_wnd.cpp): after a failed EnterGame before the frame closes,
// and from another player's quit to the close; 0: 3000 ms each.
void SetFrameDelaysForTesting(DWORD enterFailurePauseMs, DWORD playerQuitCloseMs);

// The connection and receive time-outs of the notice downloads (notice_download.cpp); 0: the
// default of 20000 ms each.
void SetNoticeDownloadTimeoutsForTesting(DWORD connectMs, DWORD receiveMs);

// How long the stop of the comm thread waits for it to end before it terminates it
// (comm_thread.cpp); 0: 1000 ms.
void SetCommThreadStopTimeoutForTesting(DWORD milliseconds);

// How long a message to the hall may hold the client (game_app_hall.cpp); 0: 5000 ms.
void SetHallSendTimeoutForTesting(DWORD milliseconds);

// The pause in which the wait dialog shows why start-up failed (game_app_startup.cpp);
// 0: 3000 ms.
void SetStartupFailurePauseForTesting(DWORD milliseconds);

// Replaceable through the framework's own interface, not listed again here: the link box's
// link signer, CLinkMsgBox::SetLinkSigner (link_msg_box.h), which the application installs.
