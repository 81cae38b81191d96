// The player details dialog: one user's record as the hall sends it (name, titles, figures,
// rates, friend and unwelcome marks, the player he watches) with his portrait. Modeless; made
// once and kept: closing it hides it, and "刷新" asks the hall for the record again.
#pragma once

#include "framework/records/user_records.h"
#include "ui/link_static.h"

class CUserInfoDlg : public CDialog {
 public:
  explicit CUserInfoDlg(CWnd* parent = nullptr);
  ~CUserInfoDlg() override;

  // Creates the dialog (hidden) on its template.
  BOOL CreateDialogWindow();
  // Copies the record, sets the portrait and fills every field.
  void ShowUser(const UserRecord& record);
  // The portrait of the face id, or icon 151 when there is no such file.
  void SetFace(int faceId);
  const UserRecord& GetUser() const { return m_user; }
  CImageList& GetFaceList() { return m_faces; }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;  // Esc and the close box hide it
  void PostNcDestroy() override { delete this; }
  BOOL OnEraseBkgnd(CDC* dc);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnRefresh();
  void OnClose();
  void DoDataExchange(CDataExchange* dx) override;

  UserRecord m_user{};
  CImageList m_faces;
  CLinkStatic m_refresh;
  CLinkStatic m_close;

  DECLARE_MESSAGE_MAP()
};
