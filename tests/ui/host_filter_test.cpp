// The web views' host filter: which addresses pass a list, and the enciphered list file.
#include "ui/host_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ui_fixtures.h"

namespace {

// A test key: the shipped one lives in the settings file.
const AesKey kTestKey = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                         0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};

struct FilterCase {
  const char* url;
  bool allowed;
};

}  // namespace

TEST(HostFilterTest, AddressesAgainstAListOfOneDomain) {
  const std::vector<std::string> list = {"b.c"};
  const FilterCase cases[] = {
      {"b.c", true},
      {"http://b.c", true},
      {"HTTP://B.C/index.html", true},
      {"http://a.b.c/x/y", true},            // after its first dot
      {"hTtP://x.a.b.c/?q=1", true},         // its last two labels
      {"http://b.c.e.f/", false},            // last two labels are e.f
      {"https://b.c/", false},               // only plain http names a host
      {"about:blank", false},
      {"file://b.c/", false},
      {"", false},
      {"http://", false},
      {"javascript:void(0)", true},
      {"JavaScript:alert('/')", true},
      {"http://b.c:8080/", false},           // a port is part of the host
      {"http://c/", false},
      // Bypasses: the browser ends the host at any of these, or takes what precedes "@" as a user.
      {"http://evil.example#.b.c", false},
      {"http://evil.example?.b.c", false},
      {"http://evil.example\\.b.c", false},
      {"http://b.c@evil.example/", false},
      {"http://x.b.c:pw@evil.example/", false},
      {"http://javascript:x@evil.example/", false},
      {"http://evil.example/@b.c", false},
      {"http://user@a.b.c/", true},
      {"http://evil.example#@b.c", false},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(IsUrlAllowedByList(c.url, list), c.allowed) << c.url;
}

TEST(HostFilterTest, EntriesMatchWholeNamesOnly) {
  EXPECT_FALSE(IsUrlAllowedByList("http://a.b.c/", {"c"})) << "a top-level domain alone matches no host";
  EXPECT_TRUE(IsUrlAllowedByList("http://b.c:81/", {"b.c:81"}));
  EXPECT_TRUE(IsUrlAllowedByList("http://localhost/", {"localhost"}));
  EXPECT_FALSE(IsUrlAllowedByList("http://b.c/", {})) << "no list, nothing but scripts";
  EXPECT_TRUE(IsUrlAllowedByList("javascript:1", {}));
}

TEST(HostFilterTest, HostIsCutAtTheFirstDelimiterAndAfterTheLastAt) {
  EXPECT_EQ(UrlHostForFilter("http://A.B.C/d?e#f"), "a.b.c");
  EXPECT_EQ(UrlHostForFilter("http://u:p@w@Host.Example:80\\x"), "host.example:80");
  EXPECT_EQ(UrlHostForFilter("b.c?x"), "b.c");
}

TEST(HostFilterTest, ListRecordsDecipherUnderTheKey) {
  // Enciphered independently (openssl enc -aes-128-ecb -nopad) from zero-padded names.
  const Bytes bc = {0x4e, 0x4d, 0xb1, 0x04, 0x27, 0xd3, 0xf5, 0x08, 0xaa, 0xe3, 0xeb, 0x4d, 0x23, 0xe8, 0x1e, 0xec,
                    0xc6, 0xa1, 0x3b, 0x37, 0x87, 0x8f, 0x5b, 0x82, 0x6f, 0x4f, 0x81, 0x62, 0xa1, 0xc8, 0xd8, 0x79,
                    0xc6, 0xa1, 0x3b, 0x37, 0x87, 0x8f, 0x5b, 0x82, 0x6f, 0x4f, 0x81, 0x62, 0xa1, 0xc8, 0xd8, 0x79,
                    0xc6, 0xa1, 0x3b, 0x37, 0x87, 0x8f, 0x5b, 0x82, 0x6f, 0x4f, 0x81, 0x62, 0xa1, 0xc8, 0xd8, 0x79};
  const Bytes mixedCase = {0x6e, 0x87, 0x8d, 0x5a, 0xe7, 0x52, 0x14, 0xcc, 0x2a, 0x37, 0x8b, 0x49, 0x5e, 0x7b, 0x89, 0x5c,
                           0xc6, 0xa1, 0x3b, 0x37, 0x87, 0x8f, 0x5b, 0x82, 0x6f, 0x4f, 0x81, 0x62, 0xa1, 0xc8, 0xd8, 0x79,
                           0xc6, 0xa1, 0x3b, 0x37, 0x87, 0x8f, 0x5b, 0x82, 0x6f, 0x4f, 0x81, 0x62, 0xa1, 0xc8, 0xd8, 0x79,
                           0xc6, 0xa1, 0x3b, 0x37, 0x87, 0x8f, 0x5b, 0x82, 0x6f, 0x4f, 0x81, 0x62, 0xa1, 0xc8, 0xd8, 0x79};
  EXPECT_EQ(EncodeAllowedHost("b.c", kTestKey), bc);
  Bytes file = bc;
  file.insert(file.end(), mixedCase.begin(), mixedCase.end());
  EXPECT_EQ(DecodeAllowedHosts(file.data(), file.size(), kTestKey),
            (std::vector<std::string>{"b.c", "www.example.org"}));

  AesKey otherKey = kTestKey;
  otherKey[0] ^= 1;
  EXPECT_NE(DecodeAllowedHosts(bc.data(), bc.size(), otherKey), std::vector<std::string>{"b.c"});
}

TEST(HostFilterTest, ListFileOfWholeRecordsOnly) {
  TempFolder folder("hostlist");
  const std::string path = folder.File("domain.dat");
  std::vector<std::string> hosts;
  EXPECT_EQ(ReadAllowedHostFile(path, kTestKey, hosts), 0) << "missing file";

  Bytes file = EncodeAllowedHost("b.c", kTestKey);
  const Bytes full = EncodeAllowedHost(std::string(64, 'q'), kTestKey);  // fills its record, no zero byte
  file.insert(file.end(), full.begin(), full.end());
  file.push_back(0x11);
  file.push_back(0x22);  // 130 bytes: the trailing piece is ignored
  WriteFile(path, file);
  EXPECT_EQ(ReadAllowedHostFile(path, kTestKey, hosts), 2);
  EXPECT_EQ(hosts, (std::vector<std::string>{"b.c", std::string(64, 'q')}));

  WriteFile(path, {});
  hosts.clear();
  EXPECT_EQ(ReadAllowedHostFile(path, kTestKey, hosts), 0);
  EXPECT_FALSE(IsUrlAllowedByList("http://b.c/", hosts));
}
