/*
 * Runs the card game's rounds on top of the framework's tables. AddHandlers wraps the entry, ready
 * and table-record handlers already in the table and routes the game's own requests to the
 * CRoundTable driver of the client's table. Drivers are made per room and table number on the
 * first entry, and m_places remembers where each client entered, so a request finds its driver by
 * client id. The framework's handlers must therefore be registered before AddHandlers, and its
 * clean-up of a closed client must run before OnClientClosed.
 */
#include "standins/server/game_rounds.h"

#include "base/little_endian.h"
#include "rules/test_seams.h"

#include <algorithm>
#include <cstring>

namespace {
enum : DWORD {
  kEnterGame = 200110,
  kEntered = 200500,
  kTableInfo = 201140,
  kReady = 201160,
  kSeeCardsAsk = 221050,
  kSeeCardsAllow = 221052,
  kAuctionBanker = 221070,
  kThrowCards = 221080,
  kPassCards = 223000,
  kAskExit = 400006,
  kAnswerExit = 400007,
  kJiaoPai = 401000,
  kJiaoPaiLL = 401001,
  kDealOk = 401003,
};
constexpr DWORD kReplyExists = 1001;  // "对象已存在": a bot sits in the chair
constexpr size_t kEnterGameInfoBytes = 108;

// The caller must have checked that the 4 bytes at offset are there.
int Get(const BYTE* body, size_t offset) { return LoadLeInt32(body + offset); }

// The clocks of the scenario in a table record of a reply.
void PatchRecord(const CRoundTable& driver, HandlerReply& reply) {
  // Replies without a table record, such as a player's entry before a round, pass unchanged.
  if (reply.data.size() < sizeof(TableInfo)) return;
  TableInfo info;
  std::memcpy(&info, reply.data.data(), sizeof info);
  driver.PatchClocks(info);
  std::memcpy(reply.data.data(), &info, sizeof info);
}
}  // namespace

CGameRounds::CGameRounds(const GameScenario& scenario, CServerRooms& rooms, CServerOutbox& outbox)
    : m_scenario(scenario), m_rooms(rooms), m_outbox(outbox) {
  // The rules are given a pointer to a member of this object, which is why the destructor sets it
  // back to null before the member goes away.
  if (m_scenario.seeded) SetRulesClock(&m_fixedClock);
}

CGameRounds::~CGameRounds() {
  if (m_scenario.seeded) SetRulesClock(nullptr);
}

CRoundTable& CGameRounds::Driver(int roomId, int tableNo) {
  // operator[] adds an empty pointer for a new key, which the next line fills, so later calls get
  // the same driver.
  auto& driver = m_drivers[{roomId, tableNo}];
  if (!driver) driver = std::make_unique<CRoundTable>(m_rooms.Table(roomId, tableNo), m_scenario, m_outbox);
  return *driver;
}

// Unlike Driver this never creates one; null means that no entry to a table is on record for the
// client.
CRoundTable* CGameRounds::DriverOf(int clientId) {
  auto place = m_places.find(clientId);
  if (place == m_places.end()) return nullptr;
  auto driver = m_drivers.find({place->second.roomId, place->second.tableNo});
  return driver == m_drivers.end() ? nullptr : driver->second.get();
}

void CGameRounds::AddHandlers(RequestHandlerTable& handlers) {
  // Entering and ready are the framework's; around them: the bots' chairs, the clocks in the
  // record, the start of a round.
  RequestHandler enter = handlers[kEnterGame];
  // The previous handler is captured by value, since this assignment overwrites its slot.
  handlers[kEnterGame] = [this, enter](const ClientView& client, const NetRouting& routing,
                                       const NetMessage& request) -> std::optional<HandlerReply> {
    const size_t length = request.data ? static_cast<size_t>(request.dataLength) : 0;
    // Checked before the fields are read, the last of which ends at byte 60. Short requests go to
    // the framework's handler for its refusal.
    if (length < kEnterGameInfoBytes || !enter) return enter ? enter(client, routing, request) : std::nullopt;
    const int roomId = Get(request.data, 12), tableNo = Get(request.data, 16), chair = Get(request.data, 20);
    const bool watcher = Get(request.data, 56) != 0;
    // No driver is made for a negative table or a chair outside 0 to 3.
    if (tableNo < 0 || chair < 0 || chair > 3) return enter(client, routing, request);
    CRoundTable& driver = Driver(roomId, tableNo);
    // A bot's chair is closed to players, but a watcher may choose it.
    if (!watcher && driver.IsBotChair(chair)) return HandlerReply{kReplyExists, {}};
    std::optional<HandlerReply> reply = enter(client, routing, request);
    if (!reply || reply->code != kEntered) return reply;
    // Recorded only after a successful entry, so a refused second entry leaves the client's
    // earlier place as it was.
    m_places[client.clientId] = {roomId, tableNo, chair};
    PatchRecord(driver, *reply);
    driver.OnSeatsChanged();
    return reply;
  };
  RequestHandler ready = handlers[kReady];
  handlers[kReady] = [this, ready](const ClientView& client, const NetRouting& routing,
                                   const NetMessage& request) -> std::optional<HandlerReply> {
    // The framework's handler runs first so that the seat bears its ready mark when the driver is
    // told.
    std::optional<HandlerReply> reply = ready ? ready(client, routing, request) : std::nullopt;
    if (CRoundTable* driver = DriverOf(client.clientId)) driver->OnReady(client.clientId);
    return reply;
  };
  RequestHandler tableInfo = handlers[kTableInfo];
  handlers[kTableInfo] = [this, tableInfo](const ClientView& client, const NetRouting& routing,
                                           const NetMessage& request) -> std::optional<HandlerReply> {
    std::optional<HandlerReply> reply = tableInfo ? tableInfo(client, routing, request) : std::nullopt;
    CRoundTable* driver = DriverOf(client.clientId);
    if (reply && driver) PatchRecord(*driver, *reply);
    return reply;
  };

  // The game's requests: each goes to the driver of the client's table; a client at no table is
  // refused when it waits for a reply, and ignored otherwise.
  auto route = [this](auto act) {
    return [this, act](const ClientView& client, const NetRouting& routing,
                       const NetMessage& request) -> std::optional<HandlerReply> {
      CRoundTable* driver = DriverOf(client.clientId);
      const BYTE* body = request.data;
      // A null payload counts as length 0, whatever dataLength says, so the length passed on never
      // promises bytes that aren't there.
      const size_t length = request.data ? static_cast<size_t>(request.dataLength) : 0;
      if (!driver) {
        m_outbox.Log("game refused code=" + std::to_string(request.header.code) + " client=" +
                     std::to_string(client.clientId) + " reason=no-table");
        if (routing.needReply) return HandlerReply{kReplyRefused, {}};
        return std::nullopt;
      }
      return act(*driver, client.clientId, request.header.code, body, length);
    };
  };
  using Reply = std::optional<HandlerReply>;
  handlers[kDealOk] = route([](CRoundTable& t, int id, DWORD, const BYTE*, size_t) {
    t.OnDealOk(id);
    return Reply();
  });
  handlers[kAuctionBanker] = route([](CRoundTable& t, int id, DWORD, const BYTE* b, size_t n) { return t.OnBid(id, b, n); });
  // Both codes share one handler, so the code is passed along with the body for the driver to tell
  // them apart.
  for (DWORD code : {kThrowCards, kPassCards})
    handlers[code] = route([](CRoundTable& t, int id, DWORD c, const BYTE* b, size_t n) { return t.OnTurn(id, c, b, n); });
  for (DWORD code : {kJiaoPai, kJiaoPaiLL})
    handlers[code] = route([](CRoundTable& t, int id, DWORD c, const BYTE* b, size_t n) {
      t.OnShowAnswer(id, c, b, n);
      return Reply();
    });
  handlers[kSeeCardsAsk] = route([](CRoundTable& t, int id, DWORD, const BYTE*, size_t) {
    t.OnSeeCardsAsk(id);
    return Reply();
  });
  handlers[kSeeCardsAllow] = route([](CRoundTable& t, int id, DWORD, const BYTE* b, size_t n) {
    t.OnSeeCardsAllow(id, b, n);
    return Reply();
  });
  for (DWORD code : {kAskExit, kAnswerExit})
    handlers[code] = route([](CRoundTable& t, int id, DWORD c, const BYTE* b, size_t n) {
      t.OnExitMessage(id, c, b, n);
      return Reply();
    });
}

void CGameRounds::OnClientClosed(int clientId) {
  auto place = m_places.find(clientId);
  if (place == m_places.end()) return;
  // Copied because erase invalidates the iterator.
  const Place where = place->second;
  m_places.erase(place);
  // A seat with a user but clientId 0 belongs to a player who is away. If he has already come back
  // on another connection, clientId isn't 0 and the bot stays out.
  CServerTable* table = m_rooms.FindTable(where.roomId, where.tableNo);
  auto found = m_drivers.find({where.roomId, where.tableNo});
  CRoundTable* driver = found == m_drivers.end() ? nullptr : found->second.get();
  // A player whose seat waits for him (a round runs) is played by the bot meanwhile.
  if (table && driver && table->Seat(where.chair) && table->Seat(where.chair)->clientId == 0 &&
      table->Seat(where.chair)->info.userId != 0)
    driver->OnClientGone(where.chair);
}

void CGameRounds::OnTick(Clock::time_point now) {
  for (auto& [key, driver] : m_drivers)
    if (driver->NextDue() <= now) driver->Tick(now);
}

// With no tables this is time_point::max(), so there is no tick to wait for.
CServerModule::Clock::time_point CGameRounds::NextDue() const {
  Clock::time_point due = Clock::time_point::max();
  for (const auto& [key, driver] : m_drivers) due = std::min(due, driver->NextDue());
  return due;
}

// False means the words are not a command of this module, and answer is left as it was.
bool CGameRounds::Command(const std::vector<std::string>& words, std::string& answer) {
  if (words.size() == 1 && words[0] == "next-round") {
    // Held tables (hold-rounds) may each deal one more round.
    for (auto& [key, driver] : m_drivers) driver->ReleaseNextRound();
    answer = "ok " + std::to_string(m_drivers.size());
    return true;
  }
  if (words.empty() || words[0] != "rounds") return false;
  // "rounds": the rounds settled at all tables and how many of them failed a check.
  int played = 0, failed = 0;
  for (const auto& [key, driver] : m_drivers) {
    played += driver->RoundsPlayed();
    failed += driver->FailedChecks();
  }
  // Two tables with 4 and 3 settled rounds and one failed check give "ok 7 1".
  answer = "ok " + std::to_string(played) + " " + std::to_string(failed);
  return true;
}
