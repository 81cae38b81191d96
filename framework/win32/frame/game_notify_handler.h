// CGameNotifyHandler: the framework's handler of the server's notifications. It maps each
// framework notification code to one virtual handler; each handler decodes its body (given with
// its length: a body that lacks what it reads is dropped with a log line and changes nothing),
// updates the application's user records and the panes, or ends the table with a timed box. A
// notice that ends the table ends it even when its body lacks a detail: its box without it.
// The game derives its handler from it: the game's OnGameNotify takes the game's own codes and
// passes every other one here.
#pragma once

#include "framework/notices/notification_bodies.h"
#include "platform/compat/wintypes.h"

class CGameFrameWnd;

class CGameNotifyHandler {
 public:
  virtual ~CGameNotifyHandler() = default;

  // The dispatch: the framework's codes to their handlers; any other code is ignored.
  virtual void OnGameNotify(DWORD code, const BYTE* body, int length);
  virtual void OnScoreUpdate(const BYTE* body, int length);       // 211030
  virtual void OnPlayerLeftGame(const BYTE* body, int length);    // 211000
  virtual void OnChat(const BYTE* body, int length);              // 201210
  virtual void OnServerMessage(const BYTE* body, int length);     // 211200
  virtual void OnCallPlayer(const BYTE* body, int length);        // 201200
  virtual void OnHallEvent(const BYTE* body, int length);         // 211025
  virtual void OnWatcherLeave(const BYTE* body, int length);      // 211020
  virtual void OnSilverShort(const BYTE* body, int length);       // 211110
  virtual void OnScoreTooLow(const BYTE* body, int length);       // 211130
  virtual void OnScoreTooHigh(const BYTE* body, int length);      // 211132
  virtual void OnUserRoundLimit(const BYTE* body, int length);    // 211134
  virtual void OnTableRoundLimit(const BYTE* body, int length);   // 211136
  virtual void OnOutsideOpenHours(const BYTE* body, int length);  // 211137
  virtual void OnGameOverText(const BYTE* body, int length);      // 211138
  virtual void OnResultLink(const BYTE* body, int length);        // 211410
  virtual void OnUserEnterTable(const BYTE* body, int length);    // 211011
  virtual void OnUserLeaveTable(const BYTE* body, int length);    // 211010
  virtual void OnRandomTable(const BYTE* body, int length);       // 211028
  // The game's start record that follows a table assignment; nothing in the framework.
  virtual void OnAssignedGameInfo(const BYTE* record, int length);

  // The current thread's main window when it is the framework's frame, else null.
  static CGameFrameWnd* GetMainFrame();

 protected:
  // A box that ends the table (style 65, OK and Cancel), only while the thread has a main window.
  void ShowEndBox(const char* text, int seconds, int extraHeight = 0);
  // The end box of 211110, 211130 and 211132: the format with the user's name.
  void ShowUserEndBox(DWORD code, const BYTE* body, int length, const char* format);
  // A refused body: the log line.
  static void Drop(DWORD code, int length, const std::string& why);
  // A notice that ends the table whose detail could not be read: the log line (the box follows).
  static void Unreadable(DWORD code, int length, const std::string& why);
};
