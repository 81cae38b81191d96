/*
 * Turns a notification code and its raw body into changes of the table state, the panes, the chat
 * and the sound. HandleGameNotice picks the member; a member with a body decodes it into a local
 * record and leaves through Drop when that fails. Members that need the table view then ask
 * RequireTable and stop, or skip that step, on null. The table state is shared with the view, so
 * it is written before the view is told to show it, and that order has to be kept.
 */
#include "game/panes/game_notice_handler.h"

#include "base/little_endian.h"
#include "game/panes/game_chat_lines.h"
#include "game/model/table_state.h"
#include "netlib/core/drop_log.h"
#include "netlib/core/text_log.h"
#include "rules/card_codes.h"
#include "rules/table_sizes.h"

#include <cstdio>

namespace {

// Sounds of the show phase and the end of the bid.
constexpr UINT kSoundTurnSignal = 2008;
constexpr UINT kSoundShowAsk = 2027;
constexpr UINT kSoundBankerShown = 2028;
constexpr UINT kFlagsAsync = 5;
constexpr UINT kFlagsSync = 4;
constexpr UINT kPollAfterQuestionMs = 100;
// Shorter than the wait after a show question, so the first poll after the deal comes almost at
// once.
constexpr UINT kPollAfterDealMs = 10;
constexpr DWORD kRewardPauseMs = 500;

// The chair in turn of a show question also decides the plates' sides; no play lies in the trick.
void SetChairInTurn(CTableState& state, int chair) {
  state.SetAnnouncedBanker(chair);
  state.Info().activeSeat = chair;
  state.Info().trickPlays = 0;
}

// Teams are kept in two places, per chair in the state here and in the table view through
// SetTeams; callers update both before they repaint.
void SetTeamBytes(CTableState& state, const BYTE teams[kTableChairs]) {
  for (int chair = 0; chair < kTableChairs; ++chair) state.Info().chairs[chair].team = teams[chair];
}

}  // namespace

// The record is reset first, so a short body leaves chair at -1 and the amounts at 0. The reason
// is optional: why may be null.
bool DecodePlayerLeftGame(const BYTE* body, size_t length, PlayerLeftGameNotice& out, const char** why) {
  out = PlayerLeftGameNotice{};
  // The last field read starts at byte 24 and takes 4 bytes, hence 28. A longer body is accepted
  // and its rest ignored.
  if (!body || length < 28) {
    if (why) *why = "short body";
    return false;
  }
  out.chair = static_cast<int>(LoadLe32(body + 4));
  out.forced = static_cast<int>(LoadLe32(body + 8));
  out.score = static_cast<int>(LoadLe32(body + 20));
  out.silver = static_cast<int>(LoadLe32(body + 24));
  // A chair outside the table goes back to -1, but forced, score and silver keep what was read, so
  // the record may be used only when the result is true.
  if (!IsChair(out.chair)) {
    out.chair = -1;
    if (why) *why = "chair outside 0-3";
    return false;
  }
  return true;
}

std::string PlayerLeftGameText(const std::string& name, const PlayerLeftGameNotice& left) {
  char text[256];
  // The amounts are negated for display: silver -50 and score -2 read 扣除50两,2分. Silver is printed
  // before score, the reverse of their order in the record. A very long name cuts the end of the
  // text at 255 bytes.
  if (left.forced)
    std::snprintf(text, sizeof text, "%s 已经强行退出，游戏结束。(扣除%d两,%d分)", name.c_str(), -left.silver, -left.score);
  else
    std::snprintf(text, sizeof text, "%s 已经离开，游戏结束。", name.c_str());
  return text;
}

void CGameNoticeHandler::Drop(DWORD code, size_t length, const char* why) {
  (void)length;  // left out of the line, so that repeats of one reason are counted into one
  LogDrop("game notification " + std::to_string(code) + " dropped: " + (why ? why : "malformed"));
}

// A decoder can succeed and still set why to name a detail it skipped, so callers pass why on
// after a successful decode too.
void CGameNoticeHandler::NoteLeftOut(DWORD code, const char* why) {
  if (why) LogPrintf("game notification %lu used: %s", static_cast<unsigned long>(code), why);
}

// Called after decoding, so a malformed body is logged as malformed even when there is no table
// view. The log line is written here; the caller only has to test for null.
GameNoticeTable* CGameNoticeHandler::RequireTable(DWORD code) {
  GameNoticeTable* table = NoticeTable();
  if (!table) LogDrop("game notification " + std::to_string(code) + " dropped: no table view");
  return table;
}

// A frame without a chat pane is passed over without a log line, and the rest of the notification
// still takes effect.
void CGameNoticeHandler::ChatLine(const std::string& line) {
  if (GameNoticeChat* chat = NoticeChat()) chat->AppendLine(line);
}

// Needs both the pane and a stored address; without either, the start and the end of a round leave
// the page alone.
void CGameNoticeHandler::ReloadScoreBoardPage() {
  GameNoticeScoreBoard* board = NoticeScoreBoard();
  if (board && NoticeApp().HasAdvertUrl()) board->ReloadPage();
}

bool CGameNoticeHandler::HandleGameNotice(DWORD code, const BYTE* body, size_t length) {
  // A new notification needs both a yes from IsGameNotice and a case below. A code that is
  // accepted here but has no case ends in default and still counts as handled.
  if (!IsGameNotice(code)) return false;
  // Each member decodes its body and drops it whole, with a log line, when it is bad.
  switch (code) {
    case NTF_Ready: OnReady(body, length); break;
    case NTF_GameStart: OnGameStart(body, length); break;
    case NTF_GameResult: OnGameResult(body, length); break;
    case NTF_SeatScores: OnSeatScores(body, length); break;
    case NTF_WaitForPlayers: OnWaitForPlayers(); break;
    case NTF_AdvertUrl: OnAdvertUrl(body, length); break;
    case NTF_SeeCardsAsk: OnSeeCardsAsk(body, length); break;
    case NTF_SeeCardsAllow: OnSeeCardsAllow(body, length); break;
    case NTF_BankerAuction: OnBankerAuction(body, length); break;
    case NTF_AuctionFinished: OnAuctionFinished(body, length); break;
    case NTF_ThrowCards: OnThrowCards(body, length); break;
    case NTF_ShowSeatCards: OnShowSeatCards(body, length); break;
    case NTF_ShowHand: OnShowHand(body, length); break;
    case NTF_PassCards: OnPassCards(body, length); break;
    case NTF_AskExit: OnAskExit(body, length); break;
    case NTF_AnswerExit: OnAnswerExit(body, length); break;
    case NTF_JiaoPai: OnJiaoPai(body, length); break;
    case NTF_ShowCardsLL: OnShowCardsLL(body, length); break;
    case NTF_JiangLi: OnJiangLi(body, length); break;
    case NTF_DealOk: OnDealOk(); break;
    default: break;
  }
  return true;
}

void CGameNoticeHandler::OnReady(const BYTE* body, size_t length) {
  ReadyNotice ready{};
  const char* why = nullptr;
  // Drop returns void, so this logs and leaves in one statement. The other members with a body
  // follow the same pattern.
  if (!DecodeReady(body, length, ready, &why)) return Drop(NTF_Ready, length, why);
  GameNoticeTable* table = RequireTable(NTF_Ready);
  if (!table) return;
  ChatLine(PlayerReadyLine(NoticeApp().UserDisplayName(ready.userId)));
  table->OnSeatReady(ready.chair);
}

void CGameNoticeHandler::OnGameStart(const BYTE* body, size_t length) {
  StartGameInfo start{};
  const char* why = nullptr;
  if (!DecodeGameStart(body, length, start, &why)) return Drop(NTF_GameStart, length, why);
  NoteLeftOut(NTF_GameStart, why);
  GameNoticeTable* table = RequireTable(NTF_GameStart);
  if (!table) return;
  CTableState& state = NoticeApp().TableState();
  // Read before OnStartGameInfo takes over the new record, because the banner is wanted only when
  // the round changes: 3 remembered and 4 received prints it, a repeated record for round 4 does
  // not. The base score, in contrast, is asked for after the record is in.
  const int remembered = state.Info().round;
  state.OnStartGameInfo(start);
  if (start.round != remembered) ChatLine(RoundBannerLine(start.round, state.GetBaseScore()));
  table->OnRoundStart();
  ReloadScoreBoardPage();
}

void CGameNoticeHandler::OnGameResult(const BYTE* body, size_t length) {
  TableResult result{};
  const char* why = nullptr;
  if (!DecodeGameResult(body, length, result, &why)) return Drop(NTF_GameResult, length, why);
  NoteLeftOut(NTF_GameResult, why);
  // Tested before the player list and the score board are touched, so without a table view neither
  // of them counts the result.
  GameNoticeTable* table = RequireTable(NTF_GameResult);
  if (!table) return;
  if (GameNoticePlayers* players = NoticePlayers()) players->ApplyGameResult(result);
  if (GameNoticeScoreBoard* board = NoticeScoreBoard()) board->AddRoundScore(result);
  table->OnRoundOver(result);
  // The panel flag is cleared before RepaintPanel, so the repaint already finds it hidden.
  NoticeApp().TableState().SetPanelVisible(false);
  table->RepaintPanel();
  ReloadScoreBoardPage();
}

void CGameNoticeHandler::OnSeatScores(const BYTE* body, size_t length) {
  SeatScoresNotice scores{};
  const char* why = nullptr;
  if (!DecodeSeatScores(body, length, scores, &why)) return Drop(NTF_SeatScores, length, why);
  if (GameNoticeTable* table = RequireTable(NTF_SeatScores)) table->OnSeatScores(scores);
}

void CGameNoticeHandler::OnWaitForPlayers() {
  if (GameNoticeTable* table = RequireTable(NTF_WaitForPlayers)) table->ShowWaitBanner();
}

// Works without a table view: the application keeps the address even when there is no score board,
// and ReloadScoreBoardPage later depends on its being stored.
void CGameNoticeHandler::OnAdvertUrl(const BYTE* body, size_t length) {
  AdvertUrlNotice advert{};
  const char* why = nullptr;
  if (!DecodeAdvertUrl(body, length, advert, &why)) return Drop(NTF_AdvertUrl, length, why);
  NoticeApp().SetAdvertUrl(advert.url);
  if (GameNoticeScoreBoard* board = NoticeScoreBoard()) board->PostAdvertUrl(advert.url);
}

void CGameNoticeHandler::OnSeeCardsAsk(const BYTE* body, size_t length) {
  SeeCardsAskNotice ask{};
  const char* why = nullptr;
  if (!DecodeSeeCardsAsk(body, length, ask, &why)) return Drop(NTF_SeeCardsAsk, length, why);
  GameNoticeApp& app = NoticeApp();
  // An ignored request leaves no trace here: no dialog, no chat line and no log entry. Either the
  // setting or the unwelcome user is enough.
  if (app.Settings().RejectKanPaiAsk || app.IsUnwelcomeUser(ask.watcherId)) return;
  if (GameNoticePlayers* players = NoticePlayers()) players->ShowSeeCardsRequest(ask.watcherId);
}

void CGameNoticeHandler::OnSeeCardsAllow(const BYTE* body, size_t length) {
  SeeCardsAllowNotice answer{};
  const char* why = nullptr;
  if (!DecodeSeeCardsAllow(body, length, answer, &why)) return Drop(NTF_SeeCardsAllow, length, why);
  GameNoticeApp& app = NoticeApp();
  // Only the watcher who is refused turns the watched hand down again.
  if (app.UserWatches() && answer.watcherId == app.OwnUserId() && answer.allowed == 0) {
    // A missing table view is logged but does not end the member, since the chat line below is due
    // for every valid answer, whoever the watcher is.
    if (GameNoticeTable* table = RequireTable(NTF_SeeCardsAllow)) table->OnSeeCardsWithdrawn();
  }
  ChatLine(SeeCardsAnswerLine(app.UserName(answer.playerId), answer.allowed != 0, app.UserName(answer.watcherId)));
}

// The state is not changed here; recording the bid is left to the table view.
void CGameNoticeHandler::OnBankerAuction(const BYTE* body, size_t length) {
  BankerAuctionNotice bid{};
  const char* why = nullptr;
  if (!DecodeBankerAuction(body, length, bid, &why)) return Drop(NTF_BankerAuction, length, why);
  if (GameNoticeTable* table = RequireTable(NTF_BankerAuction)) table->RecordBid(bid);
}

void CGameNoticeHandler::OnAuctionFinished(const BYTE* body, size_t length) {
  AuctionFinishedNotice done{};
  const char* why = nullptr;
  if (!DecodeAuctionFinished(body, length, done, &why)) return Drop(NTF_AuctionFinished, length, why);
  GameNoticeTable* table = RequireTable(NTF_AuctionFinished);
  if (!table) return;
  CTableState& state = NoticeApp().TableState();
  // The whole outcome of the bid goes into the state before OnAuctionFinished is called, because
  // the view expects to find the banker there. The banker is also the announced banker and the
  // active seat.
  state.Info().banker = done.banker;
  state.SetAnnouncedBanker(done.banker);
  state.Info().activeSeat = done.banker;
  state.Info().winningBid = done.winningBid;
  state.Info().firstBottomCard = done.firstBottomCard;
  state.SetPanelVisible(true);
  table->OnAuctionFinished();
  table->KillStatusCountdown();
}

void CGameNoticeHandler::OnThrowCards(const BYTE* body, size_t length) {
  ThrowCardsNotice play{};
  const char* why = nullptr;
  if (!DecodeThrowCards(body, length, play, &why)) return Drop(NTF_ThrowCards, length, why);
  NoteLeftOut(NTF_ThrowCards, why);
  if (GameNoticeTable* table = RequireTable(NTF_ThrowCards)) table->OnCardsThrown(play);
}

// Uses the same record type as a thrown play but its own decoder and its own table call, so cards
// shown by a seat are not taken for a play.
void CGameNoticeHandler::OnShowSeatCards(const BYTE* body, size_t length) {
  ThrowCardsNotice shown{};
  const char* why = nullptr;
  if (!DecodeShowSeatCards(body, length, shown, &why)) return Drop(NTF_ShowSeatCards, length, why);
  NoteLeftOut(NTF_ShowSeatCards, why);
  if (GameNoticeTable* table = RequireTable(NTF_ShowSeatCards)) table->OnShowSeatCards(shown);
}

// Shown hands are passed straight to the view; a detail the decoder left out is logged, and the
// rest is still used.
void CGameNoticeHandler::OnShowHand(const BYTE* body, size_t length) {
  ShowHandNotice hand{};
  const char* why = nullptr;
  if (!DecodeShowHand(body, length, hand, &why)) return Drop(NTF_ShowHand, length, why);
  NoteLeftOut(NTF_ShowHand, why);
  if (GameNoticeTable* table = RequireTable(NTF_ShowHand)) table->OnShowHand(hand);
}

void CGameNoticeHandler::OnPassCards(const BYTE* body, size_t length) {
  PassCardsNotice pass{};
  const char* why = nullptr;
  if (!DecodePassCards(body, length, pass, &why)) return Drop(NTF_PassCards, length, why);
  if (GameNoticeTable* table = RequireTable(NTF_PassCards)) table->OnPass(pass);
}

void CGameNoticeHandler::OnAskExit(const BYTE* body, size_t length) {
  AskExitNotice ask{};
  const char* why = nullptr;
  if (!DecodeAskExit(body, length, ask, &why)) return Drop(NTF_AskExit, length, why);
  if (GameNoticePlayers* players = NoticePlayers()) players->ShowExitRequest(ask.requesterId, ask.reason);
  // The exit lines go through AppendChat rather than ChatLine, so they reach whatever chat view
  // the frame has, not only the game's own chat pane. No table view is needed either.
  GameNoticeApp& app = NoticeApp();
  app.AppendChat(AskExitLine(app.UserName(ask.requesterId)));
}

// Only reports the answer in the chat; neither the table state nor a pane is changed by it. Any
// non-zero agree counts as agreement.
void CGameNoticeHandler::OnAnswerExit(const BYTE* body, size_t length) {
  AnswerExitNotice answer{};
  const char* why = nullptr;
  if (!DecodeAnswerExit(body, length, answer, &why)) return Drop(NTF_AnswerExit, length, why);
  GameNoticeApp& app = NoticeApp();
  app.AppendChat(AnswerExitLine(app.UserName(answer.answererId), answer.agree != 0, app.UserName(answer.requesterId)));
}

void CGameNoticeHandler::OnJiaoPai(const BYTE* body, size_t length) {
  JiaoPaiNotice ask{};
  const char* why = nullptr;
  if (!DecodeJiaoPai(body, length, ask, &why)) return Drop(NTF_JiaoPai, length, why);
  GameNoticeTable* table = RequireTable(NTF_JiaoPai);
  if (!table) return;
  GameNoticeApp& app = NoticeApp();
  CTableState& state = app.TableState();
  // Status, chair in turn and teams are all stored before the two repaints below, which would
  // otherwise show the previous question.
  state.SetStatus(ask.status);
  table->ResetStatusPhase();
  SetChairInTurn(state, ask.chair);
  SetTeamBytes(state, ask.teams);
  table->SetTeams(ask.teams);
  table->RepaintPanel();
  table->RepaintPlates();
  // A watcher has no turn to be called to, so the signal sounds only for a player.
  if (!app.UserWatches()) app.PlayTableSound(kSoundTurnSignal, kFlagsAsync);
  // The old countdown is stopped before polling begins for the new question.
  table->KillStatusCountdown();
  table->StartStatusPoll(kPollAfterQuestionMs);
}

void CGameNoticeHandler::OnShowCardsLL(const BYTE* body, size_t length) {
  ShowCardsLLNotice shown{};
  const char* why = nullptr;
  if (!DecodeShowCardsLL(body, length, shown, &why)) return Drop(NTF_ShowCardsLL, length, why);
  NoteLeftOut(NTF_ShowCardsLL, why);
  GameNoticeTable* table = RequireTable(NTF_ShowCardsLL);
  if (!table) return;
  GameNoticeApp& app = NoticeApp();
  CTableState& state = app.TableState();
  state.SetStatus(shown.status);
  table->ResetStatusPhase();
  SetChairInTurn(state, shown.chair);

  // This branch moves the status on to TS_WAITING_MINGPAI, and the test at the end of the member
  // relies on that to choose between the countdown and the poll. Both branches come after
  // SetChairInTurn, so the chair in turn is already the one from this notification.
  if (state.HasStatus(TS_WAITING_THROW)) {
    // The banker's cards lie open for the pause before the first play.
    table->SetWaitPicture(false);
    app.PlayTableSound(kSoundBankerShown, kFlagsSync);
    app.PlayTableSound(kSoundTurnSignal, kFlagsAsync);
    state.SetStatus(TS_WAITING_MINGPAI);
    table->StartStatusClock(state.GetCurrentChair(), state.GetStatusSeconds(TS_WAITING_MINGPAI));
    table->StartMingPaiCountdown();
  } else if (state.HasStatus(TS_WAITING_SHOW_LL)) {
    // The wait picture is for those who are not being asked: it is shown unless the chair in turn
    // is the own one, which for a watcher is the chair watched.
    table->SetWaitPicture(state.GetCurrentChair() != app.OwnChair());
    app.PlayTableSound(kSoundShowAsk, kFlagsAsync);
  }

  SetTeamBytes(state, shown.teams);
  table->SetTeams(shown.teams);

  // The hand is centred on the cards the board will hold: the shown ones and the hidden ones.
  int placed = 0, hidden = 0;
  // Hidden cards count as placed because they take up a slot too; codes that are neither hidden
  // nor a card of the deal, such as empty slots, are skipped.
  for (int code : shown.cards) {
    if (code == kHiddenCard) ++hidden;
    if (code == kHiddenCard || IsDealCard(code)) ++placed;
  }
  // With 41 slots, 25 cards start at (41 - 25) / 2 = 8 and leave 8 slots free on each side; 8
  // cards start at 16 and leave 16 and 17. One hidden card is enough to keep the hand unsorted.
  table->PlaceShownCards(shown.chair, shown.cards, (kHandSlots - placed) / 2, hidden == 0);

  table->RepaintPanel();
  table->RepaintPlates();
  // When the banker's cards lie open, the countdown started above times the pause, so the poll is
  // stopped. Otherwise the old countdown goes and the poll takes over, as in OnJiaoPai.
  if (state.HasStatus(TS_WAITING_MINGPAI)) {
    table->StopStatusPoll();
  } else {
    table->KillStatusCountdown();
    table->StartStatusPoll(kPollAfterQuestionMs);
  }
}

void CGameNoticeHandler::OnJiangLi(const BYTE* body, size_t length) {
  JiangLiNotice reward{};
  const char* why = nullptr;
  if (!DecodeJiangLi(body, length, reward, &why)) return Drop(NTF_JiangLi, length, why);
  GameNoticeTable* table = RequireTable(NTF_JiangLi);
  if (!table) return;
  GameNoticeApp& app = NoticeApp();
  // The chair is used as an index without a test here, so DecodeJiangLi has to refuse one outside
  // the table. The count is stored in a single byte.
  app.TableState().Info().chairs[reward.chair].rewards = static_cast<BYTE>(reward.rewards);
  // The rewards are stored first, then the pause runs, and only then are the plates painted
  // straight onto the window.
  app.Pause(kRewardPauseMs);
  table->PaintPlatesNow();
}

void CGameNoticeHandler::OnDealOk() {
  GameNoticeTable* table = RequireTable(NTF_DealOk);
  if (!table) return;
  // The status is set before the poll starts, so that the poll finds the lead of the first trick
  // and not the deal.
  NoticeApp().TableState().SetStatus(TS_TURN_LEAD);
  table->StartStatusPoll(kPollAfterDealMs);
  table->ResetStatusPhase();
}

void CGameNoticeHandler::OnAssignedGameInfo(const BYTE* record, size_t length) {
  // The rows are reset before the record is decoded, so they are made anew even if OnGameStart
  // then drops the record. Doing it afterwards would put the reset behind the page reload that
  // ends OnGameStart.
  if (GameNoticeScoreBoard* board = NoticeScoreBoard()) board->ResetPlayers();
  OnGameStart(record, length);
}
