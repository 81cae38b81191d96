// The stand-in server's built-in answers, keyed by request code. Later floors add the
// framework's and the game's requests here; a test's rule for a code takes precedence.
#pragma once

#include "netlib/net_message.h"
#include "platform/compat/wintypes.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Reply code of an accepted request.
constexpr DWORD kReplyAccepted = 10;
// Reply code for a code that nobody handles ("unsupported request").
constexpr DWORD kReplyUnsupported = 10000;
constexpr DWORD kRequestCheckVersion = 201001;

struct HandlerReply {
  DWORD code = kReplyAccepted;
  std::vector<BYTE> data;
};

struct ClientView {
  int clientId;
};

// A handler answers a request (nullopt: no reply) and may push notifications through the
// server that calls it.
using RequestHandler = std::function<std::optional<HandlerReply>(const ClientView& client, const NetRouting& routing,
                                                                 const NetMessage& request)>;
using RequestHandlerTable = std::map<DWORD, RequestHandler>;

struct ServerVersion {
  int major = 3;
  int minor = 2;
};

// The protocol floor: the version check (reply data +0 major, +4 minor, 28 bytes in all).
void AddProtocolHandlers(RequestHandlerTable& table, const ServerVersion& version);
