/*
 * Registers the version check handler, which ignores its request and answers with a version
 * captured by copy, so the table may outlive the argument.
 */
#include "standins/server/request_handlers.h"

#include "netlib/core/wire_format.h"

void AddProtocolHandlers(RequestHandlerTable& table, const ServerVersion& version) {
  table[kRequestCheckVersion] = [version](const ClientView&, const NetRouting&, const NetMessage&) {
    HandlerReply reply;
    reply.data.assign(28, 0);
    StoreLe32(reply.data.data(), static_cast<DWORD>(version.major));
    StoreLe32(reply.data.data() + 4, static_cast<DWORD>(version.minor));
    return std::optional<HandlerReply>(reply);
  };
}
