// Which addresses the client opens and which it signs, and how parameters are appended.
#include "framework/records/web_address.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddress, OnlyAbsoluteWebAddressesWithoutBlanksQuotesOrControlsAreOpened) {
  struct Case {
    const char* address;
    bool openable;
  } cases[] = {
      {"http://127.0.0.1/rules/trud.html", true},
      {"HTTPS://example.com/a?b=c&d=e", true},
      {"http://host:8080/", true},
      {"http://", false},
      {"http:///path", false},
      {"ftp://host/file", false},
      {"file:///c:/windows/system32/calc.exe", false},
      {"calc.exe", false},
      {"http://host/a b", false},
      {"http://host/a\"b", false},
      {"http://host/a\tb", false},
      {"http://host/\x7f", false},
      {"http://host/\" -new -exec", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableWebAddress(c.address), c.openable) << c.address;
}

TEST(WebAddress, HostsAreLowerCaseWithoutUserAndPort) {
  // What stands before the "@" and after the host's ":" is cut off, and the rest is lowered.
  EXPECT_EQ(WebAddressHost("http://User:Pw@WWW.Example.COM:8080/x?y"), "www.example.com");
  EXPECT_EQ(WebAddressHost("https://a.b/"), "a.b");
  // The host also ends at a "?" when no slash comes first.
  EXPECT_EQ(WebAddressHost("http://a.b?x=1"), "a.b");
  EXPECT_EQ(WebAddressHost("vrkold://a.b/"), "");
}

// The scheme may be missing here, but a scheme other than http gives no host. A name without a dot
// is refused, with localhost as the exception, and a backslash ends the host as a slash does.
TEST(WebAddress, TheHallsAddressesNameTheirHostOnlyWhenItCouldBeAPlatformsOwn) {
  struct Case {
    const char* given;
    const char* host;
  } cases[] = {
      {"http://Web.Example.NET/web", "web.example.net"},
      {"notice.example.org", "notice.example.org"},
      {"notice.example.org:8080/notify", "notice.example.org"},
      {"127.0.0.1", "127.0.0.1"},
      {"localhost", "localhost"},
      {"", ""},
      {"com", ""},                // a bare top-level name would cover every host under it
      {"http://net/", ""},
      {".example.org", ""},
      {"bad host.example", ""},
      {"evil.example\\x", "evil.example"},
      {"vrkold://a.example/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HallAddressHost(c.given), c.host) << c.given;
}

TEST(WebAddress, OnlyThePlatformsHostsAndNamesBelowThemAreSigned) {
  const std::vector<std::string> hosts = {"127.0.0.1", "game.example"};
  struct Case {
    const char* address;
    bool platform;
  } cases[] = {
      {"http://127.0.0.1/skin/trud/", true},
      {"http://GAME.example/x", true},
      {"https://www.game.example/x", true},
      {"http://evilgame.example/x", false},
      {"http://game.example.evil.com/x", false},
      {"http://evil.com/?http://game.example/", false},
      {"http://game.example@evil.com/", false},
      {"ftp://game.example/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlatformAddress(c.address, hosts), c.platform) << c.address;
  // With no platform hosts nothing is signed.
  EXPECT_FALSE(IsPlatformAddress("http://127.0.0.1/", {}));
}

TEST(WebAddress, ParametersJoinWithAQuestionMarkOrAnAmpersand) {
  EXPECT_EQ(AppendUrlParams("http://h/p", "uid=1&sign=s"), "http://h/p?uid=1&sign=s");
  EXPECT_EQ(AppendUrlParams("http://h/p?a=b", "uid=1&sign=s"), "http://h/p?a=b&uid=1&sign=s");
  // Empty parameters must not leave a "?" at the end.
  EXPECT_EQ(AppendUrlParams("http://h/p", ""), "http://h/p");
}

}  // namespace
