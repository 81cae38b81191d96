// Reading web addresses through WinINet against a real web server on 127.0.0.1 (the http_peers
// fixture): a served file, an error page, a port with no server, a server that stalls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classlib/cl_internet.h"
#include "tests/support/web_server.h"

namespace {

// EXPECT_TRUE records a missing fixture without ending the test, so the reference is returned
// either way and each caller goes on.
const CTestWebServer& Server() {
  const CTestWebServer& server = CTestWebServer::Get();
  EXPECT_TRUE(server.Loaded()) << "the http_peers fixture did not run";
  return server;
}

// Gathers the whole body, calling Read until it answers 0, which marks the end. The block must not
// exceed the buffer's 1024 bytes, as Read is told only the block size; the callers pass 1000.
std::string ReadAll(CInternetFile& file, UINT block) {
  std::string text;
  char buffer[1024];
  for (;;) {
    const UINT n = file.Read(buffer, block);
    if (n == 0) return text;
    EXPECT_LE(n, block);
    text.append(buffer, n);
  }
}

}  // namespace

TEST(InternetTest, ReadsAServedFileInBlocksAndAnErrorPageLikeAnyOther) {
  const CTestWebServer& server = Server();
  const std::string folder = CTestWebServer::UniqueFolder("read");
  std::string content;
  // The lines come to 10 * 8 + 90 * 9 + 200 * 10 = 2890 bytes, so blocks of 1000 need at least
  // three reads before the empty one.
  for (int i = 0; i < 300; ++i) content += "line " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(server.WriteFile(folder + "/file.txt", content));

  CInternetSession session;
  std::unique_ptr<CInternetFile> file(session.OpenURL((server.BaseUrl() + "/" + folder + "/file.txt").c_str()));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(*file, 1000), content);
  // Reading on in blocks must not fetch the file again.
  EXPECT_EQ(server.CountRequests("/" + folder + "/file.txt"), 1);

  std::unique_ptr<CInternetFile> missing(session.OpenURL((server.BaseUrl() + "/" + folder + "/none.txt").c_str()));
  ASSERT_NE(missing, nullptr) << "an error status opens all the same";
  EXPECT_NE(ReadAll(*missing, 1000).find("404"), std::string::npos);
}

TEST(InternetTest, NoServerAndAStallingServerThrow) {
  const CTestWebServer& server = Server();
  CInternetSession session;
  try {
    std::unique_ptr<CInternetFile> file(
        session.OpenURL(("http://127.0.0.1:" + std::to_string(server.DownPort()) + "/x.txt").c_str()));
    ADD_FAILURE() << "opened an address without a server";
  } catch (const CInternetException& e) {
    EXPECT_EQ(e.m_dwError, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
    // This OpenURL was given no context, and the exception then carries 1; the call below passes 7
    // to show that a caller's own value comes back.
    EXPECT_EQ(e.m_dwContext, 1u);
  }

  // Set in milliseconds on the session before the stalled address is opened, so that the wait
  // there is cut short.
  ASSERT_TRUE(session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 500));
  const ULONGLONG start = GetTickCount64();
  try {
    // Opening and reading share one try block, because the time-out may end either of them.
    std::unique_ptr<CInternetFile> file(session.OpenURL((server.BaseUrl() + "/stall/x.txt").c_str(), 7));
    char buffer[16];
    file->Read(buffer, sizeof buffer);
    ADD_FAILURE() << "read from a server that never answers";
  } catch (const CInternetException& e) {
    // Wine names a receive time-out an aborted connection.
    EXPECT_TRUE(e.m_dwError == ERROR_INTERNET_TIMEOUT || e.m_dwError == ERROR_INTERNET_CONNECTION_ABORTED) << e.m_dwError;
    EXPECT_EQ(e.m_dwContext, 7u);
  }
  // The limit is twenty times the 500 ms time-out: it leaves room for a slow machine and still
  // shows that the wait was cut off.
  EXPECT_LT(GetTickCount64() - start, 10000u) << "the receive time-out ended the wait";
}
