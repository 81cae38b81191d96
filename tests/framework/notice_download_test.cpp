// Notice downloads against a real web server on 127.0.0.1 (the http_peers fixture): which pages
// make a notice, what the local file holds afterwards, a server that is down or stalls, one
// download at a time, and a job that outlives its owner until its thread ends.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/win32/notice_download/notice_download.h"
#include "framework/win32/test_seams.h"
#include "tests/support/message_pump.h"
#include "tests/support/web_server.h"

namespace {

// A window that notes the jobs reported to it.
class CReceiver : public CWnd {
 public:
  // Never shown. The window exists so that the download thread has somewhere to send its report.
  CReceiver() { CreateEx(0, nullptr, "notices", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
  std::vector<WPARAM> reported;

 protected:
  // The job arrives as a plain number in wParam. It is just stored here, and Find turns it into a
  // job later.
  LRESULT OnDownloaded(WPARAM job, LPARAM) {
    reported.push_back(job);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReceiver, CWnd)
  ON_MESSAGE(WM_NOTICE_DOWNLOADED, OnDownloaded)
END_MESSAGE_MAP()

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class NoticeDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Loaded()) << "the http_peers fixture did not run";
    // Short limits let a stalled request end well within the 10000 ms that the tests wait.
    SetNoticeDownloadTimeoutsForTesting(2000, 500);
    // A folder of its own for each test keeps the request counts and the pages apart, since all
    // tests share one server.
    folder = CTestWebServer::UniqueFolder("notices");
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns a path that ends in a backslash, so the name can follow directly.
    localFile = std::string(temp) + folder + ".txt";
    DeleteFileA(localFile.c_str());
  }
  void TearDown() override {
    SetNoticeDownloadTimeoutsForTesting(0, 0);
    DeleteFileA(localFile.c_str());
  }
  // Starts a download of the path below the test's folder and waits for its report.
  NotifyJob* Download(CNoticeDownloads& downloads, const std::string& base, const std::string& path) {
    // The count taken before the start tells the new report from those of earlier downloads, which
    // stay in the list.
    const size_t before = receiver.reported.size();
    EXPECT_TRUE(downloads.Start(receiver.m_hWnd, base.c_str(), path.c_str(), localFile.c_str()));
    EXPECT_TRUE(PumpUntil([&] { return receiver.reported.size() > before; }, 10000));
    // After a time-out there is no new report, and the last one would name an older job. Callers
    // must check for null.
    if (receiver.reported.size() == before) return nullptr;
    NotifyJob* job = downloads.Find(receiver.reported.back());
    EXPECT_NE(job, nullptr) << "the report names a job of the downloads";
    return job;
  }
  std::string Base() const { return server.BaseUrl() + "/" + folder; }

  const CTestWebServer& server = CTestWebServer::Get();
  // Tests declare their CNoticeDownloads as a local, so it is gone before this window is.
  CReceiver receiver;
  std::string folder;
  std::string localFile;
};

}  // namespace

TEST_F(NoticeDownloadTest, OnlyAPageThatBeginsWithTheMarkIsANotice) {
  // 5000 letters and a double-byte character at the end, so a piece lost or cut off at the end of
  // the page would show in the comparison.
  const std::string longNotice = "<notify>" + std::string(5000, 'n') + "尾";
  struct Case {
    const char* what;
    std::string page;  // empty: no such page (404)
    std::string before;  // what the local file held before
    bool done;
    std::string after;
  };
  const Case cases[] = {
      {"a notice", "<notify>欢迎<c=255>光临", "", true, "<notify>欢迎<c=255>光临"},
      {"the mark in capitals", "<NOTIFY>x", "", true, "<NOTIFY>x"},
      {"a notice longer than a block", longNotice, "", true, longNotice},
      {"a shorter notice over a longer file", "<notify>a", std::string(3000, 'x'), true, "<notify>a"},
      {"another page", "hello <notify>", "old", false, "old"},
      {"a page shorter than the mark", "<not", "", false, ""},
      {"no page", "", "old", false, "old"},
  };
  // One object serves all the cases, so its jobs add up and can be counted after the loop.
  CNoticeDownloads downloads;
  int index = 0;
  for (const Case& c : cases) {
    const std::string path = "/notify/game/" + std::to_string(++index) + ".txt";
    if (!c.page.empty()) {
      ASSERT_TRUE(server.WriteFile(folder + path, c.page));
    }
    // Old contents show two things: a shorter notice replaces a longer file completely, and a page
    // that is refused leaves the file as it was.
    if (!c.before.empty()) std::ofstream(localFile, std::ios::binary) << c.before;
    NotifyJob* job = Download(downloads, Base(), path);
    ASSERT_NE(job, nullptr) << c.what;
    EXPECT_EQ(job->done != 0, c.done) << c.what;
    EXPECT_EQ(ReadFile(localFile), c.after) << c.what;
    DeleteFileA(localFile.c_str());
  }
  EXPECT_EQ(downloads.GetJobCount(), std::size(cases)) << "every poll keeps its job";
  // The server, '/' and the path, which brings its own: two slashes in a row.
  EXPECT_EQ(server.CountRequests("/" + folder + "//notify/game/1.txt"), 1);
}

TEST_F(NoticeDownloadTest, TheNoticeTextEndsAtItsFirstNulAndItsFileGoes) {
  CNoticeDownloads downloads;
  // The length is passed because the constructor would otherwise stop at the nul. With two-byte
  // characters it is 8 + 2 + 1 + 2 = 13.
  ASSERT_TRUE(server.WriteFile(folder + "/n.txt", std::string("<notify>上\0下", 13)));
  NotifyJob* job = Download(downloads, Base(), "/n.txt");
  ASSERT_NE(job, nullptr);
  std::string text;
  // Taking the text also deletes the local file, so it works once for each download. The job
  // itself stays.
  ASSERT_TRUE(CNoticeDownloads::TakeNoticeText(job, text));
  EXPECT_EQ(text, "<notify>上");
  EXPECT_FALSE(FileExists(localFile));
  EXPECT_FALSE(CNoticeDownloads::TakeNoticeText(job, text)) << "its file is gone";

  ASSERT_TRUE(server.WriteFile(folder + "/other.txt", "other"));
  job = Download(downloads, Base(), "/other.txt");
  ASSERT_NE(job, nullptr);
  EXPECT_FALSE(CNoticeDownloads::TakeNoticeText(job, text)) << "no notice";
}

TEST_F(NoticeDownloadTest, AServerThatIsDownOrStallsGivesNothingAndPollsNeverOverlap) {
  CNoticeDownloads downloads;
  // The port has no listener, so the request fails at the connection. A report is still sent, with
  // done left at 0.
  NotifyJob* job = Download(downloads, "127.0.0.1:" + std::to_string(server.DownPort()), "/notify/game/1.txt");
  ASSERT_NE(job, nullptr) << "the frame is told all the same; the server has no scheme: it gets http://";
  EXPECT_FALSE(job->done);
  EXPECT_FALSE(FileExists(localFile)) << "nothing was opened for it";

  const size_t before = receiver.reported.size();
  const std::string stall = server.BaseUrl() + "/stall/" + folder;
  ASSERT_TRUE(downloads.Start(receiver.m_hWnd, stall.c_str(), "/a.txt", localFile.c_str()));
  EXPECT_TRUE(downloads.IsRunning());
  // The second start is refused, not queued: the request counts at the end show that b.txt was
  // never asked for.
  EXPECT_FALSE(downloads.Start(receiver.m_hWnd, stall.c_str(), "/b.txt", localFile.c_str())) << "one at a time";
  ASSERT_TRUE(PumpUntil([&] { return receiver.reported.size() > before; }, 10000)) << "the receive time-out ends it";
  EXPECT_FALSE(downloads.Find(receiver.reported.back())->done);
  // By the time the report has been handled, the object is free for the next download.
  EXPECT_FALSE(downloads.IsRunning());
  EXPECT_EQ(server.CountRequests("/stall/" + folder + "/"), 1);
  // The double slash comes from the separator added after the server address plus the one that
  // begins the path.
  EXPECT_EQ(server.CountRequests("/stall/" + folder + "//b.txt"), 0);
}

TEST_F(NoticeDownloadTest, OnlyItsOwnFinishedJobsAreFound) {
  CNoticeDownloads downloads;
  NotifyJob stranger{};
  // A real job structure that these downloads did not start must be refused, although its address
  // is valid.
  EXPECT_EQ(downloads.Find(reinterpret_cast<WPARAM>(&stranger)), nullptr);
  // No object lives at this made-up value, so Find has to compare it with its own jobs and must
  // not read through it.
  EXPECT_EQ(downloads.Find(0x12345678), nullptr);
  const std::string stall = server.BaseUrl() + "/stall/" + folder;
  ASSERT_TRUE(downloads.Start(receiver.m_hWnd, stall.c_str(), "/a.txt", localFile.c_str()));
  // The job of a thread that still runs is not handed out.
  PumpFor(50);
  // The server is still holding the request back, so no report may have come during the short
  // wait.
  EXPECT_TRUE(receiver.reported.empty());
  ASSERT_TRUE(PumpUntil([&] { return !receiver.reported.empty(); }, 10000));
  EXPECT_NE(downloads.Find(receiver.reported.back()), nullptr);
}

TEST_F(NoticeDownloadTest, AJobLivesUntilItsThreadEndsEvenWhenItsOwnerIsGone) {
  // The count is static and covers all jobs in the process, so the test compares with where it
  // began and does not expect 0.
  const long before = CNoticeDownloads::GetLiveJobCount();
  {
    // The inner block ends the life of the downloads while the request is still stalled. Their
    // destructor must not free the job that the thread is using.
    CNoticeDownloads downloads;
    const std::string stall = server.BaseUrl() + "/stall/" + folder;
    ASSERT_TRUE(downloads.Start(receiver.m_hWnd, stall.c_str(), "/a.txt", localFile.c_str()));
    EXPECT_EQ(CNoticeDownloads::GetLiveJobCount(), before + 1);
  }
  EXPECT_EQ(CNoticeDownloads::GetLiveJobCount(), before + 1) << "its thread still holds it";
  receiver.DestroyWindow();  // the thread must not post to a window that is gone
  // No messages are pumped in this wait: the thread has to free the job by itself, without any
  // help from the window or the former owner. The deadline keeps a leak from hanging the test.
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (CNoticeDownloads::GetLiveJobCount() > before && GetTickCount64() < deadline) Sleep(10);
  EXPECT_EQ(CNoticeDownloads::GetLiveJobCount(), before) << "freed by its thread";
}
