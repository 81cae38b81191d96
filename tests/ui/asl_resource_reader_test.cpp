// The picture reader and its exceptions, from a folder and from an archive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ui/asl_exception.h"
#include "ui/asl_resource_reader.h"
#include "tests/support/ui_fixtures.h"

using namespace ASL;

namespace {

// Returns a copy of the text, since the exception is gone after the catch. When nothing is thrown,
// the marker text makes the caller's comparison fail.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (ASLException& e) {  // the whole family through the base
    return e.GetErrorText();
  }
  return "<nothing thrown>";
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST(ASLException, TextsAreTheSystemsOwn) {
  ASLException base;
  EXPECT_STREQ(base.GetErrorText(), "发生严重错误");
  EXPECT_STREQ(ASLSimpleException("创建DC失败!").GetErrorText(), "创建DC失败!");
  // The order matters: code 3 comes last, and the check with code 9 below expects to find its
  // text, file name included.
  struct Case { std::int32_t code; const char* text; } cases[] = {
      {0, "使用文件 a.bmp 时发生错误"}, {1, "打开文件 a.bmp 失败"}, {2, "写文件 a.bmp 失败"}, {3, "文件 a.bmp 格式无效"}};
  for (const Case& c : cases) EXPECT_STREQ(ASLFileException("a.bmp", c.code).GetErrorText(), c.text);
  // Another code leaves the shared text as it was.
  EXPECT_STREQ(ASLFileException("b.bmp", 9).GetErrorText(), "文件 a.bmp 格式无效");
  // GBK bytes at run time.
  EXPECT_EQ(std::strncmp(base.GetErrorText(), "\xB7\xA2\xC9\xFA", 4), 0);

  // The name is cut at 127 characters: a run of 127 is in the text, a run of 128 is not.
  const std::string longName(200, 'n');
  const std::string text = ASLFileException(longName.c_str(), 1).GetErrorText();
  EXPECT_NE(text.find(std::string(127, 'n')), std::string::npos);
  EXPECT_EQ(text.find(std::string(128, 'n')), std::string::npos);
}

// The archive's names are in lower case with forward slashes, and the lookups vary both. Name()
// must still give the name as it was asked for, not the archive's spelling.
TEST(ASLResourceReader, ReadsFromTheArchiveIgnoringCaseAndSlashes) {
  TempFolder folder("readerzip");
  const std::string zip = folder.File("px.zip");
  // The `false` stores an entry uncompressed, so both ways of reading are covered, along with an
  // entry of no bytes.
  WriteFile(zip, MakeZip({{"px_z.bmp", "zzz"}, {"sub/pic.bmp", "sub picture", false}, {"empty.bmp", ""}}));
  ASLResourceReader reader;
  reader.SetArchive(zip.c_str(), "");  // the skin's archive is read with an empty password
  struct Case { const char* asked; const char* data; } cases[] = {
      {"PX_Z.BMP", "zzz"}, {"sub\\pic.bmp", "sub picture"}, {"sub/PIC.bmp", "sub picture"}, {"empty.bmp", ""}};
  for (const Case& c : cases) {
    std::unique_ptr<ASLFileData> file(reader.Open(c.asked));
    EXPECT_STREQ(file->Name(), c.asked);
    // Fatal on a mismatch, because the next two checks use the size to reach into the buffer.
    ASSERT_EQ(file->Size(), static_cast<std::int32_t>(std::strlen(c.data))) << c.asked;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->Bytes()), file->Size()), c.data);
    // One zero byte follows the data and is not counted in Size(), even for the empty entry.
    EXPECT_EQ(file->Bytes()[file->Size()], 0);
  }
}

TEST(ASLResourceReader, ArchiveFailuresThrowTheFileException) {
  TempFolder folder("readerfail");
  const std::string zip = folder.File("px.zip");
  Bytes bytes = MakeZip({{"good.bmp", "fine"}, {"stored.bmp", "0123456789", false}});
  // The entry is stored, so its text stands in the archive as it is. The change turns '3' (0x33)
  // into 0x13 and leaves the length and all headers valid.
  bytes[FindBytes(bytes, "0123456789") + 3] ^= 0x20;  // only the CRC-32 sees this
  WriteFile(zip, bytes);
  ASLResourceReader reader;
  reader.SetArchive(zip.c_str(), "");
  // The delete frees the result should Open return one after all; the expectation then fails on
  // the marker text.
  EXPECT_EQ(ErrorOf([&] { delete reader.Open("missing.bmp"); }), "打开文件 missing.bmp 失败");
  EXPECT_EQ(ErrorOf([&] { delete reader.Open("stored.bmp"); }), "打开文件 stored.bmp 失败");

  // The archive's word on the entry's size is not trusted for the allocation.
  Bytes huge = MakeZip({{"big.bmp", "x"}});
  // The archive has one entry, so the first central directory signature is the one that belongs to
  // it.
  const std::size_t central = FindBytes(huge, "PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  // Low byte first this is 0x7FFFFFF0, 2147483632: still positive as a signed 32-bit number, but
  // far more than the one byte the entry holds.
  const BYTE hugeSize[4] = {0xF0, 0xFF, 0xFF, 0x7F};  // the central directory's uncompressed size
  // The uncompressed size is at offset 24 of a central directory entry.
  std::copy(hugeSize, hugeSize + 4, huge.begin() + static_cast<std::ptrdiff_t>(central + 24));
  const std::string hugeZip = folder.File("huge.zip");
  WriteFile(hugeZip, huge);
  ASLResourceReader hugeReader;
  hugeReader.SetArchive(hugeZip.c_str(), "");
  EXPECT_EQ(ErrorOf([&] { delete hugeReader.Open("big.bmp"); }), "打开文件 big.bmp 失败");

  const std::string missing = folder.File("nothing.zip");
  ASLResourceReader noArchive;
  noArchive.SetArchive(missing.c_str(), "");
  // With the archive itself missing, the error names the archive and not the picture asked for.
  EXPECT_EQ(ErrorOf([&] { delete noArchive.Open("a.bmp"); }), "打开文件 " + missing + " 失败");

  // Failures leave the archive closed: it can be removed at once.
  std::filesystem::remove(zip);
  EXPECT_FALSE(std::filesystem::exists(zip));
}

TEST(ASLResourceReader, ReadsFilesFromAFolder) {
  TempFolder folder("readerfolder");
  std::filesystem::create_directories(folder.Path() / "sub");
  WriteFile(folder.File("sub/pic.bmp"), {'p', 'i', 'c'});
  WriteFile(folder.File("zero.bmp"), {});
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back at the end of the test.
  std::filesystem::current_path(folder.Path());  // names are relative to the working folder
  ASLResourceReader reader;
  std::unique_ptr<ASLFileData> pic(reader.Open("sub/pic.bmp"));
  EXPECT_EQ(Text(Bytes(pic->Bytes(), pic->Bytes() + pic->Size())), "pic");
  std::unique_ptr<ASLFileData> zero(reader.Open("zero.bmp"));
  EXPECT_EQ(zero->Size(), 0);
  // An empty file still gives a buffer, holding just the closing zero.
  EXPECT_EQ(zero->Bytes()[0], 0);
  EXPECT_EQ(ErrorOf([&] { delete reader.Open("sub/none.bmp"); }), "打开文件 sub/none.bmp 失败");
  // This has to come before `folder` is destroyed: Windows does not remove a folder that is some
  // process's working folder.
  std::filesystem::current_path(before);
}

TEST(ASLResourceReader, DirectoryPartEndsAfterTheLastSeparator) {
  // The separator stays in the result, and a path without one gives an empty text. In the last
  // case a search byte by byte would stop at the 0x5C inside the character and return too long a
  // folder.
  struct Case { const char* path; const char* folder; } cases[] = {
      {"C:\\game\\skins\\skin1\\skin.ini", "C:\\game\\skins\\skin1\\"}, {"skin.ini", ""}, {"", ""},
      {"a\\", "a\\"}, {"d\\\xB0\\x.ini", "d\\"}};  // 0xB0 0x5C is one GBK character
  for (const Case& c : cases) {
    char* folder = GetDirectoryPart(c.path);
    EXPECT_STREQ(folder, c.folder) << c.path;
    // The caller owns the returned text and releases it with free, not delete.
    std::free(folder);
  }
}
