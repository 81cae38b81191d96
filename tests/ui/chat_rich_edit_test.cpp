// The chat display in a window: the character formats it gives each segment, links and their
// sign flags, face pictures as OLE objects, and what a failing OLE insertion leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/bitmap_data_object.h"
#include "ui/chat_rich_edit.h"
#include "tests/support/message_pump.h"
#include "ui/rich_edit2_loader.h"
#include "ui/rich_edit_picture.h"
#include "tests/support/ui_fixtures.h"

namespace {

class ChatRichEditTest : public testing::Test {
 protected:
  void SetUp() override {
    // The order matters: OLE must be running before pictures can be inserted as objects, and the
    // rich edit library must be loaded before its window class can be used to create the display.
    ASSERT_TRUE(AfxOleInit());
    ASSERT_TRUE(EnsureRichEdit2());
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "chat", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(display.Create(WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(0, 0, 400, 300), &parent, 1005));
    display.SetDefaultFont();
    // Heights are in twips, 20 to a point, so the maximum of 300 is 15 points and the 180 seen in
    // the tests is 9 points.
    display.SetMaxFontSize(300);
  }
  void TearDown() override { parent.DestroyWindow(); }

  // The format of the characters [first, first + count).
  CHARFORMATA FormatAt(long first, long count = 1) {
    display.SetSel(first, first + count);
    CHARFORMATA format{};
    display.GetSelectionCharFormat(format);
    return format;
  }
  CString TextAt(long first, long count) {
    display.SetSel(first, first + count);
    return display.GetSelText();
  }
  // The first character of that text in the display, -1 when it is not there.
  long Where(const char* text) {
    FINDTEXTEXA find{};
    find.chrg.cpMin = 0;
    find.chrg.cpMax = -1;
    find.lpstrText = text;
    // FR_DOWN searches forward from position 0, and cpMax = -1 means to the end. Without
    // FR_MATCHCASE the case is ignored, so the result is the first occurrence in either spelling.
    return static_cast<long>(display.SendMessage(EM_FINDTEXTEX, FR_DOWN, reinterpret_cast<LPARAM>(&find)));
  }
  LONG ObjectCount() {
    // The interface comes with a reference of its own, which is released below. A result of -1
    // keeps a missing interface apart from a display without objects.
    IRichEditOle* ole = display.GetIRichEditOle();
    if (!ole) return -1;
    LONG count = ole->GetObjectCount();
    ole->Release();
    return count;
  }

  CWnd parent;
  CChatRichEdit display;
};

// Limits the comparisons to the effects that tags can set, so other bits such as CFE_AUTOCOLOR do
// not disturb them.
constexpr DWORD kEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK;

TEST_F(ChatRichEditTest, EachSegmentGetsTheFormatOfItsTag) {
  display.AppendChatText("a<c=255,e=bu>red<>black<s=5000,f=Arial>big<e=i,s=240,c=32768>it");
  // The tags vanish and leave 1 + 3 + 5 + 3 + 2 characters, so the segments start at 0, 1, 4, 9
  // and 12, the positions used below.
  ASSERT_EQ(display.GetTextLength(), 14);
  EXPECT_EQ(TextAt(1, 3), "red");

  CHARFORMATA plain = FormatAt(0);
  EXPECT_EQ(plain.dwEffects & kEffects, 0u) << "text before the first tag: the control's default";
  EXPECT_EQ(plain.bCharSet, GB2312_CHARSET);

  CHARFORMATA red = FormatAt(1, 3);
  // The c value is a decimal COLORREF with red in the low byte: 255 is pure red, and 32768 is
  // 0x8000, a green of 128.
  EXPECT_EQ(red.crTextColor, 255u);
  EXPECT_EQ(red.dwEffects & kEffects, static_cast<DWORD>(CFE_BOLD | CFE_UNDERLINE));
  // With CFE_AUTOCOLOR set the control would draw in the system's text colour and ignore
  // crTextColor, so the flag has to be cleared.
  EXPECT_EQ(red.dwEffects & CFE_AUTOCOLOR, 0u);
  EXPECT_EQ(red.yHeight, 180);
  EXPECT_STREQ(red.szFaceName, kDefaultChatFace);

  CHARFORMATA black = FormatAt(4, 5);
  EXPECT_EQ(black.crTextColor, 0u) << "an empty tag resets everything";
  EXPECT_EQ(black.dwEffects & kEffects, 0u);
  EXPECT_EQ(black.yHeight, 180);
  EXPECT_STREQ(black.szFaceName, kDefaultChatFace);
  EXPECT_EQ(black.bCharSet, GB2312_CHARSET);

  CHARFORMATA big = FormatAt(9, 3);
  EXPECT_EQ(big.yHeight, 300) << "capped at the display's maximum";
  EXPECT_STREQ(big.szFaceName, "Arial");

  CHARFORMATA italic = FormatAt(12, 2);
  EXPECT_EQ(italic.dwEffects & kEffects, static_cast<DWORD>(CFE_ITALIC));
  EXPECT_EQ(italic.yHeight, 240);
  EXPECT_EQ(italic.crTextColor, 32768u);
}

TEST_F(ChatRichEditTest, UnclosedBracketIsTextAndLinesScroll) {
  display.AppendChatText("a<b\r\n");
  display.AppendChatText("<c=255>second\r\n");
  CString all = TextAt(0, display.GetTextLength());
  EXPECT_EQ(all.Find("a<b"), 0);
  // Two texts ending in a line break make at least three lines, counting the empty one after the
  // last break.
  EXPECT_GE(display.GetLineCount(), 3);
}

// Lines queued while other messages wait stay pending, and go in together and in order, each
// in its own format: when the display is flushed, before a line appended at once, or before a
// setting changes (a pending line keeps the settings it was queued under). Once the queue is
// empty, or the oldest pending line is 50 ms old, a queued line goes in at once.
TEST_F(ChatRichEditTest, QueuedLinesWaitForTheQueueToDrainAndGoInInOrder) {
  display.SetLinksEnabled(FALSE);
  // A posted WM_NULL does nothing when handled, but it keeps the thread's queue from being empty.
  // That is the condition under which QueueChatText holds lines back and returns TRUE.
  ASSERT_TRUE(parent.PostMessage(WM_NULL));
  EXPECT_TRUE(display.QueueChatText("<c=255>one\r\n"));
  EXPECT_TRUE(display.QueueChatText("<l=x,e=l>two<c=32768>green\r\n"));
  EXPECT_TRUE(display.HasPendingTexts());
  EXPECT_EQ(display.GetTextLength(), 0);
  display.SetLinksEnabled(TRUE);  // the pending lines were queued with links off
  EXPECT_FALSE(display.HasPendingTexts());
  // The WM_NULL is still unread, so this line becomes pending as well. The AppendChatText that
  // follows has to put it in ahead of its own text.
  EXPECT_TRUE(display.QueueChatText("<e=b>three\r\n"));
  display.AppendChatText("four\r\n");

  EXPECT_EQ(TextAt(0, display.GetTextLength()), "one\r\ntwogreen\r\nthree\r\nfour\r\n");
  EXPECT_EQ(FormatAt(0, 3).crTextColor, 255u);
  int sign = -1;
  // The link line went in after links were switched back on, yet it has neither a target nor the
  // link effect, because the setting at the time of queueing counts.
  EXPECT_EQ(display.GetLinkInfo("two", sign), "");
  EXPECT_EQ(FormatAt(Where("two"), 3).dwEffects & kEffects, 0u);
  EXPECT_EQ(FormatAt(Where("green"), 5).crTextColor, 32768u);
  EXPECT_EQ(FormatAt(Where("three"), 5).dwEffects & kEffects, static_cast<DWORD>(CFE_BOLD));

  PumpOnce();
  EXPECT_FALSE(display.QueueChatText("five\r\n")) << "nothing else queued";
  ASSERT_TRUE(parent.PostMessage(WM_NULL));
  EXPECT_TRUE(display.QueueChatText("six\r\n"));
  // The WM_NULL is still in the queue, so only the age of "six" can let the next line in at once.
  Sleep(CChatRichEdit::kPendingMs + 20);
  EXPECT_FALSE(display.QueueChatText("seven\r\n")) << "the oldest pending line waited long enough";
  // The earlier lines take 5 + 10 + 7 characters with their line breaks, so "four" starts at 22.
  EXPECT_EQ(TextAt(0, display.GetTextLength()).Find("four\r\nfive\r\nsix\r\nseven\r\n"), 22);
  // Takes out the WM_NULL posted above so that it does not stay behind for the next test.
  PumpOnce();
}

TEST_F(ChatRichEditTest, LinksKeepTheirTargetsAndSignOnlyPlatformHosts) {
  display.SetPlatformHosts({"127.0.0.1"});
  // The second address has the platform host only in its query, so a plain substring search would
  // wrongly match it. The last segment has a target but no l among its effects, so it must not
  // become a link.
  display.AppendChatText("<l=http://127.0.0.1/pay,e=lp>pay<> <l=http://evil.test/?h=127.0.0.1,e=lp>evil<> "
                         "<l=first,e=l>same<> <l=second,e=l>same<l=x,e=u>plain");
  int sign = -1;
  EXPECT_EQ(display.GetLinkInfo("pay", sign), "http://127.0.0.1/pay");
  EXPECT_EQ(sign, 1);
  EXPECT_EQ(display.GetLinkInfo("evil", sign), "http://evil.test/?h=127.0.0.1");
  EXPECT_EQ(sign, 0) << "the signature never goes to another host";
  EXPECT_EQ(display.GetLinkInfo("same", sign), "second") << "the later link of a text wins";
  // A value that a lookup would not produce, so that any write to the flag shows.
  sign = 7;
  EXPECT_EQ(display.GetLinkInfo("plain", sign), "");
  EXPECT_EQ(sign, 7) << "an unknown text leaves the flag alone";
  EXPECT_TRUE(FormatAt(0, 3).dwEffects & CFE_LINK);
}

TEST_F(ChatRichEditTest, DisabledLinksArePlainText) {
  display.SetLinksEnabled(FALSE);
  // Text and target are the same here, so the empty answer below shows that no link was recorded
  // at all.
  display.AppendChatText("<l=abc,e=l>abc");
  int sign = 3;
  EXPECT_EQ(display.GetLinkInfo("abc", sign), "");
  EXPECT_EQ(FormatAt(0, 3).dwEffects & CFE_LINK, 0u);
}

class ChatPictureTest : public ChatRichEditTest {
 protected:
  void SetUp() override {
    ChatRichEditTest::SetUp();
    BmpFixture bmp;
    bmp.width = bmp.height = 4;
    bmp.pixels.assign(16, 0x00FF0000);
    // 12 and 123 are real pictures, while 13 exists but holds plain text. This lets a test tell an
    // unreadable file from a missing one.
    for (const char* name : {"12.bmp", "123.bmp"}) WriteFile(folder.File(name), MakeBmp(bmp));
    WriteFile(folder.File("13.bmp"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
    // The picture number and extension are appended directly to the prefix, so it has to end in a
    // backslash.
    display.SetPicturePrefix((folder.Path().string() + "\\").c_str());
  }
  TempFolder folder{"ui_chat_rich_edit_test"};
};

TEST_F(ChatPictureTest, PicturesBecomeObjectsInFrontOfTheirText) {
  display.AppendChatText("<><z=12>x<z=1234>y");
  EXPECT_EQ(ObjectCount(), 2) << "picture 12 and, from z=1234, picture 123";
  EXPECT_EQ(display.GetTextLength(), 4) << "each picture takes one character";
  // The data objects only carry the bitmaps into the control, so none may be alive once the
  // insertion is done.
  EXPECT_EQ(CBitmapDataObject::LiveCount(), 0);
  REOBJECT object{};
  // The control checks the structure's size, so it must be set before the call.
  // REO_GETOBJ_NO_INTERFACES returns no interface pointers, which leaves nothing in the structure
  // to release.
  object.cbStruct = sizeof object;
  IRichEditOle* ole = display.GetIRichEditOle();
  ASSERT_NE(ole, nullptr);
  ASSERT_EQ(ole->GetObject(0, &object, REO_GETOBJ_NO_INTERFACES), S_OK);
  EXPECT_EQ(object.cp, 0) << "the picture stands in front of the segment's text";
  ole->Release();
}

// In a batch, plain segments go in together while a picture, a link or a size the stream can't
// carry goes in alone: each keeps its place among the others, and every text its own format.
TEST_F(ChatPictureTest, PicturesAndLinksKeepTheirPlaceInABatch) {
  // Four texts are passed below, so raising the threshold above four would stop this test from
  // reaching the batch path; the assertion catches that at compile time.
  static_assert(CChatRichEdit::kOneInsertTexts <= 4, "the batch below is long enough for one stream");
  display.AppendChatTexts(
      {"<c=255>红色", "<><z=12>x<l=t,e=l>link<>\\{}\r\n", "<e=i,c=32768,f=Arial,s=240>end", "<s=245>odd"});
  const long x = Where("x");
  EXPECT_EQ(TextAt(x, display.GetTextLength() - x), "xlink\\{}\r\nendodd");
  EXPECT_EQ(Where("红色"), 0);
  EXPECT_EQ(FormatAt(0, 2).crTextColor, 255u);
  REOBJECT object{};
  object.cbStruct = sizeof object;
  IRichEditOle* ole = display.GetIRichEditOle();
  ASSERT_NE(ole, nullptr);
  ASSERT_EQ(ole->GetObjectCount(), 1);
  ASSERT_EQ(ole->GetObject(0, &object, REO_GETOBJ_NO_INTERFACES), S_OK);
  // The two characters of 红色 take positions 0 and 1, so the picture stands at 2 and x follows at
  // 3.
  EXPECT_EQ(object.cp, 2) << "between the red text and the picture's own segment";
  ole->Release();
  int sign = -1;
  EXPECT_EQ(display.GetLinkInfo("link", sign), "t");
  EXPECT_TRUE(FormatAt(Where("link"), 4).dwEffects & CFE_LINK);
  // The backslash and braces are control characters in RTF, so they have to arrive as ordinary
  // text and not change the format around them.
  EXPECT_EQ(FormatAt(Where("\\{}"), 3).dwEffects & kEffects, 0u);
  EXPECT_EQ(FormatAt(Where("end"), 3).dwEffects & kEffects, static_cast<DWORD>(CFE_ITALIC));
  const CHARFORMATA end = FormatAt(Where("end"), 3);
  EXPECT_EQ(end.crTextColor, 32768u);
  EXPECT_EQ(end.yHeight, 240);
  EXPECT_STREQ(end.szFaceName, "Arial");
  EXPECT_EQ(end.bCharSet, GB2312_CHARSET);
  // RTF gives sizes in half points, 10 twips each, so 245 falls between two of them. The exact
  // value shows that the size was not rounded.
  EXPECT_EQ(FormatAt(Where("odd"), 3).yHeight, 245);
}

TEST_F(ChatPictureTest, MissingUnreadableAndOverlongPicturesAreSkipped) {
  display.AppendChatText("<z=55>a<z=13>b");
  EXPECT_EQ(ObjectCount(), 0);
  EXPECT_EQ(TextAt(0, 2), "ab");
  // More than 300 characters exceeds MAX_PATH, which is 260. Picture 12 still exists in the
  // folder, but the display can no longer reach it, and its text goes in without it.
  display.SetPicturePrefix((std::string(300, 'p') + "\\").c_str());
  display.AppendChatText("<z=12>c");
  EXPECT_EQ(ObjectCount(), 0);
  EXPECT_EQ(TextAt(2, 1), "c");
}

// Passes everything to the control's interface but fails the insertion itself.
class FailingRichEditOle : public IRichEditOle {
 public:
  // The real interface is borrowed: no reference is added, so the caller must keep it alive for as
  // long as this object is used.
  explicit FailingRichEditOle(IRichEditOle* real) : m_real(real) {}
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are constants because the object lives on the test's stack. Release must never
  // delete it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  // Passed on to the control so that the insertion gets a genuine client site, whose references
  // the test can count afterwards.
  STDMETHODIMP GetClientSite(IOleClientSite** site) override { return m_real->GetClientSite(site); }
  STDMETHODIMP_(LONG) GetObjectCount() override { return m_real->GetObjectCount(); }
  STDMETHODIMP_(LONG) GetLinkCount() override { return 0; }
  STDMETHODIMP GetObject(LONG, REOBJECT*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP InsertObject(REOBJECT*) override { return E_OUTOFMEMORY; }
  STDMETHODIMP ConvertObject(LONG, REFCLSID, LPCSTR) override { return E_NOTIMPL; }
  STDMETHODIMP ActivateAs(REFCLSID, REFCLSID) override { return E_NOTIMPL; }
  STDMETHODIMP SetHostNames(LPCSTR, LPCSTR) override { return E_NOTIMPL; }
  STDMETHODIMP SetLinkAvailable(LONG, WINBOOL) override { return E_NOTIMPL; }
  STDMETHODIMP SetDvaspect(LONG, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP HandsOffStorage(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP SaveCompleted(LONG, LPSTORAGE) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) override { return E_NOTIMPL; }
  STDMETHODIMP ImportDataObject(LPDATAOBJECT, CLIPFORMAT, HGLOBAL) override { return E_NOTIMPL; }

 private:
  IRichEditOle* m_real;
};

// COM has no call for reading a count, so one reference is added and dropped again; Release
// returns what remains. With 2 references AddRef makes 3 and Release returns 2.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

TEST_F(ChatRichEditTest, FailedInsertionReleasesEverythingAndThrows) {
  IRichEditOle* real = display.GetIRichEditOle();
  ASSERT_NE(real, nullptr);
  IOleClientSite* site = nullptr;
  ASSERT_EQ(real->GetClientSite(&site), S_OK);
  // The baseline includes the reference the test itself holds, which it keeps until the end so
  // that the later comparison is on a live object.
  ULONG siteReferences = References(site);

  FailingRichEditOle failing(real);
  // InsertBitmapIntoRichEdit takes over the bitmap even when it throws, so the test does not
  // delete it. GetObjectType returning 0 shows that the handle is gone.
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  // Caught by hand and not with EXPECT_THROW, so that the error code carried by the exception can
  // be checked.
  try {
    InsertBitmapIntoRichEdit(&failing, bitmap);
    ADD_FAILURE() << "no exception";
  } catch (const COleException& e) {
    EXPECT_EQ(e.m_sc, E_OUTOFMEMORY);
  }
  EXPECT_EQ(CBitmapDataObject::LiveCount(), 0);
  EXPECT_EQ(GetObjectType(bitmap), 0u) << "the bitmap went with its data object";
  EXPECT_EQ(References(site), siteReferences) << "the client site got its reference back";
  EXPECT_EQ(real->GetObjectCount(), 0);

  HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
  // Without an interface the call fails before anything can be inserted, but ownership of the
  // bitmap has still passed and it must be freed.
  EXPECT_THROW(InsertBitmapIntoRichEdit(nullptr, second), COleException);
  EXPECT_EQ(GetObjectType(second), 0u);

  site->Release();
  real->Release();
}

}  // namespace
