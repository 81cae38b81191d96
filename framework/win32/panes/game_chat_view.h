// CGameChatView: the table's chat pane. A read-only chat display above a one-line input with
// its history and a face button. It sends what the user types and the faces he picks (at most
// one a 2 s), writes every chat and system line of the table in chat tag text, shows the
// room's notices, and opens the web links clicked in the display. Every other part of the
// client writes into the chat only through this pane: its "show" operations, WM_CHAT_APPEND and
// WM_CHAT_SETINPUT. The game derives its chat pane from it.
#pragma once

#include "framework/panes/chat_lines.h"
#include "framework/win32/panes/face_select_wnd.h"
#include "framework/panes/frame_panes.h"
#include "framework/win32/views/game_form_view.h"
#include "framework/notices/notification_bodies.h"
#include "framework/win32/views/pane_messages.h"
#include "ui/chat_rich_edit.h"
#include "ui/skin_button.h"

struct UserRecord;
class CGameApp;

class CGameChatView : public CGameFormView, public GameChatPane {
  DECLARE_DYNAMIC(CGameChatView)

 public:
  static constexpr int kInputId = 1;
  static constexpr int kFaceButtonId = 2;
  static constexpr int kDisplayId = 1005;
  static constexpr int kChatMaxFontSize = 300;
  static constexpr int kNoticeMaxFontSize = 3000;

  // The chat pane of the frame that holds any of its windows, null when it has none.
  static CGameChatView* FindInFrame(CWnd* window);

  // The input's text, cut to 61 bytes, with request 201211; nothing when it is empty or within
  // 2 s of the last send (the text then stays). A text that could not be sent stays too.
  virtual void SendChat();
  // "<><z=%d>" with request 201210 and its own line in the display, unless within 2 s of the
  // last send.
  virtual void SendFace(int face);
  // A notice: links shown and sizes up to 3000 twips for its text alone.
  void ShowNotice(const char* text) override;
  void ShowWatcherEnter(UserRecord* record) override;
  void ShowWatcherLeave(UserRecord* record) override;
  // 201210: a player's words; nothing for a speaker the client does not know.
  void ShowPlayerChat(const ChatNotice& chat) override;
  // 211200: a system text as it is, or a user's words.
  void ShowChatRecord(const ServerMessageNotice& message) override;
  // 201200, or the player list's own call.
  void ShowPlayerCall(const CallPlayerNotice& call) override;
  void ShowUserSeated(UserRecord* record) override;
  void ShowUserLeft(UserRecord* record) override;
  void ShowTableAssigned() override;
  virtual void SetMaxFontSize(int twips);
  virtual void SetFaceButtonIcon(int iconId);
  // The face panel's folder and the display's picture prefix.
  virtual void SetFaceDir(const char* directory);
  virtual void EnableLinks(BOOL on);
  virtual void CreateChatFont();
  virtual void CreateInput();
  virtual void CreateFaceButton();

  void OnInitialUpdate() override;

  CChatRichEdit& GetDisplay() { return m_display; }
  CComboBox& GetInput() { return m_input; }
  CSkinButton& GetFaceButton() { return m_faceButton; }
  CFaceSelectWnd& GetFacePanel() { return m_facePanel; }

 protected:
  explicit CGameChatView(UINT templateId);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The frame's notice download, started once the game is entered.
  virtual void StartNoticeDownload();
  // One line into the display, through WM_CHAT_APPEND as every writer's.
  void AppendLine(const std::string& line);

  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  // The display's pending lines, once the thread's queue has drained.
  void OnTimer(UINT_PTR id);
  BOOL OnEraseBkgnd(CDC* dc);
  LRESULT OnGameEntered(WPARAM, LPARAM);
  void OnSendCommand();
  void OnFaceButton();
  // The face panel's choice, taken only as the client's own send.
  LRESULT OnFaceSelected(WPARAM face, LPARAM);
  // Texts lent by the client's own senders (SendIssuedText); any other word is dropped unread.
  // A line that comes while more messages are queued waits for them (the display's batch).
  LRESULT OnAppendText(WPARAM text, LPARAM);
  LRESULT OnSetInputText(WPARAM text, LPARAM);
  LRESULT OnLinkClicked(WPARAM text, LPARAM position);
  void Layout(int cx, int cy);

  CChatSendGate m_sendGate;  // the last send's tick: texts and faces share one limit
  CChatRichEdit m_display;
  int m_displayId = kDisplayId;
  CComboBox m_input;
  CSkinButton m_faceButton;
  CFaceSelectWnd m_facePanel;
  CFont m_chatFont;

  DECLARE_MESSAGE_MAP()
};
