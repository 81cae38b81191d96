#include "standins/server/game_rounds.h"

#include "base/little_endian.h"

#include <algorithm>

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
constexpr DWORD kReplyExists = 1001;  // "对象已存在": the chair is taken
constexpr size_t kEnterGameInfoBytes = 108;

int Get(const BYTE* body, size_t offset) { return static_cast<int>(LoadLe32(body + offset)); }
}  // namespace

CGameRounds::CGameRounds(const GameScenario& scenario, CServerOutbox& outbox)
    : m_scenario(scenario), m_outbox(outbox) {
  if (m_scenario.seeded) SetRulesClock(&m_fixedClock);
}

CGameRounds::~CGameRounds() {
  if (m_scenario.seeded) SetRulesClock(nullptr);
}

bool CGameRounds::Enter(int clientId, int userId, int tableNo, int chair, bool watcher) {
  if (tableNo < 0 || tableNo >= kMaxTables || chair < 0 || chair > 3 || m_tableOfClient.count(clientId)) return false;
  auto& table = m_tables[tableNo];
  if (!table) table = std::make_unique<CRoundTable>(tableNo, m_scenario, m_outbox);
  // Known before the chair is taken: a full auto-start table starts at once, and its start
  // record must find the client.
  m_tableOfClient[clientId] = tableNo;
  if (watcher ? table->AddWatcher(clientId, userId, chair) : table->SeatClient(chair, clientId, userId)) return true;
  m_tableOfClient.erase(clientId);
  return false;
}

CRoundTable* CGameRounds::TableOf(int clientId) {
  auto found = m_tableOfClient.find(clientId);
  if (found == m_tableOfClient.end()) return nullptr;
  auto table = m_tables.find(found->second);
  return table == m_tables.end() ? nullptr : table->second.get();
}

void CGameRounds::AddHandlers(RequestHandlerTable& handlers) {
  // The game's requests: each goes to the client's table; a client at no table is refused when
  // it waits for a reply, and ignored otherwise.
  auto route = [this](auto act) {
    return [this, act](const ClientView& client, const NetRouting& routing,
                       const NetMessage& request) -> std::optional<HandlerReply> {
      CRoundTable* table = TableOf(client.clientId);
      const BYTE* body = request.data;
      const size_t length = request.data ? static_cast<size_t>(request.dataLength) : 0;
      if (!table) {
        m_outbox.Log("game refused code=" + std::to_string(request.header.code) + " client=" +
                     std::to_string(client.clientId) + " reason=no-table");
        if (routing.needReply) return HandlerReply{kReplyRefused, {}};
        return std::nullopt;
      }
      return act(*table, client.clientId, request.header.code, body, length);
    };
  };
  handlers[kReady] = route([](CRoundTable& t, int id, DWORD, const BYTE* b, size_t n) { return t.OnReady(id, b, n); });
  handlers[kDealOk] = route([](CRoundTable& t, int id, DWORD, const BYTE*, size_t) {
    t.OnDealOk(id);
    return std::optional<HandlerReply>();
  });
  handlers[kAuctionBanker] = route([](CRoundTable& t, int id, DWORD, const BYTE* b, size_t n) { return t.OnBid(id, b, n); });
  for (DWORD code : {kThrowCards, kPassCards})
    handlers[code] = route([](CRoundTable& t, int id, DWORD c, const BYTE* b, size_t n) { return t.OnTurn(id, c, b, n); });
  for (DWORD code : {kJiaoPai, kJiaoPaiLL})
    handlers[code] = route([](CRoundTable& t, int id, DWORD c, const BYTE* b, size_t n) {
      t.OnShowAnswer(id, c, b, n);
      return std::optional<HandlerReply>();
    });
  handlers[kSeeCardsAsk] = route([](CRoundTable& t, int id, DWORD, const BYTE*, size_t) {
    t.OnSeeCardsAsk(id);
    return std::optional<HandlerReply>();
  });
  handlers[kSeeCardsAllow] = route([](CRoundTable& t, int id, DWORD, const BYTE* b, size_t n) {
    t.OnSeeCardsAllow(id, b, n);
    return std::optional<HandlerReply>();
  });
  for (DWORD code : {kAskExit, kAnswerExit})
    handlers[code] = route([](CRoundTable& t, int id, DWORD c, const BYTE* b, size_t n) {
      t.OnExitMessage(id, c, b, n);
      return std::optional<HandlerReply>();
    });
  handlers[kTableInfo] = route([](CRoundTable& t, int id, DWORD, const BYTE*, size_t) {
    const TableInfo info = t.TableRecordFor(id);
    const BYTE* p = reinterpret_cast<const BYTE*>(&info);
    return std::optional<HandlerReply>(HandlerReply{kReplyAccepted, std::vector<BYTE>(p, p + sizeof info)});
  });
  // Entering the game: the chair of the EnterGameInfo, or a watcher's place. The reply carries
  // the table record only when a round is running there (a returning player, a watcher).
  handlers[kEnterGame] = [this](const ClientView& client, const NetRouting&,
                                const NetMessage& request) -> std::optional<HandlerReply> {
    if (!request.data || static_cast<size_t>(request.dataLength) < kEnterGameInfoBytes)
      return HandlerReply{kReplyRefused, {}};
    const BYTE* body = request.data;
    const int userId = Get(body, 0), tableNo = Get(body, 16), chair = Get(body, 20);
    const bool watcher = Get(body, 56) != 0;
    auto existing = m_tables.find(tableNo);
    const bool running = existing != m_tables.end() && existing->second->RoundRunning();
    if (!Enter(client.clientId, userId, tableNo, chair, watcher)) return HandlerReply{kReplyExists, {}};
    CRoundTable* table = TableOf(client.clientId);
    HandlerReply reply{kEntered, {}};
    if (running || watcher) {
      const TableInfo info = table->TableRecordFor(client.clientId);
      const BYTE* p = reinterpret_cast<const BYTE*>(&info);
      reply.data.assign(p, p + sizeof info);
    }
    return reply;
  };
}

void CGameRounds::OnClientClosed(int clientId) {
  if (CRoundTable* table = TableOf(clientId)) table->RemoveClient(clientId);
  m_tableOfClient.erase(clientId);
}

void CGameRounds::OnTick(Clock::time_point now) {
  for (auto& [number, table] : m_tables)
    if (table->NextDue() <= now) table->Tick(now);
}

CServerModule::Clock::time_point CGameRounds::NextDue() const {
  Clock::time_point due = Clock::time_point::max();
  for (const auto& [number, table] : m_tables) due = std::min(due, table->NextDue());
  return due;
}

bool CGameRounds::Command(const std::vector<std::string>& words, std::string& answer) {
  if (words.empty() || words[0] != "rounds") return false;
  // "rounds": the rounds settled at all tables and how many of them failed a check.
  int played = 0, failed = 0;
  for (const auto& [number, table] : m_tables) {
    played += table->RoundsPlayed();
    failed += table->FailedChecks();
  }
  answer = "ok " + std::to_string(played) + " " + std::to_string(failed);
  return true;
}
