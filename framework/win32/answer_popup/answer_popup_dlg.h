// The popup in which a player answers another player's request: it slides up with the
// requester's portrait and name and the words "同意" and "拒绝", and posts the one answer to
// the window that opened it. The see-cards popup and the game's exit-reply popup are built on it;
// each names its own controls and its own answer message.
#pragma once

#include "ui/link_static.h"
#include "ui/slide_popup_dlg.h"

class CAnswerPopupDlg : public CSlidePopupDlg {
 public:
  void SetRequester(int userId) { m_requester = userId; }
  int GetRequester() const { return m_requester; }

 protected:
  // The controls of a popup's template.
  struct Controls {
    UINT name;
    UINT refuse;
    UINT agree;
    UINT portrait;
  };
  // The answer window receives the answer (kept by its handle: a window that is gone receives
  // nothing).
  CAnswerPopupDlg(CWnd* answerWindow, const Controls& controls);
  ~CAnswerPopupDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  // The portrait (the requester's own when his file loads, else the default), the label colours
  // and the name.
  BOOL OnInitDialog() override;
  void OnAgree() { Answer(1); }
  void OnRefuse() { Answer(0); }
  // Once a request: the answer sound, the slide down, then PostAnswer.
  void Answer(int agree);
  virtual void PostAnswer(int agree) = 0;
  // Posted as the client's own message, which the answer window takes only as such: another
  // program's message of the same words answers nothing. False when the answer window is gone.
  bool PostToAnswerWindow(UINT message, int agree);

  HWND m_answerWindow;
  CBitmap m_defaultPortrait;
  int m_requester = 0;
  CLinkStatic m_name;
  CLinkStatic m_refuse;
  CLinkStatic m_agree;
  CBitmap m_portrait;  // the requester's own, when his file loads

 private:
  Controls m_controls;
  bool m_answered = false;
};
