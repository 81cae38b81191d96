/*
 * Answers the requests for entering, watching and leaving a table, table queries, ready marks and
 * chat. AddFrameworkHandlers puts one entry per request code into the handler table, all bound to
 * one shared CFrameworkHandlers, which holds only references to the rooms and the outbox. A
 * handler finds the client's table through the place that EnterGame recorded, so before a
 * successful entry the other requests find no table. The return value is the sender's reply, an
 * empty optional means none, and news for the others goes out through NotifyTable.
 * DropClientFromTable does the clean-up when a connection ends.
 */
#include "standins/server/framework_handlers.h"

#include "base/little_endian.h"
#include "framework/records/request_bodies.h"

#include <cstdio>
#include <cstring>

namespace {

// Takes the record from the front of the payload and accepts a longer one; on false, out is
// untouched.
template <typename Record>
bool ReadRecord(const NetMessage& request, Record& out) {
  if (request.dataLength < static_cast<int>(sizeof out) || !request.data) return false;
  std::memcpy(&out, request.data, sizeof out);
  return true;
}

// Stores the values as little-endian 32-bit words from offset 0 and leaves the rest zero. size
// must allow 4 bytes per value: Words({7, 2}, 32) fills bytes 0 to 7 and leaves 8 to 31 zero.
std::vector<BYTE> Words(std::initializer_list<std::int32_t> values, size_t size) {
  std::vector<BYTE> bytes(size, 0);
  size_t at = 0;
  for (std::int32_t v : values) {
    StoreLe32(bytes.data() + at, static_cast<std::uint32_t>(v));
    at += 4;
  }
  return bytes;
}

HandlerReply Refuse(DWORD code) { return HandlerReply{code, {}}; }

class CFrameworkHandlers {
 public:
  CFrameworkHandlers(CServerRooms& rooms, CServerOutbox& outbox) : m_rooms(rooms), m_outbox(outbox) {}

  std::optional<HandlerReply> EnterGame(const ClientView& client, const NetMessage& request);
  std::optional<HandlerReply> QueryGameRunning(const ClientView& client, const NetMessage& request);
  std::optional<HandlerReply> QueryTableInfo(const ClientView& client);
  std::optional<HandlerReply> Ready(const ClientView& client);
  std::optional<HandlerReply> Leave(const ClientView& client, const NetMessage& request, bool asked);
  std::optional<HandlerReply> Chat(const ClientView& client, const NetMessage& request, bool echo);
  std::optional<HandlerReply> CallPlayer(const ClientView& client, const NetMessage& request);
  std::optional<HandlerReply> NetStats(const ClientView& client, const NetMessage& request);

  // An exceptClient of 0 leaves nobody out, as 0 stands for no connection.
  void NotifyTable(CServerTable& table, DWORD code, const std::vector<BYTE>& data, int exceptClient) {
    for (int client : table.Clients())
      if (client != exceptClient) m_outbox.Notify(client, code, data);
  }
  // The table of the client's place, null when it entered none.
  CServerTable* TableOf(const ClientView& client, ClientPlace* place = nullptr) {
    auto found = m_rooms.PlaceOf(client.clientId);
    // place is left unset here, so callers must test the returned table before they read it.
    if (!found) return nullptr;
    if (place) *place = *found;
    return m_rooms.FindTable(found->roomId, found->tableNo);
  }
  // 211020 {user} for a watcher, 211010 {user, chair, ..., +28 table} for a player.
  void TellLeave(CServerTable& table, int userId, int chair, bool watcher) {
    if (watcher) {
      NotifyTable(table, NTF_WatcherLeave, Words({userId}, 4), 0);
      return;
    }
    std::vector<BYTE> body = Words({userId, chair}, 32);
    StoreLe32(body.data() + 28, static_cast<std::uint32_t>(table.TableNo()));
    NotifyTable(table, NTF_UserLeaveTable, body, 0);
  }

 private:
  CServerRooms& m_rooms;
  CServerOutbox& m_outbox;
};

std::optional<HandlerReply> CFrameworkHandlers::EnterGame(const ClientView& client, const NetMessage& request) {
  EnterGameInfo info;
  // The exact length tells the two forms apart: with a UserInfo appended the user's record is the
  // sender's own, otherwise one is made from the id. Other lengths are refused.
  const bool random = request.dataLength == static_cast<int>(sizeof(EnterGameInfo) + sizeof(UserInfo));
  if ((request.dataLength != static_cast<int>(sizeof info) && !random) || !ReadRecord(request, info))
    return Refuse(1010);
  UserInfo user{};
  if (random) {
    std::memcpy(&user, request.data + sizeof info, sizeof user);
  } else {
    // In other rooms the server knows its users; this one makes a record of the id.
    user.userId = info.userId;
    user.platform4 = info.platform4;
    std::snprintf(user.name, sizeof user.name, "user%d", info.userId);
  }
  if (info.userId == 0 || user.userId != info.userId) return Refuse(210008);
  if (info.tableNo < 0) return Refuse(1000);
  if (m_rooms.PlaceOf(client.clientId)) return Refuse(1001);  // one table per connection

  CServerTable& table = m_rooms.Table(info.roomId, info.tableNo);
  const bool watcher = info.watcher != 0;
  // A user who asks for the chair he already holds is coming back, for instance after MarkAway
  // kept his seat during a round.
  const bool returning = !watcher && table.ChairOf(info.userId) == info.chair;
  // The old connection loses its place first, so when it closes later DropClientFromTable finds
  // none and leaves the seat alone.
  if (returning) {
    // The seat changes hands to this connection.
    if (const int previous = table.Seat(info.chair)->clientId) m_rooms.ForgetPlace(previous);
  }
  // 0 means the user was admitted; another value is the refusal code to send, and no place is
  // recorded.
  const DWORD refused = watcher ? table.AddWatcher(client.clientId, user, info.chair)
                                : table.SeatPlayer(client.clientId, user, info.chair);
  if (refused) {
    m_outbox.Log("enter client=" + std::to_string(client.clientId) + " user=" + std::to_string(info.userId) +
                 " refused=" + std::to_string(refused));
    return Refuse(refused);
  }
  m_rooms.SetPlace(client.clientId, ClientPlace{info.roomId, info.tableNo, info.userId, watcher});

  HandlerReply reply{kReplyEntered, {}};
  // A watcher always gets the table as it stands; a player only when he comes back to a round.
  if (watcher || table.IsPlaying()) {
    TableInfo record;
    if (table.FillTableInfo(info.chair, watcher, record)) reply.data = RecordBytes(record);
  }
  // Watchers and returning players aren't announced to the table. The newcomer himself is left out
  // because the reply tells him.
  if (!watcher && !returning) {
    const CServerTable::Member* seat = table.Seat(info.chair);
    NotifyTable(table, NTF_UserEnterTable, RecordBytes(seat->info), client.clientId);
  }
  m_outbox.Log("enter client=" + std::to_string(client.clientId) + " user=" + std::to_string(info.userId) +
               " room=" + std::to_string(info.roomId) + " table=" + std::to_string(info.tableNo) +
               " chair=" + std::to_string(info.chair) + " watcher=" + std::to_string(watcher ? 1 : 0) +
               " random=" + std::to_string(random ? 1 : 0) + " record=" + std::to_string(reply.data.size()));
  return reply;
}

// The reply code carries the state and the body holds the room's options, looked up by the room in
// the request, not by the client's place. A client at no table is told that no game runs.
std::optional<HandlerReply> CFrameworkHandlers::QueryGameRunning(const ClientView& client, const NetMessage& request) {
  RequestHeader header;
  if (!ReadRecord(request, header)) return Refuse(1010);
  CServerTable* table = TableOf(client);
  const bool playing = table && table->IsPlaying();
  return HandlerReply{playing ? kReplyGameRunning : kReplyAccepted, Words({m_rooms.RoomOptions(header.roomId)}, 4)};
}

std::optional<HandlerReply> CFrameworkHandlers::QueryTableInfo(const ClientView& client) {
  ClientPlace place;
  CServerTable* table = TableOf(client, &place);
  if (!table) return Refuse(1000);
  // PlaceChair has to serve watchers as well as players, since FillTableInfo needs a chair for
  // both.
  const int chair = table->PlaceChair(place.userId);
  if (chair < 0) return Refuse(1000);
  TableInfo record;
  if (!table->FillTableInfo(chair, place.watcher, record)) return Refuse(1010);
  return HandlerReply{kReplyAccepted, RecordBytes(record)};
}

std::optional<HandlerReply> CFrameworkHandlers::Ready(const ClientView& client) {
  ClientPlace place;
  CServerTable* table = TableOf(client, &place);
  if (table && !place.watcher) {
    // Only sets the mark; the start of a round is up to the ready handler that CGameRounds puts
    // around this one.
    if (CServerTable::Member* seat = table->Seat(table->ChairOf(place.userId))) seat->ready = true;
    m_outbox.Log("ready user=" + std::to_string(place.userId));
  }
  return std::nullopt;
}

// Serves both leave requests: with asked the sender gets a reply to every outcome, without it he
// gets none, even on failure. The user who leaves is the one named in the report, who may be
// another than the sender.
std::optional<HandlerReply> CFrameworkHandlers::Leave(const ClientView& client, const NetMessage& request, bool asked) {
  LeaveReport report;
  if (!ReadRecord(request, report)) return asked ? std::optional<HandlerReply>(Refuse(1010)) : std::nullopt;
  ClientPlace place;
  CServerTable* table = TableOf(client, &place);
  // Only a user at the reporter's own table can be reported gone.
  if (!table || !table->Has(report.userId)) {
    m_outbox.Log("leave user=" + std::to_string(report.userId) + " refused=not-at-the-table");
    return asked ? std::optional<HandlerReply>(Refuse(1000)) : std::nullopt;
  }
  // These three lookups need the user still at the table; Remove and ForgetPlace take away what
  // they search for.
  const bool watcher = table->FindWatcher(report.userId) != nullptr;
  const int chair = table->PlaceChair(report.userId);
  const int leaving = m_rooms.ClientOf(place.roomId, place.tableNo, report.userId);
  table->Remove(report.userId);
  if (leaving) m_rooms.ForgetPlace(leaving);
  // Sent after the removal, to the clients the table still lists, the reporter included if he is
  // one of them.
  TellLeave(*table, report.userId, chair, watcher);
  m_outbox.Log("leave user=" + std::to_string(report.userId) + " chair=" + std::to_string(chair) +
               " asked=" + std::to_string(asked ? 1 : 0));
  if (!asked) return std::nullopt;
  return HandlerReply{kReplyAccepted, {}};
}

std::optional<HandlerReply> CFrameworkHandlers::Chat(const ClientView& client, const NetMessage& request, bool echo) {
  ChatBody body;
  ClientPlace place;
  CServerTable* table = TableOf(client, &place);
  // The order of the tests matters: place is filled only when a table was found. The sender must
  // also write under his own id, or the message is dropped without a reply.
  if (!ReadRecord(request, body) || !table || body.header.userId != place.userId) {
    m_outbox.Log("chat client=" + std::to_string(client.clientId) + " dropped");
    return std::nullopt;
  }
  NotifyTable(*table, NTF_Chat, RecordBytes(body), echo ? 0 : client.clientId);
  return std::nullopt;
}

std::optional<HandlerReply> CFrameworkHandlers::CallPlayer(const ClientView& client, const NetMessage& request) {
  ClientPlace place;
  CServerTable* table = TableOf(client, &place);
  // Payloads under 24 bytes are ignored; longer ones are passed on whole and unchanged.
  if (!table || request.dataLength < 24) return std::nullopt;
  // The caller's own pane has written the call's line.
  NotifyTable(*table, NTF_CallPlayer, std::vector<BYTE>(request.data, request.data + request.dataLength),
              client.clientId);
  return std::nullopt;
}

std::optional<HandlerReply> CFrameworkHandlers::NetStats(const ClientView& client, const NetMessage& request) {
  std::int32_t words[4] = {};
  if (request.dataLength >= 16)
    for (int i = 0; i < 4; ++i) words[i] = LoadLeInt32(request.data + 4 * i);
  m_outbox.Log("stats client=" + std::to_string(client.clientId) + " user=" + std::to_string(words[0]) +
               " average=" + std::to_string(words[1]) + " longest=" + std::to_string(words[2]));
  return std::nullopt;
}

}  // namespace

// Each stored lambda holds the shared pointer, so the handlers object lives as long as the table
// entries. rooms and outbox are kept by reference and must outlive them. An entry already present
// for a code is replaced, so handlers that wrap these, as those of CGameRounds do, have to be
// added afterwards.
void AddFrameworkHandlers(RequestHandlerTable& table, CServerRooms& rooms, CServerOutbox& outbox) {
  auto handlers = std::make_shared<CFrameworkHandlers>(rooms, outbox);
  auto on = [&table, handlers](DWORD code, auto member) {
    table[code] = [handlers, member](const ClientView& client, const NetRouting&, const NetMessage& request) {
      return member(*handlers, client, request);
    };
  };
  on(REQ_EnterGame, [](CFrameworkHandlers& h, const ClientView& c, const NetMessage& r) { return h.EnterGame(c, r); });
  on(REQ_QueryGameRunning,
     [](CFrameworkHandlers& h, const ClientView& c, const NetMessage& r) { return h.QueryGameRunning(c, r); });
  on(REQ_TableInfo, [](CFrameworkHandlers& h, const ClientView& c, const NetMessage&) { return h.QueryTableInfo(c); });
  on(REQ_Ready, [](CFrameworkHandlers& h, const ClientView& c, const NetMessage&) { return h.Ready(c); });
  on(REQ_ReportLeave,
     [](CFrameworkHandlers& h, const ClientView& c, const NetMessage& r) { return h.Leave(c, r, false); });
  on(REQ_AskLeave, [](CFrameworkHandlers& h, const ClientView& c, const NetMessage& r) { return h.Leave(c, r, true); });
  // The sender of 201210 has written his own line (a face); the words of 201211 come back to
  // him from the server, as to everybody else at the table.
  on(REQ_Chat, [](CFrameworkHandlers& h, const ClientView& c, const NetMessage& r) { return h.Chat(c, r, false); });
  on(REQ_ChatNoEcho, [](CFrameworkHandlers& h, const ClientView& c, const NetMessage& r) { return h.Chat(c, r, true); });
  on(REQ_CallPlayer, [](CFrameworkHandlers& h, const ClientView& c, const NetMessage& r) { return h.CallPlayer(c, r); });
  on(REQ_UserRequest,
     [](CFrameworkHandlers&, const ClientView&, const NetMessage&) { return std::optional<HandlerReply>(); });
  on(REQ_NetStats, [](CFrameworkHandlers& h, const ClientView& c, const NetMessage& r) { return h.NetStats(c, r); });
}

void DropClientFromTable(int clientId, CServerRooms& rooms, CServerOutbox& outbox) {
  auto place = rooms.PlaceOf(clientId);
  if (!place) return;
  // Done on the away path too, so no place is left pointing to a closed connection.
  rooms.ForgetPlace(clientId);
  CServerTable* table = rooms.FindTable(place->roomId, place->tableNo);
  if (!table) return;
  if (!place->watcher && table->IsPlaying()) {
    // The seat is kept and the table isn't notified here; EnterGame later finds the user in his
    // chair and treats him as returning.
    table->MarkAway(place->userId);
    outbox.Log("away user=" + std::to_string(place->userId));
    return;
  }
  const int chair = table->PlaceChair(place->userId);
  if (chair < 0) return;
  table->Remove(place->userId);
  CFrameworkHandlers(rooms, outbox).TellLeave(*table, place->userId, chair, place->watcher);
  outbox.Log("gone user=" + std::to_string(place->userId));
}
