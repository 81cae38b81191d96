/*
 * Plays one seat of the card game, or watches it, over a loopback TCP connection. Pump turns
 * received bytes into messages and passes them to OnReply or OnNotice, which keep the bot's
 * picture of hand, last play and turn. Replies find their request through m_pending by request id.
 * TurnMovesTo just marks a move as due, and Pump makes it once the buffered messages are handled.
 * Connect comes first, then Enter; after that Pump and Tick have to be called repeatedly, which
 * RunBots does for a set of bots.
 */
#include "tests/support/bot_client.h"

#include "netlib/core/codec_flags.h"
#include "netlib/core/message_items.h"
#include "base/little_endian.h"
#include "netlib/core/wire_format.h"
#include "rules/card_rule.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// The tables are built once, on the first call, and shared by the bots of the process.
const CCardRule& Rule() {
  static const CCardRule rule = [] {
    CCardRule r;
    r.InitCardTables();
    return r;
  }();
  return rule;
}

// The rule code and the body builder take a fixed array of kHandSlots with -1 for an empty slot:
// {5, 9} becomes 5, 9, -1, -1 and so on. Cards beyond kHandSlots are dropped.
std::vector<int> Slots(const std::vector<int>& cards) {
  std::vector<int> slots(kHandSlots, -1);
  std::copy(cards.begin(), cards.begin() + std::min<size_t>(cards.size(), kHandSlots), slots.begin());
  return slots;
}

struct Group {
  int rank, weight;
  std::vector<int> cards;
};

// The hand grouped by rank, weakest first.
std::vector<Group> Groups(const std::vector<int>& hand) {
  // Codes without a table entry are left out. The map orders by rank value, so the groups are
  // sorted again by weight, the order ChooseCards relies on to try weak groups first.
  const CardTable& table = Rule().CurrentTable();
  std::map<int, Group> byRank;
  for (int code : hand) {
    const CardEntry* e = LookupCardEntry(table, code);
    if (!e) continue;
    Group& g = byRank[e->rankValue];
    g.rank = e->rankValue;
    g.weight = e->weight;
    g.cards.push_back(code);
  }
  std::vector<Group> groups;
  for (auto& [rank, g] : byRank) groups.push_back(g);
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.weight < b.weight; });
  return groups;
}
}  // namespace

// The seed depends on the user id alone, so bots with different ids bid differently while a given
// id repeats its choices from run to run. The settings are held by reference and must outlive the
// client.
CBotClient::CBotClient(const SystemSettings& settings, const Options& options)
    : m_settings(settings), m_options(options), m_random(static_cast<unsigned>(options.userId) * 2654435761u + 1) {}

CBotClient::~CBotClient() { Close(); }

// May be called repeatedly: -1 marks the connection as closed, and SendRaw, Pump and Connected
// test for it.
void CBotClient::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

bool CBotClient::Connect(int port) {
  m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Close();
    return false;
  }
  int one = 1;
  // Small requests go out at once instead of being held back to be joined with later ones, which
  // would also distort the measured latencies.
  setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // A little-endian length of 21, then 21 bytes. At most 20 come from the settings, so the last
  // one stays zero.
  std::vector<BYTE> greeting(4 + 21, 0);
  StoreLe32(greeting.data(), 21);
  std::memcpy(greeting.data() + 4, m_settings.greeting.data(), std::min<size_t>(m_settings.greeting.size(), 20));
  if (send(m_fd, greeting.data(), greeting.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(greeting.size())) {
    Close();
    return false;
  }
  // Switched after the greeting, so that connect waits for its result and the greeting goes out in
  // one call. From here on recv returns EAGAIN when nothing is left, which is how Pump's read loop
  // can end.
  fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
  return true;
}

RequestIdentity CBotClient::Identity() const {
  RequestIdentity who;
  who.userId = m_options.userId;
  who.roomId = 1;
  who.tableNo = m_options.tableNo;
  who.chair = m_options.chair;
  std::strcpy(who.machineId, "BOT-MACHINE");
  return who;
}

// Returns the request id, counted from 1, or 0 when there is no connection. An id is returned even
// if the sending fails and closes the connection, so callers check Connected for that.
DWORD CBotClient::SendRaw(DWORD code, const std::vector<BYTE>& body, bool needReply) {
  if (m_fd < 0) return 0;
  CByteBuffer pieces;
  EncodeBody(code, body.data(), static_cast<DWORD>(body.size()), m_settings.connectionKey.data(), 128, CODEC_AES, 0,
             kMaxPieceLimit, pieces);
  PieceHeader header = {};
  header.kind = PIECE_MESSAGE;
  header.requestId = ++m_requestId;
  header.needReply = needReply;
  std::vector<BYTE> stream;
  AppendMessageItems(pieces, header, true, [this] { return ++m_sequence; }, stream);
  // Entered before the first byte leaves, so the latency includes time spent waiting for the
  // socket. The result count is kept for OnReply to recognise a reply that comes after the round
  // ended.
  if (needReply) m_pending[header.requestId] = Pending{code, Clock::now(), results, {}};
  size_t sent = 0;
  // A non-blocking send may take just part of the stream, so the loop goes on from the first
  // unsent byte. With a full socket buffer it waits up to 100 ms for room and tries again; other
  // errors close the connection.
  while (sent < stream.size()) {
    ssize_t k = send(m_fd, stream.data() + sent, stream.size() - sent, MSG_NOSIGNAL);
    if (k > 0) {
      sent += static_cast<size_t>(k);
      continue;
    }
    if (k < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd fd = {m_fd, POLLOUT, 0};
      poll(&fd, 1, 100);
      continue;
    }
    Close();
    break;
  }
  return header.requestId;
}

DWORD CBotClient::LastReplyCode(DWORD requestCode) const {
  auto found = m_lastReplies.find(requestCode);
  return found == m_lastReplies.end() ? 0 : found->second;
}

// The body starts as zeros, so the machine id copied without its terminator still ends in one. The
// reply is handled in OnReply under the same request code.
void CBotClient::Enter() {
  std::vector<BYTE> info(108, 0);
  StoreLe32(info.data(), static_cast<DWORD>(m_options.userId));
  StoreLe32(info.data() + 12, 1);
  StoreLe32(info.data() + 16, static_cast<DWORD>(m_options.tableNo));
  StoreLe32(info.data() + 20, static_cast<DWORD>(m_options.chair));
  std::memcpy(info.data() + 24, "BOT-MACHINE", 11);
  StoreLe32(info.data() + 56, m_options.watcher ? 1 : 0);
  SendRaw(200110, info, true);
}

void CBotClient::SendReady() { SendRaw(REQ_GAME_READY, BuildHeaderBody(Identity(), kHeaderBodyBytes), false); }

bool CBotClient::Pump() {
  if (m_fd < 0) return false;
  BYTE chunk[65536];
  for (;;) {
    ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      m_in.insert(m_in.end(), chunk, chunk + got);
      // A read that does not fill the chunk has emptied the socket for now; a full one may have
      // left more behind.
      if (static_cast<size_t>(got) < sizeof chunk) break;
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) break;
    Close();
    return false;
  }
  size_t offset = 0;
  // The connection is tested again for each item because handling a message can send, and a failed
  // send closes it. An item that has not fully arrived stays in m_in for the next call.
  while (m_fd >= 0) {
    size_t size = 0;
    if (PeekItem(m_in.data() + offset, m_in.size() - offset, size) != ItemFrame::kComplete) break;
    PieceHeader header;
    const BYTE* item = m_in.data() + offset;
    // Moved on before the check, so a rejected item is skipped and not read again.
    offset += size;
    if (CheckItem(item, size, ItemCheck{}, &header) != PieceVerdict::kGood) {
      ++badNotices;
      continue;
    }
    // A message can span several items; decoding waits until the assembly has the last one.
    if (m_assembly.Take(item, header, PieceOrigin{0, 0}) != PieceStep::kComplete) continue;
    NetRouting routing;
    NetMessage message = {};
    if (DecodeBody(m_assembly.Buffer(), routing, message, m_settings.connectionKey.data(), 128, 0, 0, kMaxPieceLimit)) {
      OnMessage(header, message);
      // The handlers get a pointer into this data, so they copy what they want to keep before it
      // is freed here.
      FreeMessageData(&message);
    } else {
      ++badNotices;
    }
    m_assembly.Reset();
  }
  m_in.erase(m_in.begin(), m_in.begin() + static_cast<long>(std::min(offset, m_in.size())));
  // Moving after the loop lets later messages of the same batch count. If one notice gave us the
  // turn and the next passed it on, the flag is still set but m_turn no longer matches, and no
  // move is sent.
  if (m_moveDue && m_fd >= 0) {
    m_moveDue = false;
    if (m_turn == m_options.chair) Move();
  }
  return m_fd >= 0;
}

void CBotClient::OnMessage(const PieceHeader& header, const NetMessage& message) {
  const BYTE* data = message.data;
  const size_t length = data ? static_cast<size_t>(message.dataLength) : 0;
  if (header.kind == PIECE_REPLY) {
    auto found = m_pending.find(header.requestId);
    if (found == m_pending.end()) return;
    // Copied out and erased before OnReply runs: a second reply with the same id is then ignored,
    // and OnReply can add new requests to the map.
    const Pending request = found->second;
    m_pending.erase(found);
    latencies.push_back(static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - request.sent).count()));
    m_lastReplies[request.code] = message.header.code;
    OnReply(request, message.header.code, data, length);
    return;
  }
  ++noticeCounts[message.header.code];
  OnNotice(message.header.code, data, length);
}

void CBotClient::OnReply(const Pending& request, DWORD code, const BYTE* data, size_t length) {
  if (request.code == 200110) {
    enterReply = code;
    enteredWithTable = length >= sizeof(TableInfo);
    if (code == 200500 && !m_options.watcher) SendReady();
    return;
  }
  const bool own = request.code == REQ_THROW_CARDS || request.code == REQ_PASS_CARDS;
  // Sent when results was 2 and answered when it is 3 means the round ended in between; such a
  // refusal is not counted.
  const bool late = results != request.resultsBefore;
  if (request.code == REQ_AUCTION_BANKER) {
    if (code != kGameReplyAccepted && !late) ++refusals;
    return;
  }
  if (!own || m_options.manual) return;
  // Cleared before the branches below, because Play and Pass set it again for the request they
  // send.
  m_waiting = false;
  if (code == RSP_CardsCorrected) {
    ++corrections;
    int corrected[kHandSlots];
    std::fill(std::begin(corrected), std::end(corrected), -1);
    if (!ParseCorrectedReply(data, length, corrected)) {
      ++refusals;
      return;
    }
    // The server's corrected cards are played in place of ours. Their type is worked out anew,
    // since it may differ from that of the first attempt.
    std::vector<int> cards;
    for (int c : corrected)
      if (c >= 0) cards.push_back(c);
    Play(cards, Rule().ClassifyPlay(kHandSlots, Slots(cards).data(), Rule().CurrentTable(), nullptr));
    return;
  }
  int next = -1, leads = 0;
  // An accepted reply whose body cannot be read takes the same path as a refusal.
  if (code != kGameReplyAccepted || !ParseTurnReply(data, length, next, leads)) {
    if (late) return;
    ++refusals;
    // The table goes on: a pass, or the first card for a lead.
    if (m_lastPlay.empty() && !m_hand.empty()) Play({m_hand.front()}, 1);
    else if (!m_lastPlay.empty()) Pass();
    return;
  }
  // The hand shrinks on acceptance, not on sending, so a refused play leaves it whole. m_lastPlay
  // is set before TurnMovesTo, which empties it again if the next chair leads.
  if (request.code == REQ_THROW_CARDS) {
    for (int c : request.cards) std::erase(m_hand, c);
    m_lastPlay = request.cards;
  }
  TurnMovesTo(next, leads);
}

void CBotClient::OnNotice(DWORD code, const BYTE* data, size_t length) {
  const char* why = nullptr;
  // A notice that fails its check is counted and dropped before it can change the table state.
  if (IsGameNotice(code) && !CheckGameNotice(code, data, length, &why)) {
    ++badNotices;
    lastBadNotice = std::to_string(code) + ": " + (why ? why : "");
    return;
  }
  switch (code) {
    case NTF_GameStart: {
      StartGameInfo start;
      DecodeGameStart(data, length, start, nullptr);
      ++starts;
      m_hand.clear();
      for (int c : start.ownHand)
        if (c >= 0) m_hand.push_back(c);
      m_lastPlay.clear();
      m_turn = -1;
      m_bidding = false;
      m_waiting = false;
      m_stalled = 0;
      // Tick times the covered chair by the value the server announced, replacing the one from the
      // options.
      m_options.turnSeconds = start.turnSeconds;
      if (!m_options.watcher && m_options.sendDealOk) SendRaw(REQ_DEAL_OK, BuildDealOkBody(Identity()), false);
      if (m_options.watcher && m_options.askToSee)
        SendRaw(REQ_SEE_CARDS_ASK, BuildHeaderBody(Identity(), kHeaderBodyBytes), false);
      break;
    }
    case NTF_JiaoPai: {
      JiaoPaiNotice n;
      DecodeJiaoPai(data, length, n, nullptr);
      if (n.status & 0x2) {
        m_bidding = true;
        std::fill(std::begin(m_passed), std::end(m_passed), false);
        // With -1 for no bid yet, the first bid of Bid comes out as 0.
        m_highestBid = -1;
        m_bids = m_passes = 0;
        m_turn = n.chair;
        if (n.chair == m_options.chair) Bid();
      } else if ((n.status & 0x4000) && n.chair == m_options.chair && !m_options.watcher) {
        SendRaw(REQ_JIAO_PAI_LL, BuildShowAnswerBody(Identity(), static_cast<int>((m_random >> 3) & 1)), false);
      }
      break;
    }
    case NTF_BankerAuction: {
      BankerAuctionNotice n;
      DecodeBankerAuction(data, length, n, nullptr);
      ++m_bids;
      if (n.pass) m_passed[n.chair] = true, ++m_passes;
      else m_highestBid = std::max(m_highestBid, n.bidIndex);
      // The bidding is over (the end of the auction follows): a bid of 3, or three passes in
      // four bids or more.
      if (m_highestBid >= 3 || (m_passes >= 3 && m_bids >= 4)) break;
      // The next bidder as the bid dialog finds it: the next chair that has not passed.
      int next = n.chair;
      // With four chairs, after a call from chair 2 and chair 3 already out, the search goes 3,
      // then 0. If everyone has passed it ends back at the caller, and the m_passed test below
      // keeps the bot from bidding.
      for (int k = 0; k < 4; ++k) {
        next = (next + 1) % kTableChairs;
        if (!m_passed[next]) break;
      }
      m_turn = next;
      if (m_bidding && next == m_options.chair && !m_passed[next]) Bid();
      break;
    }
    case NTF_AuctionFinished: {
      AuctionFinishedNotice n;
      DecodeAuctionFinished(data, length, n, nullptr);
      // Kept because the deal-ok notice carries no leader here: the first turn is taken from this
      // field.
      m_banker = n.banker;
      m_bidding = false;
      break;
    }
    case NTF_DealOk:
      m_lastPlay.clear();
      TurnMovesTo(m_banker, 1);
      break;
    case NTF_ThrowCards: {
      ThrowCardsNotice n;
      DecodeThrowCards(data, length, n, nullptr);
      ++throwsSeen;
      std::vector<int> cards(n.cards, n.cards + n.count);
      // Our own plays leave the hand in OnReply; one made on our behalf has no reply of ours, so
      // its cards are removed here.
      if (n.chair == m_options.chair)  // played for us
        for (int c : cards) std::erase(m_hand, c);
      m_lastPlay = cards;
      TurnMovesTo(n.nextChair, n.leads);
      break;
    }
    case NTF_PassCards: {
      PassCardsNotice n;
      DecodePassCards(data, length, n, nullptr);
      ++passesSeen;
      TurnMovesTo(n.nextChair, n.leads);
      break;
    }
    case NTF_GameResult:
      DecodeGameResult(data, length, lastResult, nullptr);
      // Raising the count also turns replies still outstanding into late ones, and turn -1 stops
      // Tick from covering a chair.
      ++results;
      m_turn = -1;
      // With rounds 0 the bot gets ready after every result; with 3 it does so after the first and
      // second but not the third.
      if (!m_options.watcher && (m_options.rounds == 0 || results < m_options.rounds)) SendReady();
      break;
    case NTF_SeeCardsAsk: {
      SeeCardsAskNotice n;
      DecodeSeeCardsAsk(data, length, n, nullptr);
      ++seeCardsAsks;
      SendRaw(REQ_SEE_CARDS_ALLOW, BuildSeeCardsAllowBody(Identity(), n.watcherId, 1), false);
      break;
    }
    case NTF_ShowHand:
      ++shownHands;
      break;
    case NTF_AskExit: {
      AskExitNotice n;
      DecodeAskExit(data, length, n, nullptr);
      ++exitAsks;
      SendRaw(REQ_ANSWER_EXIT, BuildAnswerExitBody(Identity(), n.requesterId, 1), false);
      break;
    }
    default:
      break;
  }
}

void CBotClient::Bid() {
  if (m_options.watcher) return;
  // A linear congruential step. The choice uses the bits from 16 up, as the low bits of such a
  // generator repeat after short cycles. About one call in three is a pass, and a highest bid of 3
  // forces one; otherwise a highest bid of 1 is answered with 2.
  m_random = m_random * 1103515245u + 12345u;
  const bool pass = m_highestBid >= 3 || (m_random >> 16) % 3 == 0;
  const int points = pass ? 0 : m_highestBid + 1;
  SendRaw(REQ_AUCTION_BANKER, BuildAuctionBankerBody(Identity(), pass ? 1 : 0, points), true);
  // Entered at sending, without waiting for the reply, so the next auction notice is judged with
  // our call included.
  ++m_bids;
  if (pass) m_passed[m_options.chair] = true, ++m_passes;
  else m_highestBid = points;
}

// A non-zero leads starts a new trick, so there is no play to beat. Clearing m_covered lets Tick
// act once in the new turn.
void CBotClient::TurnMovesTo(int chair, int leads) {
  m_turn = chair;
  m_turnSince = Clock::now();
  m_covered = false;
  if (leads) m_lastPlay.clear();
  if (chair == m_options.chair) m_moveDue = true;
}

// An empty result means there is nothing to play, and type then has no use. Answers are built from
// cards of a single rank.
std::vector<int> CBotClient::ChooseCards(int& type) const {
  const CCardRule& rule = Rule();
  const CardTable& table = rule.CurrentTable();
  std::vector<Group> groups = Groups(m_hand);
  type = 0;
  if (groups.empty()) return {};
  // Leads the whole weakest group if the rules know it as a play, otherwise one card of it as type
  // 1.
  if (m_lastPlay.empty()) {
    const Group& g = groups.front();
    type = rule.ClassifyPlay(kHandSlots, Slots(g.cards).data(), table, nullptr);
    if (type != kTypeInvalid) return g.cards;
    type = 1;
    return {g.cards.front()};
  }
  PlayRecord last;
  if (rule.ClassifyPlay(kHandSlots, Slots(m_lastPlay).data(), table, &last) == kTypeInvalid) return {};
  const size_t count = m_lastPlay.size();
  // Against a pair, the first round tries two cards from each group of two or more, weakest first,
  // splitting larger groups if need be. The second tries whole groups of at least four that are no
  // smaller than the last play: against five cards, a group of four is skipped.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Group& g : groups) {
      // First answers of the same size, then bombs (a whole group of four or more).
      const size_t k = pass == 0 ? count : g.cards.size();
      if (g.cards.size() < k || (pass == 1 && (k < 4 || k < count))) continue;
      std::vector<int> answer(g.cards.begin(), g.cards.begin() + static_cast<long>(k));
      PlayRecord record;
      const CardType t = rule.ClassifyPlay(kHandSlots, Slots(answer).data(), table, &record);
      if (t != kTypeInvalid && CCardRule::ComparePlayRecords(&last, &record) == 1) {
        type = t;
        return answer;
      }
    }
  }
  return {};
}

void CBotClient::Move() {
  if (m_options.watcher || m_options.manual || m_waiting) return;
  // With stallTurns 2 the bot lets its first two turns of a round pass without a request and moves
  // on the third. The count starts over at game start.
  if (m_stalled < m_options.stallTurns) {
    ++m_stalled;
    return;
  }
  int type = 0;
  std::vector<int> cards = ChooseCards(type);
  // With no cards to play on a lead nothing is sent, because there is no play to pass on.
  if (!cards.empty()) Play(cards, type);
  else if (!m_lastPlay.empty()) Pass();
}

void CBotClient::Play(const std::vector<int>& cards, int type) {
  const DWORD id = SendRaw(REQ_THROW_CARDS, BuildThrowCardsBody(Identity(), Slots(cards).data(), type, -1), true);
  // The id is 0 without a connection; the test keeps operator[] from creating an entry for it.
  // OnReply needs the cards to take them out of the hand.
  if (m_pending.count(id)) m_pending[id].cards = cards;
  m_waiting = true;
}

void CBotClient::Pass() {
  SendRaw(REQ_PASS_CARDS, BuildPassCardsBody(Identity()), true);
  m_waiting = true;
}

void CBotClient::Tick(Clock::time_point now) {
  // The chair that plays before us has let its clock run out: we play or pass for it.
  const int covered = (m_options.chair + 1) % kTableChairs;
  if (m_options.watcher || m_options.manual || m_covered || m_turn != covered || m_bidding || m_turn < 0) return;
  // With 30 s and 200 ms the bot acts 30.2 s after the turn began.
  if (now < m_turnSince + std::chrono::seconds(m_options.turnSeconds) + std::chrono::milliseconds(m_options.coverAfterMs))
    return;
  m_covered = true;
  ++onBehalfSent;
  // User 1001 on chair 1 covers chair 2 as 1002; user 1003 on chair 3 covers chair 0 as 1000.
  const int userId = m_options.userId - m_options.chair + covered;  // the tests number users by chair
  // A lead cannot be passed, so a throw is asked for there. No reply is requested: the effect
  // arrives as a notice.
  if (m_lastPlay.empty()) SendRaw(REQ_THROW_CARDS, BuildThrowCardsForBody(Identity(), covered, userId), false);
  else SendRaw(REQ_PASS_CARDS, BuildPassCardsForBody(Identity(), covered, userId), false);
}

bool RunBots(const std::vector<CBotClient*>& bots, const std::function<bool()>& done, int timeoutMs) {
  const auto end = CBotClient::Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The two lists run in parallel. Closed bots are left out of both, so an index here does not
  // match one in bots.
  std::vector<pollfd> fds;
  std::vector<CBotClient*> polled;
  while (!done()) {
    const auto now = CBotClient::Clock::now();
    if (now >= end) return false;
    fds.clear();
    polled.clear();
    for (CBotClient* bot : bots) {
      if (!bot->Connected()) continue;
      fds.push_back({bot->Fd(), POLLIN, 0});
      polled.push_back(bot);
    }
    // The 5 ms limit keeps done() and the Tick clocks going on a quiet connection. Any event leads
    // to Pump, so a hang-up is noticed by its recv.
    if (poll(fds.data(), fds.size(), 5) > 0) {
      for (size_t i = 0; i < fds.size(); ++i)
        if (fds[i].revents) polled[i]->Pump();
    }
    for (CBotClient* bot : bots) bot->Tick(CBotClient::Clock::now());
  }
  return true;
}
