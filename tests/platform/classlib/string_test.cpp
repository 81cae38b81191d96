// The GBK string: double-byte characters are never split or taken for ASCII.
#include <gtest/gtest.h>

#include "platform/classlib/classlib.h"
#include "tests/platform/classlib/classlib_test_ids.h"

TEST(CStringTest, SearchesStepOverDoubleByteCharacters) {
  // "亅" is 81 7C: its trail byte is a "|".
  CString text("亅亅|x");
  EXPECT_EQ(text.Find('|'), 4);
  EXPECT_EQ(text.Find("|x"), 4);
  EXPECT_EQ(text.ReverseFind('|'), 4);
  EXPECT_EQ(CString("亅").Find('|'), -1);
}

TEST(CStringTest, CaseChangesLeaveDoubleByteCharactersAlone) {
  // "乤" is 81 61: its trail byte is an "a".
  CString text("乤ab");
  text.MakeUpper();
  EXPECT_EQ(text, CString("乤AB"));
  EXPECT_EQ(CString("AbC").CompareNoCase("aBc"), 0);
  EXPECT_NE(CString("AbC").CompareNoCase("abd"), 0);
}

TEST(CStringTest, FormatPartsAndBuffer) {
  CString text;
  text.Format("%s|%d|", "用户名", 140);
  EXPECT_EQ(text, CString("用户名|140|"));
  EXPECT_EQ(text.Left(2), CString("用"));
  EXPECT_EQ(text.Right(4), CString("140|"));
  EXPECT_EQ(text.Mid(7, 3), CString("140"));
  EXPECT_EQ(text.Mid(50), CString());

  char* buffer = text.GetBuffer(16);
  lstrcpyA(buffer, "abc");
  text.ReleaseBuffer();
  EXPECT_EQ(text.GetLength(), 3);

  CString loaded;
  ASSERT_TRUE(loaded.LoadString(IDS_PROBE));
  EXPECT_EQ(loaded, CString("平局"));
  EXPECT_FALSE(loaded.LoadString(9999));
}
