/*
 * Shows the auction and sends the user's bid or pass through the host. The model judges each row,
 * and the dialog then redraws the list and starts or stops the countdown according to the next
 * bidder. The user's accepted bids go through AddBidRow just like those reported for other chairs.
 * The countdown and the enabled buttons go together: StartCountdown turns both on and
 * StopCountdown both off. The host must outlive the window, since it is still called while the
 * window goes.
 */
#include "game/win32/bid/bid_dialog.h"

#include "game/win32/bid/button_font.h"
#include "game/win32/test_seams.h"
#include "netlib/core/text_log.h"
#include "resources/resource_ids.h"
#include "platform/closed_api/skinlib_api.h"
#include "ui/live_control.h"

namespace {

constexpr UINT kOpenSound = 2002;
constexpr UINT kSoundFlags = 5;
constexpr int kRowIconSize = 20;

// Read when a countdown starts, so a change doesn't affect one already running.
UINT g_countdownInterval = 1000;  // the countdown's step

}  // namespace

void SetBidCountdownTickInterval(UINT milliseconds) { g_countdownInterval = milliseconds; }

BEGIN_MESSAGE_MAP(CBidDialog, CDialog)
  ON_BN_CLICKED(IDC_BID_NONE, OnPassButton)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBidDialog::CBidDialog(CBidDialogHost* host, CWnd* parent) : CDialog(IDD_BID, parent), m_host(host), m_pParent(parent) {}

BOOL CBidDialog::Create() { return CDialog::Create(IDD_BID, m_pParent); }

void CBidDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_BID_NONE, m_btnNoBid);
  DDX_Control(dx, IDOK, m_btnBid);
  DDX_Control(dx, IDC_BID_LIST, m_lstBids);
}

BOOL CBidDialog::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the list and buttons; before it they have no
  // window to work on.
  CDialog::OnInitDialog();
  SkinLibSetWindowSkin(m_hWnd, TRUE);
  m_host->PlayGameSound(kOpenSound, kSoundFlags);
  // The names go in as column titles themselves: a name may hold any character, "|" too.
  for (int chair = 0; chair < kTableChairs; ++chair)
    m_lstBids.InsertColumn(chair, m_host->SeatUserName(chair), LVCFMT_CENTER, kColumnWidth);
  m_lstBids.AddExtendedStyle(LVS_EX_FULLROWSELECT);
  m_images.Create(kRowIconSize, kRowIconSize, ILC_COLORDDB | ILC_MASK, 1, 1);
  if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_BID_ROW))) m_images.Add(icon);
  m_lstBids.SetImageList(&m_images, LVSIL_SMALL);
  // The buttons only borrow the font, so it is a member and lives as long as they do.
  CreateButtonFont(m_font);
  m_btnBid.SetFont(&m_font);
  m_btnNoBid.SetFont(&m_font);
  m_btnBid.SetFlat(FALSE, TRUE);
  m_btnNoBid.SetFlat(FALSE, TRUE);
  ShowRows();
  return TRUE;
}

void CBidDialog::SetBidValues(const int values[kBidIndexes]) {
  m_model.SetBidValues(values);
  // The radio ids must be consecutive from IDC_BID_RADIO_0, here and in the two radio helpers.
  for (int i = 0; i < kBidIndexes; ++i) SetDlgItemText(IDC_BID_RADIO_0 + i, m_model.BidText(i).c_str());
}

// Works from the opening bid and bid chair stored by their setters, so those must be called first.
void CBidDialog::Reset() {
  m_model.Reset(m_nOpeningLowestBid, m_nBidChair);
  ShowRows();
  CheckRadio(0);
  if (m_nBidChair == m_host->OwnChair()) {
    StartCountdown();
  } else {
    StopCountdown();
  }
}

void CBidDialog::AddBidRow(const BidRow& row) {
  // A row that the model refuses changes nothing in the window, the countdown included.
  const CBidModel::Entered entered = m_model.AddBidRow(row);
  if (!entered.taken) {
    LogPrintf("bid row dropped: chair %d, pass %d, bid %d", row.chair, row.pass, row.bidIndex);
    return;
  }
  if (entered.radioChanged) CheckRadio(entered.radio);
  ShowRows();
  m_host->PlayGameSound(entered.sound, kSoundFlags);
  // Without a search for the next bidder the countdown stays as it was.
  if (!entered.searched) return;
  const int last = m_lstBids.GetItemCount() - 1;
  if (last >= 0) m_lstBids.EnsureVisible(last, FALSE);
  if (entered.nextBidder == m_host->OwnChair()) {
    StartCountdown();
  } else {
    StopCountdown();
  }
}

void CBidDialog::ShowRows() {
  if (!m_lstBids.m_hWnd) return;
  const std::vector<CBidModel::Row>& rows = m_model.Rows();
  // Fewer rows than items means a new bidding: the list is emptied and filled again. Otherwise
  // items are only added, and only cells whose text differs are written.
  if (m_lstBids.GetItemCount() > static_cast<int>(rows.size())) m_lstBids.DeleteAllItems();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int item = static_cast<int>(i);
    if (item >= m_lstBids.GetItemCount()) m_lstBids.InsertItem(item, "", 0);
    for (int chair = 0; chair < kTableChairs; ++chair) {
      const std::string& text = rows[i][static_cast<size_t>(chair)];
      if (m_lstBids.GetItemText(item, chair) != text.c_str()) m_lstBids.SetItemText(item, chair, text.c_str());
    }
  }
}

int CBidDialog::CheckedRadio() const {
  for (int i = 0; i < kBidIndexes; ++i)
    if (::IsDlgButtonChecked(m_hWnd, IDC_BID_RADIO_0 + i) == BST_CHECKED) return i;
  // With no radio checked, -1 goes on to the model's CheckBid.
  return -1;
}

void CBidDialog::CheckRadio(int index) {
  for (int i = 0; i < kBidIndexes; ++i)
    ::CheckDlgButton(m_hWnd, IDC_BID_RADIO_0 + i, i == index ? BST_CHECKED : BST_UNCHECKED);
}

void CBidDialog::SetButtonsActive(BOOL active) {
  for (CSkinButton* button : {&m_btnBid, &m_btnNoBid}) {
    if (!button->m_hWnd) continue;
    button->EnableWindow(active);
    if (active) {
      // Green buttons while they may be pressed: hovering, normally and focused.
      button->SetColor(CSkinButton::kBackHover, kActiveColour, FALSE);
      button->SetColor(CSkinButton::kBackNormal, kActiveColour, FALSE);
      button->SetColor(CSkinButton::kBackFocus, kActiveColour, TRUE);
    } else {
      button->SetDefaultColors(TRUE);
    }
  }
}

void CBidDialog::StartCountdown() {
  // A countdown still running is replaced, so each turn begins with its full seconds.
  if (m_nCountdownTimer) KillTimer(m_nCountdownTimer);
  m_nCountdownTimer = SetTimer(kCountdownTimer, g_countdownInterval);
  const int seconds = m_host->BidSeconds();
  // Only 0 falls back to the default. Either way a value from SetCountdown is overwritten here.
  m_nCountdown = seconds != 0 ? seconds : kDefaultCountdown;
  ShowCountdown();
  SetButtonsActive(TRUE);
}

void CBidDialog::StopCountdown() {
  if (m_nCountdownTimer) {
    KillTimer(m_nCountdownTimer);
    m_nCountdownTimer = 0;
  }
  SetButtonsActive(FALSE);
}

void CBidDialog::ShowCountdown() {
  CString seconds;
  seconds.Format("%d", m_nCountdown);
  SetDlgItemText(IDC_BID_SECONDS, seconds);
}

void CBidDialog::OnTimer(UINT_PTR id) {
  // A tick already queued can arrive after KillTimer; the zeroed timer id keeps it from counting
  // or passing.
  if (id != kCountdownTimer || !m_nCountdownTimer) {
    CDialog::OnTimer(id);
    return;
  }
  --m_nCountdown;
  ShowCountdown();
  if (m_nCountdown <= 0) PassBid();
}

void CBidDialog::OnOK() {
  if (!IsControlCommandLive(this, IDOK, "bid dialog") || m_host->IsWatching()) return;
  const int n = CheckedRadio();
  switch (m_model.CheckBid(n, m_host->CountOwnJokers())) {
    case BidCheck::kJokersNeedHighBid:
      m_host->ShowInfoBox(m_hWnd, kJokerBidText);
      return;
    case BidCheck::kTooLow:
      m_host->ShowInfoBox(m_hWnd, kHigherBidText);
      return;
    case BidCheck::kOk:
      break;
  }
  // A refused bid leaves the turn open: the countdown goes on.
  if (!m_host->SendBid(0, n)) return;
  AddBidRow({m_host->OwnUserId(), m_host->OwnChair(), 0, n});
  // Needed even after AddBidRow, which leaves the countdown alone when it drops the row or no next
  // bidder was searched.
  StopCountdown();
}

// The base version would end the dialog, which hides a modeless window without destroying it.
void CBidDialog::OnCancel() {}

void CBidDialog::OnPassButton() {
  if (IsControlCommandLive(this, IDC_BID_NONE, "bid dialog")) PassBid();
}

void CBidDialog::PassBid() {
  if (m_host->IsWatching()) return;
  // Stopped before sending, so the buttons are already off while the pass is on its way, and a new
  // countdown that AddBidRow starts isn't cut off.
  StopCountdown();
  if (m_host->SendBid(1, 0)) AddBidRow({m_host->OwnUserId(), m_host->OwnChair(), 1, 0});
}

void CBidDialog::OnDestroy() {
  // The timer belongs to the window, so it is ended while the handle is still valid.
  if (m_nCountdownTimer) {
    KillTimer(m_nCountdownTimer);
    m_nCountdownTimer = 0;
  }
  CDialog::OnDestroy();
}

void CBidDialog::PostNcDestroy() {
  // The host is told first, while the pointer is still valid. The object must come from new, and
  // nothing may use it after this method.
  m_host->OnBidDialogGone(this);
  delete this;
}
