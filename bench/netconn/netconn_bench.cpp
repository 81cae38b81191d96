// Request-to-reply time through the whole connection stack (codec layers, pieces, network
// thread, reply hand-over) against the stand-in server, next to a bare Winsock ping-pong of the
// same sizes with the server's raw echo, both measured in this run. Run by hand under Wine.
#include "netlib/win32/connection/net_connection.h"  // first: it brings Winsock in before <windows.h>

#include "bench/support/bench_start.h"
#include "bench/support/measure.h"

#include "netlib/core/codec_flags.h"
#include "base/system_settings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int kWarmUp = 200;
constexpr int kRounds = 3000;

// One request and its reply through Transact. The round counts as good only when the reply is as
// long as the request; the bytes themselves are not compared.
bool StackRoundTrip(CNetConnection& connection, const std::vector<BYTE>& body) {
  NetRouting routing = {};
  routing.needReply = 1;
  NetMessage request = {};
  request.header.code = 300100;
  request.dataLength = static_cast<int>(body.size());
  // The body is only lent to the request: the vector keeps ownership, so FreeMessageData below is
  // given the reply alone.
  request.data = const_cast<BYTE*>(body.data());
  NetMessage reply = {};
  BOOL timedOut = FALSE;
  BOOL ok = connection.Transact(routing, request, &reply, timedOut, 5000, 0, 0, 1, nullptr, 0);
  ok = ok && reply.dataLength == request.dataLength;
  // Reached on failure too, so a reply of the wrong length is released as well.
  FreeMessageData(&reply);
  return ok;
}

// `back` must hold at least body.size() bytes; main makes both the same size.
bool BareRoundTrip(SOCKET s, const std::vector<BYTE>& body, std::vector<BYTE>& back) {
  if (send(s, reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()), 0) !=
      static_cast<int>(body.size()))
    return false;
  // TCP keeps no message borders, so the echo may come in parts: 3040 bytes might arrive as 1460,
  // 1460 and 120. Each recv asks only for what is still missing, so it can't write past that size.
  for (size_t got = 0; got < body.size();) {
    int n = recv(s, reinterpret_cast<char*>(back.data() + got), static_cast<int>(body.size() - got), 0);
    // Zero means the peer closed, a negative value an error; going on would loop forever or wrap
    // `got`.
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The caller owns the returned socket and closes it; a failed connect yields INVALID_SOCKET.
SOCKET ConnectEcho(int port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The options of the connection's own socket (CNetConnection::CreateSocket), for a fair yardstick.
  BOOL one = TRUE;
  // Without this, Nagle's algorithm could hold back a small send until earlier data is
  // acknowledged, and the wait would enter the figures.
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}
}  // namespace

int main() {
  if (!StartSockets()) return 1;
  SystemSettings settings;
  std::string error;
  if (!LoadSystemSettings(kSystemSettingsFile, settings, &error)) {
    std::fprintf(stderr, "netconn_bench: %s\n", error.c_str());
    return 1;
  }
  CStandInServer server;
  if (!StartStandInServer(server)) return 1;
  // Must precede the first StackRoundTrip, which sends this code and expects its body's length
  // back.
  server.Command("on 300100 reply 10 echo");
  std::string echo = server.Command("echo-listen");
  // A reply of "ok 5123" gives port 5123, read from index 3; without the "ok " prefix the socket
  // stays invalid and the check below ends the run.
  SOCKET bare = echo.rfind("ok ", 0) == 0 ? ConnectEcho(std::atoi(echo.c_str() + 3)) : INVALID_SOCKET;
  CNetConnection connection(nullptr, 0, 0, 0, 1, kMaxPieceLimit);
  connection.SetCodec(settings.connectionKey.data(), 128, CODEC_AES, 0);
  if (bare == INVALID_SOCKET ||
      !connection.Open("127.0.0.1", server.Port(), 10, nullptr, GetCurrentThreadId(), FALSE, settings.greeting.c_str(),
                       21, 10000)) {
    std::fprintf(stderr, "netconn_bench: cannot reach the stand-in server\n");
    return 1;
  }
  std::printf("request-to-reply, %d rounds each, microseconds (median / mean)\n", kRounds);
  int status = 0;
  for (size_t size : {size_t(16), size_t(3040)}) {
    std::vector<BYTE> body(size, 0x3C), back(size);
    Figures stack, ping;
    // A failed stack series skips the bare one; the next size is still tried, and the exit code
    // becomes 1.
    if (!MeasureMicroseconds(kWarmUp, kRounds, [&] { return StackRoundTrip(connection, body); }, stack) ||
        !MeasureMicroseconds(kWarmUp, kRounds, [&] { return BareRoundTrip(bare, body, back); }, ping)) {
      std::fprintf(stderr, "netconn_bench: a round trip failed at %zu bytes\n", size);
      status = 1;
      continue;
    }
    std::printf("%5zu bytes: stack %8.1f / %8.1f   bare ping-pong %8.1f / %8.1f   ratio %.2f (median)\n", size,
                stack.median, stack.mean, ping.median, ping.mean, stack.median / ping.median);
  }
  connection.Close();
  closesocket(bare);
  server.Stop();
  StopSockets();
  return status;
}
