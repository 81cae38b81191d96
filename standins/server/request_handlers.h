// The stand-in server's built-in answers, keyed by request code: the protocol floor (version
// check) and the framework's requests on the rooms' tables. A test's rule for a code takes
// precedence over them.
#pragma once

#include "framework/records/connection_rules.h"
#include "netlib/core/net_message.h"
#include "platform/compat/wintypes.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

constexpr DWORD kRequestCheckVersion = 201001;

struct HandlerReply {
  DWORD code = kReplyAccepted;
  std::vector<BYTE> data;
};

struct ClientView {
  int clientId;
};

// What a handler may do besides answering: push notifications to clients and log.
class CServerOutbox {
 public:
  virtual ~CServerOutbox() = default;
  // A notification to a connected client; false when there is no such client.
  virtual bool Notify(int clientId, DWORD code, const std::vector<BYTE>& data) = 0;
  virtual void Log(const std::string& line) = 0;
};

// A handler answers a request (nullopt: no reply).
using RequestHandler = std::function<std::optional<HandlerReply>(const ClientView& client, const NetRouting& routing,
                                                                 const NetMessage& request)>;
using RequestHandlerTable = std::map<DWORD, RequestHandler>;

struct ServerVersion {
  int major = 3;
  int minor = 2;
};

// The protocol floor: the version check (reply data +0 major, +4 minor, 28 bytes in all).
void AddProtocolHandlers(RequestHandlerTable& table, const ServerVersion& version);
