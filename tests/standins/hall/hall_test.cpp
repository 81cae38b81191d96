// The stand-in hall as the client meets it: the folder it lays out, the answers to the client's
// messages (enciphered under the hall key, sent from the hall window), the status report in its
// log, and what it sends on cue.
#include "tests/support/stand_in_hall.h"

#include "base/system_settings.h"
#include "netlib/core/aes_cipher.h"
#include "netlib/core/codec_flags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One WM_COPYDATA as it arrived: the sender given in wParam, the message id from dwData and a copy
// of the bytes.
struct Received {
  WPARAM from;
  unsigned id;
  std::vector<BYTE> bytes;
};
// Shared by all probe windows in order of arrival, without noting which of them was addressed. The
// fixture clears it before each test.
std::vector<Received> g_received;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* p = static_cast<const BYTE*>(data->lpData);
    // The sender's memory is valid only while this message is being handled, so the bytes are
    // copied at once.
    g_received.push_back({wParam, static_cast<unsigned>(data->dwData), std::vector<BYTE>(p, p + data->cbData)});
    return TRUE;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeProbe() {
  // A class name can be registered once per process, while tests make several probes, so the
  // registration is remembered across calls.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &ProbeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HallTestProbe";
    RegisterClassA(&wc);
    registered = true;
  }
  return CreateWindowExA(0, "HallTestProbe", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Waits until count messages have arrived since the test began, not count new ones; messages
// already there make it return at once.
bool PumpUntilReceived(size_t count, DWORD timeoutMs = 5000) {
  const DWORD end = GetTickCount() + timeoutMs;
  while (g_received.size() < count && static_cast<LONG>(end - GetTickCount()) > 0) {
    // WM_COPYDATA is sent, not posted: it reaches ProbeProc from inside PeekMessageA and never
    // shows up in msg. The loop body dispatches posted messages.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // Sleeps for at most 10 ms, but wakes early when a message comes in.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return g_received.size() >= count;
}

// The result keeps the size of the enciphered bytes and length isn't used, so padding may follow
// the record. Callers therefore read at fixed offsets or check for a minimum size.
std::vector<BYTE> Decipher(const std::vector<BYTE>& bytes) {
  SystemSettings settings;
  std::string error;
  EXPECT_TRUE(LoadSystemSettings(kSystemSettingsFile, settings, &error)) << error;
  std::vector<BYTE> plain(bytes.size());
  size_t length = 0;
  CAesCodec codec;
  codec.Transform(settings.hallKey.data(), 128, bytes.data(), bytes.size(), plain.data(), length,
                  CODEC_AES | CODEC_DECODE);
  return plain;
}

// Reads four bytes at a byte offset; the copy avoids any demand on alignment. The vector must
// reach at least to at + 4.
int Int(const std::vector<BYTE>& bytes, size_t at) {
  int v = 0;
  std::memcpy(&v, &bytes[at], 4);
  return v;
}

// A missing section, key or file gives an empty string. The path must be a full one, as Windows
// looks for a bare file name in its own directory.
std::string Ini(const std::string& path, const char* section, const char* key) {
  char value[MAX_PATH] = {};
  GetPrivateProfileStringA(section, key, "", value, sizeof value, path.c_str());
  return value;
}

class HallTest : public ::testing::Test {
 protected:
  void SetUp() override { g_received.clear(); }
  CStandInHall hall;
};

}  // namespace

TEST_F(HallTest, LaysOutItsFolderAndTheSharedIni) {
  std::string error;
  // The option's three parts, parted by colons, come back below as Sock 3, the loopback Host and
  // Port 1, with Need set to 1.
  ASSERT_TRUE(hall.Start({"--proxy", "3:127.0.0.1:1"}, &error)) << error;
  // The files are read after the hall reports ready, when it has laid them out.
  ASSERT_TRUE(hall.WaitForLog("ready", 1, 10000));
  const std::string exe = Ini(hall.Folder() + "fenq.ini", "SYSTEM", "ExePath");
  EXPECT_EQ(exe, hall.Folder() + "trud_hall.exe");
  EXPECT_NE(GetFileAttributesA(exe.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA((hall.Folder() + "kvcardres.dll").c_str()), INVALID_FILE_ATTRIBUTES);
  for (const char* folder : {"Share\\Image\\portrait", "Share\\Image\\face"})
    EXPECT_TRUE(GetFileAttributesA((hall.Folder() + folder).c_str()) & FILE_ATTRIBUTE_DIRECTORY) << folder;
  const std::string zazu = hall.Folder() + "ZazuVude.ini";
  EXPECT_EQ(Ini(zazu, "PROXY", "Need"), "1");
  EXPECT_EQ(Ini(zazu, "PROXY", "Sock"), "3");
  EXPECT_EQ(Ini(zazu, "PROXY", "Host"), "127.0.0.1");
  EXPECT_EQ(Ini(zazu, "PROXY", "Port"), "1");
}

TEST_F(HallTest, AnswersFromItsWindowAndLogsWhatItReceives) {
  std::string error;
  ASSERT_TRUE(hall.Start({"--user", "1001", "--table", "4", "--chair", "2", "--options2", "64"}, &error)) << error;
  ASSERT_TRUE(hall.WaitForLog("ready", 1, 10000));
  HWND hallWindow = hall.Window();
  ASSERT_TRUE(IsWindow(hallWindow));
  HWND game = MakeProbe();
  HWND dialog = MakeProbe();

  DWORD_PTR result = 0;
  // The hall may send its snapshot while this call is still waiting, because a thread blocked in
  // SendMessageTimeoutA with SMTO_NORMAL still takes sent messages. The wait below counts from the
  // start of the test, so it covers that case too.
  ASSERT_TRUE(SendMessageTimeoutA(hallWindow, 0x9105, reinterpret_cast<WPARAM>(game), 4, SMTO_NORMAL, 5000, &result));
  ASSERT_TRUE(PumpUntilReceived(1));
  EXPECT_EQ(g_received[0].id, 1u);
  EXPECT_EQ(g_received[0].from, reinterpret_cast<WPARAM>(hallWindow));
  // AES works on blocks of 16 bytes, so enciphered data has to be a multiple of that.
  EXPECT_EQ(g_received[0].bytes.size() % 16, 0u);
  std::vector<BYTE> snapshot = Decipher(g_received[0].bytes);
  // The room block takes 444 bytes and the table block 176, so the first user record starts at
  // 620. With one record of 320 bytes the snapshot needs at least 940.
  ASSERT_GE(snapshot.size(), 444u + 176 + 320);
  EXPECT_EQ(Int(snapshot, 292), 64) << "option word 2 of the room block";
  EXPECT_EQ(Int(snapshot, 444), 4) << "table number";
  EXPECT_EQ(Int(snapshot, 444 + 8), 1) << "one seated record";
  EXPECT_EQ(Int(snapshot, 444 + 12), 0) << "no watchers";
  EXPECT_EQ(Int(snapshot, 620), 1001);
  EXPECT_EQ(Int(snapshot, 620 + 144), 2) << "the user's chair";

  // Both messages are posted to the same window and so are handled in this order. With the
  // snapshot already counted, the two answers bring the total to three.
  PostMessageA(hallWindow, 0x9108, reinterpret_cast<WPARAM>(game), 1001);
  PostMessageA(hallWindow, 0x910C, reinterpret_cast<WPARAM>(dialog), 0x1234560);
  ASSERT_TRUE(PumpUntilReceived(3));
  EXPECT_EQ(g_received[1].id, 7u);
  EXPECT_EQ(Int(Decipher(g_received[1].bytes), 0), 1001);
  EXPECT_EQ(g_received[2].id, 14u);
  std::vector<BYTE> reply = Decipher(g_received[2].bytes);
  EXPECT_EQ(Int(reply, 0), 1001);
  EXPECT_STREQ(reinterpret_cast<const char*>(&reply[8]), "sign-ok");
  // The lParam of the request comes back at offset 268, so the asking dialog can tell which
  // request the reply belongs to.
  EXPECT_EQ(static_cast<unsigned>(Int(reply, 268)), 0x1234560u);

  // 47 words of four bytes make the 188 bytes passed as the size below.
  std::vector<int> report(47, 0);
  // Window handles fit in 32 bits even in a 64-bit process, so the cast to int loses nothing.
  report[0] = static_cast<int>(reinterpret_cast<INT_PTR>(game));
  report[1] = 1001;
  report[2] = 4;
  report[3] = 2;
  report[7] = 11;
  COPYDATASTRUCT data = {2, 188, report.data()};
  SendMessageTimeoutA(hallWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(game), reinterpret_cast<LPARAM>(&data),
                      SMTO_NORMAL, 5000, &result);
  ASSERT_TRUE(hall.WaitForLog("recv copydata id=2", 1, 5000));
  const std::string line = hall.LogLinesWith("recv copydata id=2")[0];
  EXPECT_EQ(HallLogField(line, "len"), "188");
  // The log spells out the first nine words, here with 11 at index 7. The other 38 are all zero,
  // which is why the count of nonzero words in the rest is 0.
  EXPECT_EQ(HallLogField(line, "words"), std::to_string(report[0]) + ",1001,4,2,0,0,0,11,0");
  EXPECT_EQ(HallLogField(line, "nonzero-rest"), "0");
  const auto queries = hall.LogLinesWith("recv msg=0x9105");
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(HallLogField(queries[0], "lparam"), "4");
  DestroyWindow(game);
  DestroyWindow(dialog);
}

TEST_F(HallTest, SendsOnCueFromEitherOfItsWindowsOrWithNoSender) {
  std::string error;
  ASSERT_TRUE(hall.Start({"--user", "1001"}, &error)) << error;
  ASSERT_TRUE(hall.WaitForLog("ready", 1, 10000));
  HWND hallWindow = hall.Window();
  HWND game = MakeProbe();
  EXPECT_EQ(hall.Command("on 0x9105 ignore"), "ok");
  DWORD_PTR result = 0;
  // This message is where the hall is given the probe's handle. The send commands below name no
  // target, yet their messages arrive at the probe.
  SendMessageTimeoutA(hallWindow, 0x9105, reinterpret_cast<WPARAM>(game), 0, SMTO_NORMAL, 5000, &result);
  // Waiting for something that must not come uses up the whole timeout, so a short one is given.
  EXPECT_FALSE(PumpUntilReceived(1, 300)) << "told to ignore it, the hall sends no snapshot";

  EXPECT_EQ(hall.Command("send 4 user=2002 chair=1"), "ok");
  EXPECT_EQ(hall.Command("send 6 user=1003 chair=3"), "ok");
  EXPECT_EQ(hall.Command("send 13"), "ok");
  EXPECT_EQ(hall.Command("send 1 from=second"), "ok");
  EXPECT_EQ(hall.Command("send 7 data=00112233 plain"), "ok");
  EXPECT_EQ(hall.Command("send 1 from=0"), "ok");
  // The six sends arrive in the order of the commands, so each index below matches one command:
  // ids 4, 6, 13, 1, 7 and 1.
  ASSERT_TRUE(PumpUntilReceived(6));
  EXPECT_EQ(g_received[0].id, 4u);
  EXPECT_EQ(Int(Decipher(g_received[0].bytes), 0), 2002);
  EXPECT_EQ(Int(Decipher(g_received[0].bytes), 148), 1) << "a watcher's record";
  std::vector<BYTE> quit = Decipher(g_received[1].bytes);
  // The first word of message 6 is the hall window's own handle; the user follows at offset 4 and
  // the chair at 12.
  EXPECT_EQ(Int(quit, 0), static_cast<int>(reinterpret_cast<INT_PTR>(hallWindow)));
  EXPECT_EQ(Int(quit, 4), 1003);
  EXPECT_EQ(Int(quit, 12), 3);
  EXPECT_EQ(g_received[2].id, 13u);
  const HWND second = reinterpret_cast<HWND>(g_received[3].from);
  EXPECT_NE(second, hallWindow) << "the second window's handle";
  DWORD hallProcess = 0, secondProcess = 0;
  GetWindowThreadProcessId(hallWindow, &hallProcess);
  GetWindowThreadProcessId(second, &secondProcess);
  EXPECT_EQ(secondProcess, hallProcess) << "a window of the hall's own process";
  // With "plain" the bytes arrive as given. Enciphered, these four would have grown to a whole
  // block.
  EXPECT_EQ(g_received[4].bytes, (std::vector<BYTE>{0x00, 0x11, 0x22, 0x33}));
  EXPECT_EQ(g_received[5].id, 1u);
  EXPECT_EQ(g_received[5].from, 0u) << "wParam 0";
  EXPECT_EQ(g_received[0].from, reinterpret_cast<WPARAM>(hallWindow)) << "the hall window by default";
  // The space after id=1 keeps the line for id=13 out of the count; the two left are the one from
  // the second window and the one without a sender.
  EXPECT_TRUE(hall.WaitForLog("send copydata id=1 ", 2, 2000));
  EXPECT_EQ(HallLogField(hall.LogLinesWith("send copydata id=1 ").back(), "from"), "none");

  // Comes last because the checks above still need the hall window to be alive.
  EXPECT_EQ(hall.Command("destroy-window"), "ok");
  EXPECT_FALSE(IsWindow(hallWindow));
  EXPECT_TRUE(hall.WaitForLog("window destroyed", 1, 2000));
  EXPECT_EQ(hall.Command("sync"), "ok") << "the control pipe outlives the hall window";
  DestroyWindow(game);
}
