/*
 * Runs the hall's path helpers and the machine identifier against an ini file in a temporary
 * folder and an adapter list set by the test. The fixture installs both overrides before each test
 * and takes them out afterwards, because they hold for the whole process. The identifier comes
 * from the adapter addresses if there are any, else from the stored UniqueID, else it is made up
 * and written to the ini; the later tests go through these sources in that order.
 */
#include "framework/win32/util/hall_paths.h"
#include "framework/win32/util/machine_id.h"
#include "framework/win32/test_seams.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {
// The hall's shared ini in a folder of this test's own, and a scripted adapter list.
class HallIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathA(MAX_PATH, temp), 0u);
    // The process id and the test's name keep runs at the same time out of each other's folder.
    m_folder = std::string(temp) + "trud_hall_ini_" + std::to_string(::GetCurrentProcessId()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ::CreateDirectoryA(m_folder.c_str(), nullptr);
    m_ini = m_folder + "\\fenq.ini";
    ::DeleteFileA(m_ini.c_str());
    SetHallIniFolderForTesting(m_folder.c_str());
    m_adapters = -1;
    std::memset(m_addresses, 0, sizeof m_addresses);
    SetEthernetAddressSourceForTesting(&HallIniTest::Adapters);
  }
  void TearDown() override {
    SetEthernetAddressSourceForTesting(nullptr);
    SetHallIniFolderForTesting(nullptr);
    ::DeleteFileA(m_ini.c_str());
    ::RemoveDirectoryA(m_folder.c_str());
  }

  void WriteKey(const char* key, const char* value) {
    ASSERT_TRUE(::WritePrivateProfileStringA("SYSTEM", key, value, m_ini.c_str()));
  }
  std::string ReadKey(const char* key) {
    char value[256] = {};
    ::GetPrivateProfileStringA("SYSTEM", key, "<none>", value, sizeof value, m_ini.c_str());
    return value;
  }
  static std::string MachineId() {
    // Filled with x first, so an identifier without its terminating zero would come back with x
    // characters at its end.
    char id[kMachineIdSize];
    std::memset(id, 'x', sizeof id);
    GetMachineId(id);
    return std::string(id, strnlen(id, sizeof id));
  }

  // Installed as a plain function, so it has no fixture object to read from. The script it plays
  // is static for that reason, and SetUp has to reset it.
  static int Adapters(BYTE* out, size_t outSize) {
    // With a count of 0 or -1 the buffer stays untouched; otherwise the smaller of the two sizes
    // limits the copy.
    if (m_adapters > 0) std::memcpy(out, m_addresses, std::min(outSize, sizeof m_addresses));
    return m_adapters;
  }
  static inline int m_adapters = -1;
  static inline BYTE m_addresses[12] = {};

  std::string m_folder;
  std::string m_ini;
};

bool IsLowerHex(const std::string& text) {
  return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

TEST_F(HallIniTest, PathIsInTheSystemFolderUnlessOverridden) {
  SetHallIniFolderForTesting(nullptr);
  char system[MAX_PATH] = {};
  ASSERT_GT(::GetSystemDirectoryA(system, MAX_PATH), 0u);
  EXPECT_EQ(HallIniPath(), std::string(system) + "\\fenq.ini");
  SetHallIniFolderForTesting(m_folder.c_str());
  EXPECT_EQ(HallIniPath(), m_ini);
}

TEST_F(HallIniTest, HallFolderAndDomainFileFollowExePath) {
  WriteKey("ExePath", "C:\\Games\\Hall\\ZazuVude.exe");
  EXPECT_EQ(GetHallExePath(), "C:\\Games\\Hall\\ZazuVude.exe");
  EXPECT_EQ(GetHallDir(), "C:\\Games\\Hall\\");
  EXPECT_EQ(GetAdvertDomainFile(), "C:\\Games\\Hall\\Share\\advert\\domain.dat");
}

TEST_F(HallIniTest, NoExePathGivesEmptyHallFolder) {
  EXPECT_EQ(GetHallExePath(), "");
  EXPECT_EQ(GetHallDir(), "");
  // The folder is simply put in front, its closing backslash included, so an empty one leaves a
  // relative path.
  EXPECT_EQ(GetAdvertDomainFile(), "Share\\advert\\domain.dat");
}

TEST_F(HallIniTest, EthernetAddressesMakeTheIdAndNothingIsWritten) {
  const BYTE addresses[12] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  std::memcpy(m_addresses, addresses, sizeof addresses);
  m_adapters = 1;
  WriteKey("UniqueID", "fromtheini");
  // Each byte becomes two lower-case hex digits, 0x1A giving 1a; the six bytes not listed above
  // are zero.
  EXPECT_EQ(MachineId(), "001a2b3c4d5e0000000000000000000");
  EXPECT_EQ(ReadKey("UniqueID"), "fromtheini");
}

TEST_F(HallIniTest, WithoutAdapterTheStoredIdIsUsedTrimmedAndCut) {
  struct Case {
    int adapters;  // -1: no adapter list at all
    const char* stored;
    std::string expected;
  };
  // The last case stores 40 digits and gets the first 31 back.
  const Case cases[] = {
      {0, "abc123", "abc123"},
      {-1, "\"  abc 123  \"", "abc 123"},  // quoted, so the blanks reach the identifier
      {0, "0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    m_adapters = c.adapters;
    WriteKey("UniqueID", c.stored);
    EXPECT_EQ(MachineId(), c.expected) << c.stored;
  }
}

TEST_F(HallIniTest, MissingOrBlankIdIsMadeUpWrittenAndKept) {
  // Null leaves the key out of the ini; the quoted blanks are stored but trimmed to nothing.
  // Deleting the file after each round lets the next one start without a key.
  for (const char* stored : {static_cast<const char*>(nullptr), "\"   \""}) {
    m_adapters = 0;
    if (stored) WriteKey("UniqueID", stored);
    const std::string first = MachineId();
    EXPECT_EQ(first.size(), 30u);
    EXPECT_TRUE(IsLowerHex(first)) << first;
    EXPECT_EQ(ReadKey("UniqueID"), first);
    EXPECT_EQ(MachineId(), first) << "the written identifier is read back";
    ::DeleteFileA(m_ini.c_str());
  }
}

TEST_F(HallIniTest, TheProcessKeepsOneIdentifierWhenTheIniCannotBeWritten) {
  m_adapters = 0;
  // Writing a profile string does not create folders, so the made-up identifier cannot be stored.
  SetHallIniFolderForTesting((m_folder + "\\no such folder").c_str());
  EXPECT_NE(MachineId(), MachineId()) << "nothing stored: each look makes a new one";
  char first[kMachineIdSize], second[kMachineIdSize];
  GetProcessMachineId(first);
  // An adapter appears after the first call. GetMachineId would now build its answer from it, but
  // the process keeps the one it has.
  m_adapters = 1;
  std::memcpy(m_addresses, "\x00\x16\x3e\x5a\x7b\x9c", 6);
  GetProcessMachineId(second);
  EXPECT_EQ(std::string(first), std::string(second));
  EXPECT_EQ(std::strlen(first), 30u);
}
