// Chat tag text without a window: cutting texts into segments, reading tags into formats, and
// which link addresses may be signed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/chat_link_host.h"
#include "ui/chat_tag_text.h"

namespace {

// Each row holds its expected tags and texts as parallel lists. Only the length of texts is
// checked against the result, while tags is read with the same index, so a new row must give both
// lists the same length.
struct SplitCase {
  const char* text;
  std::vector<std::string> tags;   // "" for an untagged segment
  std::vector<std::string> texts;
};

class ChatSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(ChatSplitTest, CutsAtEveryOpeningBracket) {
  const SplitCase& c = GetParam();
  // The size is checked with ASSERT, so a wrong count ends the test before the loop reads past the
  // expected lists.
  std::vector<ChatSegment> segments = SplitChatTagText(c.text);
  ASSERT_EQ(segments.size(), c.texts.size()) << c.text;
  for (size_t i = 0; i < segments.size(); ++i) {
    // An empty expected tag stands for an untagged segment. The empty tag "<>" is two characters
    // long, so it still counts as tagged.
    EXPECT_EQ(segments[i].tagged, !c.tags[i].empty()) << c.text << " #" << i;
    EXPECT_EQ(std::string(segments[i].tag), c.tags[i]) << c.text << " #" << i;
    EXPECT_EQ(std::string(segments[i].text), c.texts[i]) << c.text << " #" << i;
  }
}

// A tag governs the text after it: "a<c=255>red<>black" gives untagged "a", then "red" under
// "<c=255>", then "black" under "<>". A leading tag leaves no empty segment before it, but a
// trailing tag yields a segment with empty text. In "<<c=1>x" another "<" comes before any ">", so
// the first one stays text. A ">" outside a tag is plain text too.
INSTANTIATE_TEST_SUITE_P(
    Texts, ChatSplitTest,
    testing::Values(SplitCase{"", {}, {}},
                    SplitCase{"plain \r\n", {""}, {"plain \r\n"}},
                    SplitCase{"a<c=255>red<>black", {"", "<c=255>", "<>"}, {"a", "red", "black"}},
                    SplitCase{"a<b", {"", ""}, {"a", "<b"}},  // no ">": the "<" is text
                    SplitCase{"<<c=1>x", {"", "<c=1>"}, {"<", "x"}},
                    SplitCase{"a>b<>", {"", "<>"}, {"a>b", ""}},
                    SplitCase{"<><z=12>", {"<>", "<z=12>"}, {"", ""}},
                    SplitCase{"<c=1>x>y", {"<c=1>"}, {"x>y"}}));

struct TagCase {
  const char* name;
  const char* tag;
  int maxHeight;
  bool linksEnabled;
  ChatTagFormat expected;
};

// Builds an expected format from the defaults plus the given change, so each row states only the
// fields its tag affects. A field that the tag should leave alone is thereby checked to keep its
// default.
ChatTagFormat Format(std::function<void(ChatTagFormat&)> change) {
  ChatTagFormat f;
  f.face = kDefaultChatFace;
  change(f);
  return f;
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// TagCase. Failures then show the case name instead of a dump of the struct's bytes.
void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name; }

class ChatTagTest : public testing::TestWithParam<TagCase> {};

// Fields are compared one by one so that a failure names the field that differs. A field added to
// ChatTagFormat goes unchecked until it gets a line here.
TEST_P(ChatTagTest, ReadsTheFormat) {
  const TagCase& c = GetParam();
  ChatTagFormat f = ParseChatTag(c.tag, c.maxHeight, c.linksEnabled);
  const ChatTagFormat& e = c.expected;
  EXPECT_EQ(f.height, e.height);
  EXPECT_EQ(f.colour, e.colour);
  EXPECT_EQ(f.face, e.face);
  EXPECT_EQ(f.target, e.target);
  EXPECT_EQ(f.underline, e.underline);
  EXPECT_EQ(f.bold, e.bold);
  EXPECT_EQ(f.italic, e.italic);
  EXPECT_EQ(f.link, e.link);
  EXPECT_EQ(f.sign, e.sign);
  EXPECT_EQ(f.picture, e.picture);
}

const std::string kLongFace(40, 'F');
// 9 + 300 = 309 characters, beyond the 255 that are kept of a target.
const std::string kLongTarget = "http://x/" + std::string(300, 'p');
// 30 ASCII letters then a double-byte character: the cut at 31 may not split it.
const std::string kFaceWithWide = "f=" + std::string(30, 'a') + "宋体";

// A key counts only right after the "<", a comma or a blank, and only its first occurrence is
// looked at. In "<l=page?c=5,c=255>" the first "c=" follows a "?", so it is no key, and the later
// "c=255" is not tried: the colour keeps its default. A height is held between 0 and the given
// maximum, so -900 becomes 0 and 5000 becomes 300 or 3000. With links disabled the target is still
// read, but the link flag stays off.
INSTANTIATE_TEST_SUITE_P(
    Tags, ChatTagTest,
    testing::Values(
        TagCase{"EmptyTagIsAllDefaults", "<>", 300, true, Format([](ChatTagFormat&) {})},
        TagCase{"SizeCappedInThePane", "<s=5000>", 300, true, Format([](ChatTagFormat& f) { f.height = 300; })},
        TagCase{"SizeCappedInANotice", "<s=5000>", 3000, true, Format([](ChatTagFormat& f) { f.height = 3000; })},
        TagCase{"SizeBelowTheCap", "<s=240>", 300, true, Format([](ChatTagFormat& f) { f.height = 240; })},
        TagCase{"NegativeSizeBounded", "<s=-900>", 300, true, Format([](ChatTagFormat& f) { f.height = 0; })},
        TagCase{"HugeSizeBounded", "<s=99999999999999>", 300, true, Format([](ChatTagFormat& f) { f.height = 300; })},
        TagCase{"SizeWithoutDigitsIsZero", "<s=x>", 300, true, Format([](ChatTagFormat& f) { f.height = 0; })},
        TagCase{"RedBoldUnderlined", "<c=255,e=bu>", 300, true,
                Format([](ChatTagFormat& f) { f.colour = 255; f.bold = f.underline = true; })},
        TagCase{"EffectsInAnyOrderOthersIgnored", "<e=xiubq>", 300, true,
                Format([](ChatTagFormat& f) { f.italic = f.underline = f.bold = true; })},
        TagCase{"LinkWhileEnabled", "<l=abc,e=l>", 300, true,
                Format([](ChatTagFormat& f) { f.target = "abc"; f.link = true; })},
        TagCase{"NoLinkWhileDisabled", "<l=abc,e=l>", 300, false, Format([](ChatTagFormat& f) { f.target = "abc"; })},
        TagCase{"SignFlag", "<l=http://h/,e=lp>", 300, true,
                Format([](ChatTagFormat& f) { f.target = "http://h/"; f.link = f.sign = true; })},
        TagCase{"LetterAfterCommaIsNoKey", "<l=page1,b>", 300, true, Format([](ChatTagFormat& f) { f.target = "page1"; })},
        TagCase{"OnlyTheFirstOccurrenceCounts", "<l=page?c=5,c=255>", 300, true,
                Format([](ChatTagFormat& f) { f.target = "page?c=5"; })},
        TagCase{"KeysAfterBlanks", "<s=200 c=65280>", 300, true,
                Format([](ChatTagFormat& f) { f.height = 200; f.colour = 65280; })},
        TagCase{"MisplacedFirstKeyHidesLaterOne", "<f=xs=1,s=250>", 300, true,
                Format([](ChatTagFormat& f) { f.face = "xs=1"; })},
        TagCase{"Face", "<f=Arial,s=200>", 300, true, Format([](ChatTagFormat& f) { f.face = "Arial"; f.height = 200; })},
        TagCase{"FaceUpToTheEnd", "<s=200,f=Times New Roman>", 300, true,
                Format([](ChatTagFormat& f) { f.face = "Times New Roman"; f.height = 200; })},
        TagCase{"EmptyFace", "<f=,c=1>", 300, true, Format([](ChatTagFormat& f) { f.face = ""; f.colour = 1; })},
        TagCase{"PictureNumber", "<z=12>", 300, true, Format([](ChatTagFormat& f) { f.picture = 12; })},
        TagCase{"PictureOfThreeDigitsAtMost", "<z=1234>", 300, true, Format([](ChatTagFormat& f) { f.picture = 123; })},
        TagCase{"PictureEndsAtNonDigit", "<z=7,c=9>", 300, true,
                Format([](ChatTagFormat& f) { f.picture = 7; f.colour = 9; })},
        TagCase{"NothingAfterTheBracket", "<c=255>s=100", 300, true, Format([](ChatTagFormat& f) { f.colour = 255; })}));

// This plain test can share the suite name with the parameterised fixture, because the
// instantiated tests run under the prefixed name "Tags/ChatTagTest".
TEST(ChatTagTest, LongValuesAreTruncated) {
  ChatTagFormat f = ParseChatTag("<f=" + kLongFace + ",l=" + kLongTarget + ">", 300, true);
  EXPECT_EQ(f.face, kLongFace.substr(0, 31));
  EXPECT_EQ(f.target, kLongTarget.substr(0, 255));
  // A cut at 31 bytes would keep the 30 letters and the first half of the wide character, so the
  // result stops at 30.
  f = ParseChatTag("<" + kFaceWithWide + ">", 300, true);
  EXPECT_EQ(f.face, std::string(30, 'a')) << "a double-byte character is kept whole or not at all";
}

struct HostCase {
  const char* address;
  const char* host;
  bool platform;  // against {"trud.example", "127.0.0.1"}
};

class ChatLinkHostTest : public testing::TestWithParam<HostCase> {};

// The extracted host is checked apart from the decision, so a failure shows whether the parsing or
// the comparison with the list went wrong.
TEST_P(ChatLinkHostTest, SignsOnlyThePlatformsOwnHosts) {
  const HostCase& c = GetParam();
  EXPECT_EQ(AddressHost(c.address), c.host) << c.address;
  EXPECT_EQ(IsPlatformAddress(c.address, {"trud.example", "127.0.0.1"}), c.platform) << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ChatLinkHostTest,
    testing::Values(HostCase{"http://trud.example/pay?x=1", "trud.example", true},
                    HostCase{"HTTPS://WWW.Trud.Example:8080/", "www.trud.example", true},
                    HostCase{"  http://127.0.0.1:81/a  ", "127.0.0.1", true},
                    HostCase{"trud.example/page", "trud.example", true},
                    HostCase{"http://eviltrud.example/", "eviltrud.example", false},
                    HostCase{"http://trud.example.evil.test/", "trud.example.evil.test", false},
                    HostCase{"http://trud.example@evil.test/", "evil.test", false},
                    HostCase{"http://evil.test#@trud.example", "evil.test", false},
                    HostCase{"http://evil.test?.trud.example", "evil.test", false},
                    HostCase{"http://evil.test\\.trud.example", "evil.test", false},
                    HostCase{"http://a@b@trud.example/", "trud.example", true},
                    HostCase{"javascript:alert(1)", "javascript", false},
                    HostCase{"", "", false},
                    HostCase{"http:///trud.example", "", false}));

TEST(ChatLinkHostTest, NoHostsSignNothing) {
  EXPECT_FALSE(IsPlatformAddress("http://trud.example/", {}));
  // An empty entry must match nothing, although an empty string is a suffix of every host.
  EXPECT_FALSE(IsPlatformAddress("http://trud.example/", {""}));
}

}  // namespace
