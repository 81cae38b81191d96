/*
 * A small blocking client for the server on this machine's loopback address. Requests are encoded
 * with the connection key, cut into pieces and sent as numbered items; incoming bytes gather in
 * m_in, from which whole items are cut and joined into messages. ReadRaw empties that same buffer,
 * so bytes taken raw are lost to ReadItem and ReadMessage.
 */
#include "tests/standins/server/native_client.h"

#include "netlib/core/codec_flags.h"
#include "netlib/core/message_items.h"
#include "netlib/core/piece_assembly.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {
// A steady clock, so setting the system time cannot stretch or cut a deadline.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

CNativeClient::~CNativeClient() {
  if (m_fd >= 0) close(m_fd);
}

// Opens the connection without greeting the server, dropping an earlier one first. Connect adds
// the greeting.
bool CNativeClient::ConnectSilently(int port) {
  if (m_fd >= 0) close(m_fd);
  m_fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool CNativeClient::Connect(int port, const std::string* greeting) {
  if (!ConnectSilently(port)) return false;
  std::string text = greeting ? *greeting : m_settings.greeting;
  std::vector<BYTE> bytes(4);
  // The greeting is always 25 bytes: the length 21, then the text, cut or filled with zeros to 21
  // bytes.
  StoreLe32(bytes.data(), 21);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.resize(25, 0);
  return SendRaw(bytes);
}

bool CNativeClient::SendRaw(const std::vector<BYTE>& bytes) {
  // MSG_NOSIGNAL turns writing to a closed connection into a false result; otherwise SIGPIPE would
  // end the whole test program. A partial send counts as failure too.
  return send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

DWORD CNativeClient::Send(DWORD code, const std::vector<BYTE>& data, bool needReply) {
  CByteBuffer pieces;
  EncodeBody(code, data.data(), static_cast<DWORD>(data.size()), m_settings.connectionKey.data(), 128, CODEC_AES, 0,
             kMaxPieceLimit, pieces);
  PieceHeader header = {};
  header.kind = PIECE_MESSAGE;
  header.requestId = ++m_requestId;
  header.needReply = needReply;
  std::vector<BYTE> stream;
  // Every item takes the next sequence number, and the count runs on across requests.
  AppendMessageItems(pieces, header, true, [this] { return ++m_sequence; }, stream);
  SendRaw(stream);
  return header.requestId;
}

// May return more than atLeast, or less if time runs out or the server closes. With atLeast 0 it
// hands over what is buffered without waiting.
std::vector<BYTE> CNativeClient::ReadRaw(int timeoutMs, size_t atLeast) {
  long long end = NowMs() + timeoutMs;
  while (m_in.size() < atLeast) {
    long long left = end - NowMs();
    pollfd fd = {m_fd, POLLIN, 0};
    if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    BYTE chunk[65536];
    ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    m_in.insert(m_in.end(), chunk, chunk + got);
  }
  std::vector<BYTE> bytes;
  bytes.swap(m_in);
  return bytes;
}

bool CNativeClient::ReadItem(std::vector<BYTE>& item, PieceHeader& header, int timeoutMs) {
  long long end = NowMs() + timeoutMs;
  for (;;) {
    size_t size = 0;
    // Looks in the buffer before waiting, because one recv may bring several items; the rest stay
    // for the next call.
    if (PeekItem(m_in.data(), m_in.size(), size) == ItemFrame::kComplete) {
      item.assign(m_in.begin(), m_in.begin() + static_cast<long>(size));
      m_in.erase(m_in.begin(), m_in.begin() + static_cast<long>(size));
      // The item has already left the buffer, so one that fails the check is skipped and not read
      // again.
      return CheckItem(item.data(), item.size(), ItemCheck{}, &header) == PieceVerdict::kGood;
    }
    long long left = end - NowMs();
    pollfd fd = {m_fd, POLLIN, 0};
    if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) return false;
    BYTE chunk[65536];
    ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    m_in.insert(m_in.end(), chunk, chunk + got);
  }
}

bool CNativeClient::ReadMessage(PieceHeader& header, NetMessage& message, int timeoutMs) {
  CRequestAssembly assembly;  // both kinds come in index order from the stand-in
  std::vector<BYTE> item;
  // The time limit applies to each item, so a message of three pieces may take up to three times
  // as long.
  while (ReadItem(item, header, timeoutMs)) {
    if (assembly.Take(item.data(), header, PieceOrigin{0, 0}) == PieceStep::kComplete) {
      NetRouting routing;
      return DecodeBody(assembly.Buffer(), routing, message, m_settings.connectionKey.data(), 128, 0, 0,
                        kMaxPieceLimit);
    }
  }
  return false;
}

// Discards whatever arrives while waiting. True on a close or a receive error, false if the time
// runs out.
bool CNativeClient::WaitClosed(int timeoutMs) {
  long long end = NowMs() + timeoutMs;
  for (;;) {
    long long left = end - NowMs();
    pollfd fd = {m_fd, POLLIN, 0};
    if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) return false;
    BYTE chunk[4096];
    if (recv(m_fd, chunk, sizeof chunk, 0) <= 0) return true;
  }
}
