// A bare client of the game protocol on the portable core, for the stand-in server's own tests:
// it speaks the wire format directly so that each byte the server writes can be looked at.
#pragma once

#include "netlib/core/net_message.h"
#include "base/system_settings.h"
#include "netlib/core/wire_format.h"

#include <string>
#include <vector>

class CNativeClient {
 public:
  explicit CNativeClient(const SystemSettings& settings) : m_settings(settings) {}
  ~CNativeClient();
  CNativeClient(const CNativeClient&) = delete;
  CNativeClient& operator=(const CNativeClient&) = delete;

  // Connects to 127.0.0.1 and sends the greeting of the settings (or the one given).
  bool Connect(int port, const std::string* greeting = nullptr);
  // Connects and sends nothing at all.
  bool ConnectSilently(int port);
  bool SendRaw(const std::vector<BYTE>& bytes);
  // One request as the client sends it (AES layer, CRC on every piece); its request id.
  DWORD Send(DWORD code, const std::vector<BYTE>& data, bool needReply);
  // Whatever arrives within timeoutMs (stops early once `atLeast` bytes are in).
  std::vector<BYTE> ReadRaw(int timeoutMs, size_t atLeast = SIZE_MAX);
  // The next whole item, checked; false when none came in time or it is bad.
  bool ReadItem(std::vector<BYTE>& item, PieceHeader& header, int timeoutMs);
  // The pieces of the next message, joined and decoded.
  bool ReadMessage(PieceHeader& header, NetMessage& message, int timeoutMs);
  // The server closed the connection within timeoutMs.
  bool WaitClosed(int timeoutMs);

 private:
  const SystemSettings& m_settings;
  int m_fd = -1;
  DWORD m_requestId = 0;
  DWORD m_sequence = 0;
  std::vector<BYTE> m_in;
};
