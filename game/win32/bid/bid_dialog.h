// The modeless banker bid dialog "叫庄": one column per chair, one row per round of bids, "？"
// under the chair whose bid is awaited, the user's countdown while that chair is his, and his
// bid or pass. The rows are the bid model's (bid_model.h); the table view opens the dialog when
// a bidding starts, enters every bid that the server reports, and destroys it when the auction
// ends or the table is reset. The object deletes itself once its window is gone.
#pragma once

#include "game/table/bid_model.h"
#include "platform/classlib/classlib.h"
#include "ui/skin_button.h"
#include "ui/skin_list_ctrl.h"

class CBidDialog;

// What the dialog asks of the table view and the application.
class CBidDialogHost {
 public:
  virtual ~CBidDialogHost() = default;
  virtual BOOL IsWatching() const = 0;
  virtual int OwnChair() const = 0;
  virtual int OwnUserId() const = 0;
  virtual CString SeatUserName(int chair) const = 0;
  virtual int BidSeconds() const = 0;      // the table record's bid seconds
  virtual int CountOwnJokers() const = 0;  // jokers in the user's hand
  // The bid request (pass 1 and points 0 for no bid); TRUE when the server accepted it.
  virtual BOOL SendBid(int pass, int points) = 0;
  virtual void PlayGameSound(UINT id, UINT flags) = 0;
  // A message box with the information icon, owned by the dialog: it goes when the dialog goes.
  virtual void ShowInfoBox(HWND owner, const char* text) = 0;
  // The dialog's window is gone; the object deletes itself right after this call.
  virtual void OnBidDialogGone(CBidDialog* dialog) = 0;
};

class CBidDialog : public CDialog {
 public:
  static constexpr UINT_PTR kCountdownTimer = 1;
  static constexpr int kDefaultCountdown = 15;  // when the table record gives no bid seconds
  static constexpr int kColumnWidth = 80;
  static constexpr COLORREF kActiveColour = RGB(0, 127, 0);  // the buttons while they may be pressed

  CBidDialog(CBidDialogHost* host, CWnd* parent);

  // The modeless window from template 234 over the parent given at construction.
  BOOL Create();

  // The bid values of indexes 0-3, shown on the radios as "%d分".
  void SetBidValues(const int values[kBidIndexes]);
  void SetOpeningLowestBid(int index) { m_nOpeningLowestBid = index; }
  void SetCountdown(int seconds) { m_nCountdown = seconds; }
  void SetBidChair(int chair) { m_nBidChair = chair; }
  // A new bidding: the rows emptied, "？" under the bid chair, the countdown when it is the user.
  void Reset();
  // A bid or pass of any chair: into the rows, and the countdown for the next bidder.
  void AddBidRow(const BidRow& row);

  const CBidModel& Model() const { return m_model; }
  int GetCountdown() const { return m_nCountdown; }
  UINT_PTR GetCountdownTimer() const { return m_nCountdownTimer; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // The buttons' commands act only while their button is live: enabled on the user's turn.
  void OnOK() override;      // the user bids the checked index
  void OnCancel() override;  // Esc does nothing
  void PostNcDestroy() override;
  void OnPassButton();
  // The pass, of the button or of the countdown reaching 0.
  void PassBid();
  void OnTimer(UINT_PTR id);
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void StartCountdown();
  void StopCountdown();
  void ShowCountdown();
  void ShowRows();
  int CheckedRadio() const;
  void CheckRadio(int index);
  void SetButtonsActive(BOOL active);

  CBidDialogHost* m_host;
  CWnd* m_pParent;
  int m_nCountdown = 30;
  int m_nBidChair = 0;
  int m_nOpeningLowestBid = 0;
  CBidModel m_model;  // the lowest bid, the bid values, the chairs that passed and the rows
  CFont m_font;
  CImageList m_images;
  CSkinButton m_btnNoBid;
  CSkinButton m_btnBid;
  CSkinListCtrl m_lstBids;
  UINT_PTR m_nCountdownTimer = 0;
};
