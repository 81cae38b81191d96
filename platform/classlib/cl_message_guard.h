// Which window messages the library takes from whom. Any program on the desktop can post or send
// any window of the process any message with any words; a word that the library reads as a
// pointer is safe only where the system made it:
// - The notifications, the owner-draw records, the creation record and the initialisation
//   messages (WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM, WM_CREATE,
//   WM_INITDIALOG, WM_INITIALUPDATE) come from the window's own thread: a control, the system
//   or the library sends them there. Posted, or sent from another thread, they are dropped.
//   The system does not say whether another thread is of this process or of another one (both
//   sends report ISMEX_SEND), and no thread of this process sends these to another's windows.
//   Inside another thread's message the system reports the thread's own sends as that thread's
//   too: inside one that a window of the library takes, hooks follow every send, at any depth
//   (hooks on all the time would cost every send of the thread); inside one that a system window
//   takes first, what it sends the library's windows is dropped.
// - The records that the system copies into the receiver for any sender (WM_WINDOWPOSCHANGING,
//   WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_SETTEXT, WM_COPYDATA ...) are taken from any send and
//   never when posted.
// - The library's reflected messages (0xBC00-0xBFFF) are calls inside the process, never window
//   messages: one that arrives as a message is dropped.
// A posted pointer, creation or copied record is dropped as the thread takes it from its queue,
// in any message loop and for any window of the thread (the system's controls too), a posted
// reflected one there only for the library's windows; the rest at the library's window procedure.
// Every drop goes to the drop sink with its reason.
#pragma once

#include <windows.h>

enum class MessageOrigin {
  kThisThread,   // sent by the receiving thread itself (by a control, the system or the program)
  kOtherThread,  // sent by another thread, of this process or of another program
  kPosted,       // taken from the thread's queue
};

// How the message that the calling thread's window procedure is handling came; kThisThread
// outside of any message.
MessageOrigin AfxCurrentMessageOrigin();
inline BOOL AfxIsSentByThisThread() { return AfxCurrentMessageOrigin() == MessageOrigin::kThisThread; }

// Where the library reports the messages it drops (default: the debugger output). The reason
// names the message and how it came, not the words or the window, which vary from drop to drop.
using MessageDropSink = void (*)(const char* reason);
void AfxSetMessageDropSink(MessageDropSink sink);
