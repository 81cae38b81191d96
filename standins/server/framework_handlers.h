// The stand-in server's answers to the framework's requests: entering the game on a room's
// table, the game-running and table-record queries, ready, leaving, chat, calling a player and
// the network statistics. Each answers as the platform's server does; notifications go to the
// others at the table.
#pragma once

#include "standins/server/request_handlers.h"
#include "standins/server/room_tables.h"

// Notification codes the framework's requests cause.
enum FrameworkNotification : DWORD {
  NTF_CallPlayer = 201200,
  NTF_Chat = 201210,
  NTF_UserLeaveTable = 211010,
  NTF_UserEnterTable = 211011,
  NTF_WatcherLeave = 211020,
};

void AddFrameworkHandlers(RequestHandlerTable& table, CServerRooms& rooms, CServerOutbox& outbox);

// A client's connection is gone: a watcher leaves, a player leaves unless a round runs (then his
// seat waits for him), and the others at the table are told.
void DropClientFromTable(int clientId, CServerRooms& rooms, CServerOutbox& outbox);
