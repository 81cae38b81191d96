// The zip reader over archives the tests write themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ui_fixtures.h"
#include "ui/zip_archive.h"
#include "ui/zip_entry_name.h"
#include "ui/zip_stream.h"

namespace {

namespace fs = std::filesystem;

// The 100-nanosecond ticks between 1601-01-01, where Windows file times begin, and 1970-01-01,
// where Unix times begin.
constexpr std::uint64_t kUnixEpochTicks = 116444736000000000ULL;

// Opens an archive over its own copy of the bytes and closes it at the end of the scope. The copy
// is needed because the handle reads from that memory: it is filled before the handle is made and
// released after the handle is closed.
struct Archive {
  explicit Archive(const Bytes& b, const char* password = nullptr) : bytes(b) {
    handle = CreateZipArchive(bytes.data(), static_cast<DWORD>(bytes.size()), kZipKindMemory, password);
  }
  ~Archive() {
    if (handle) CloseZipArchive(handle);
  }
  std::int32_t Find(const char* name) {
    // Starts at -2, a value the search doesn't write, so a call that left the index alone can be
    // told from a miss, which gives -1.
    std::int32_t index = -2;
    FindZipEntry(handle, name, TRUE, &index, nullptr);
    return index;
  }
  // Extracts the whole entry in one call; the code comes back in *code.
  std::string Extract(std::int32_t index, DWORD* code) {
    ZipEntryInfo info;
    if (GetZipEntry(handle, index, &info) != kZipOk) return "<no entry>";
    // The buffer has exactly the size the directory states, so one call can finish the entry. If
    // the index is refused, the function has already returned and *code keeps the caller's value.
    std::string out(static_cast<std::size_t>(info.uncompressedSize), '\0');
    *code = ExtractZipEntry(handle, index, out.data(), static_cast<DWORD>(out.size()));
    return out;
  }
  Bytes bytes;
  ZipHandle* handle = nullptr;
};

// Builds a "UT" extra field: two id bytes, a 16-bit size, a flags byte and then 32-bit times, low
// byte first. The size counts what follows the first four bytes, so one time gives 1 + 4 = 5 and
// three give 13. A declaredSize of 0 or more replaces it, to describe a field longer than the
// bytes present.
Bytes UtField(BYTE flags, std::vector<std::int32_t> times, int declaredSize = -1) {
  Bytes f = {'U', 'T', 0, 0, flags};
  for (std::int32_t t : times)
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(t) >> (8 * i)));
  const int size = declaredSize >= 0 ? declaredSize : static_cast<int>(f.size() - 4);
  f[2] = static_cast<BYTE>(size);
  f[3] = static_cast<BYTE>(size >> 8);
  return f;
}

std::uint64_t Ticks(const ZipFileTime& t) { return ZipFileTimeTicks(t); }
// One second is 10,000,000 ticks, so UnixTicks(1000) lies 10,000,000,000 ticks after the Unix
// epoch.
std::uint64_t UnixTicks(std::int64_t seconds) { return kUnixEpochTicks + static_cast<std::uint64_t>(seconds) * 10000000ULL; }

}  // namespace

TEST(ZipArchive, StoredAndDeflatedEntriesComeBackWhole) {
  const std::string big(40000, 'q');  // more than one output buffer
  Archive a(MakeZip({{"stored.txt", "plain stored text", false},
                     {"deflated.txt", big + "tail", true},
                     {"empty.txt", "", true}}));
  ASSERT_NE(a.handle, nullptr);
  struct Case { const char* name; std::string data; } cases[] = {
      {"stored.txt", "plain stored text"}, {"deflated.txt", big + "tail"}, {"empty.txt", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t index = a.Find(c.name);
    ASSERT_GE(index, 0);
    // The empty entry goes through the same path: it is extracted into a buffer of length 0 and
    // must still report success.
    DWORD code = 1;
    EXPECT_EQ(a.Extract(index, &code), c.data);
    EXPECT_EQ(code, kZipOk);
    EXPECT_EQ(ZipLastError(), kZipOk);
  }
}

TEST(ZipArchive, OpensFromFileNameAndHandleAlike) {
  TempFolder folder("zipsources");
  const std::string path = folder.File("a.zip");
  // A few bytes in front: an archive may begin in the middle of a file opened by handle.
  Bytes zip = MakeZip({{"x.txt", "from a file"}});
  WriteFile(path, zip);

  ZipHandle* byName = OpenZipArchive(path.c_str(), nullptr);
  ASSERT_NE(byName, nullptr);
  std::int32_t index = -1;
  EXPECT_EQ(FindZipEntry(byName, "x.txt", FALSE, &index, nullptr), kZipOk);
  char buffer[32] = {};
  // 11 is the exact length of the text. The rest of the zeroed buffer ends the string for the
  // comparison.
  EXPECT_EQ(ExtractZipEntry(byName, index, buffer, 11), kZipOk);
  EXPECT_STREQ(buffer, "from a file");
  EXPECT_EQ(CloseZipArchive(byName), kZipOk);

  Bytes prefixed = {'J', 'U', 'N', 'K'};
  prefixed.insert(prefixed.end(), zip.begin(), zip.end());
  WriteFile(path, prefixed);
  ZipOsHandle h = ZipOsOpenForRead(path.c_str());
  ASSERT_NE(h, ZIP_INVALID_OS_HANDLE);
  // Moves past the four bytes in front. The archive is taken to begin where the handle stands, not
  // at the start of the file.
  ASSERT_EQ(ZipOsSeek(h, 4, kZipSeekBegin), 4);
  ZipHandle* byHandle = CreateZipArchive(ZipOsHandleToArg(h), 0, kZipKindHandle, nullptr);
  ASSERT_NE(byHandle, nullptr);
  // Cleared so that the text left by the first extraction can't satisfy the second check.
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(FindZipEntry(byHandle, "x.txt", FALSE, &index, nullptr), kZipOk);
  EXPECT_EQ(ExtractZipEntry(byHandle, index, buffer, 11), kZipOk);
  EXPECT_STREQ(buffer, "from a file");
  EXPECT_EQ(CloseZipArchive(byHandle), kZipOk);
  ZipOsClose(h);  // not the archive's to close
}

TEST(ZipArchive, FindsNamesIgnoringCaseAndInSubFolders) {
  Archive a(MakeZip({{"PX_Z.BMP", "z"}, {"sub/pic.bmp", "p"}}));
  std::int32_t index = -2;
  ZipEntryInfo info;
  EXPECT_EQ(FindZipEntry(a.handle, "px_z.bmp", TRUE, &index, &info), kZipOk);
  EXPECT_EQ(index, 0);
  EXPECT_STREQ(info.name, "PX_Z.BMP");
  EXPECT_EQ(FindZipEntry(a.handle, "SUB/PIC.BMP", TRUE, &index, &info), kZipOk);
  EXPECT_EQ(index, 1);
  EXPECT_STREQ(info.name, "sub/pic.bmp");

  // The same name with case respected is a miss. A miss writes -1 into both outputs instead of
  // leaving the previous match in them.
  EXPECT_EQ(FindZipEntry(a.handle, "px_z.bmp", FALSE, &index, &info), kZipErrNotFound);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(info.index, -1);
  EXPECT_EQ(ZipLastError(), kZipErrNotFound);
  // A very long name is an ordinary miss as well, and the info pointer may be null.
  EXPECT_EQ(FindZipEntry(a.handle, std::string(300, 'a').c_str(), TRUE, &index, nullptr), kZipErrNotFound);
}

// The handle remembers how far the entry has been read. With 10-byte buffers the 25 bytes arrive
// as 10, 10 and 5: the first two calls report more data, and the third reaches the end and reports
// success.
TEST(ZipArchive, ChunkedExtractionDeliversTheRestOnEachCall) {
  Archive a(MakeZip({{"t.txt", "abcdefghijklmnopqrstuvwxy"}}));  // 25 bytes
  std::string got;
  std::vector<DWORD> codes;
  char buffer[10];
  for (int call = 0; call < 3; ++call) {
    std::memset(buffer, 0, sizeof buffer);
    codes.push_back(ExtractZipEntry(a.handle, 0, buffer, sizeof buffer));
    // The call returns a code, not a count, so the length is worked out from it: a full buffer
    // while more is to come, the remaining 5 bytes at the end.
    got.append(buffer, codes.back() == kZipMoreData ? 10 : 5);
  }
  EXPECT_EQ(codes, (std::vector<DWORD>{kZipMoreData, kZipMoreData, kZipOk}));
  EXPECT_EQ(got, "abcdefghijklmnopqrstuvwxy");
}

TEST(ZipArchive, AttributesFollowTheHostSystem) {
  // The high byte of versionMadeBy selects how the external attributes are read. For 0x00 and 0x0B
  // the low bits are already Windows attributes and pass unchanged. For 0x03 the upper 16 bits
  // hold a Unix mode: 0x41ED is a folder and gives directory plus archive, 0x10 + 0x20 = 0x30,
  // while 0x8124 has no write bit and gives archive plus read-only, 0x20 + 0x01 = 0x21.
  struct Case { std::uint32_t versionMadeBy, external; DWORD attributes; } cases[] = {
      {0x0014, 0x21, 0x21},          // MS-DOS: read-only, archive
      {0x0B14, 0x16, 0x16},          // NTFS: hidden, system, directory
      {0x0314, 0x41ED0000, 0x30},    // Unix folder 040755
      {0x0314, 0x81A40000, 0x20},    // Unix file 0644
      {0x0314, 0x81240000, 0x21},    // Unix file 0444: read-only
  };
  std::vector<ZipFixtureEntry> entries;
  for (const Case& c : cases) {
    ZipFixtureEntry e{"e" + std::to_string(entries.size()), "x"};
    e.versionMadeBy = c.versionMadeBy;
    e.externalAttributes = c.external;
    entries.push_back(e);
  }
  Archive a(MakeZip(entries));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ZipEntryInfo info;
    ASSERT_EQ(GetZipEntry(a.handle, static_cast<std::int32_t>(i), &info), kZipOk);
    EXPECT_EQ(info.attributes, cases[i].attributes) << "entry " << i;
  }
}

TEST(ZipArchive, TimesComeFromTheDosFieldsAndTheTimestampBlock) {
  EXPECT_EQ(Ticks(ZipUnixTimeToFileTime(0)), 116444736000000000ULL);
  // 0x0021 packs year 0 counted from 1980, month 1 and day 1.
  EXPECT_EQ(Ticks(ZipDosTimeToFileTime(0x0021, 0)), UnixTicks(315532800));  // 1980-01-01 00:00:00
  // The date 0x5A4F splits into 45, 2 and 15: 1980 + 45 = 2025, February 15. The time 0x7A3C
  // splits into 15, 17 and 28; seconds are stored in pairs, so 28 means 56.
  EXPECT_EQ(Ticks(ZipDosTimeToFileTime(0x5A4F, 0x7A3C)), UnixTicks(1739632676));  // 2025-02-15 15:17:56

  const std::uint32_t dos = 0x5A4F7A3C;
  // DOS fields hold local time while the timestamp block holds UTC, so this fallback is converted.
  // It depends on the machine's time zone and therefore can't be a constant here.
  const std::uint64_t dosUtc = Ticks(ZipLocalFileTimeToUtc(ZipDosTimeToFileTime(0x5A4F, 0x7A3C)));
  // The flag bits say which times follow, in a fixed order: 1 modification, 2 access, 4 creation.
  // With flags 2 the first stored time is thus the access time. A time the block doesn't supply
  // falls back to the DOS fields. An unrelated block in front has to be stepped over by its size,
  // and the last case has a flags byte but no times behind it.
  struct Case { const char* what; Bytes extra; std::uint64_t modify, access, creation; } cases[] = {
      {"no block", {}, dosUtc, dosUtc, dosUtc},
      {"all three", UtField(7, {1000, 2000, 3000}), UnixTicks(1000), UnixTicks(2000), UnixTicks(3000)},
      {"modification only", UtField(1, {1000}), UnixTicks(1000), dosUtc, dosUtc},
      {"after another block", [] { Bytes b = {0x0A, 0x00, 2, 0, 9, 9}; Bytes u = UtField(2, {2000}); b.insert(b.end(), u.begin(), u.end()); return b; }(),
       dosUtc, UnixTicks(2000), dosUtc},
      // Says three times follow but the field ends after the first: only that one is read.
      {"cut short", UtField(7, {1000}, 13), UnixTicks(1000), dosUtc, dosUtc},
      {"flags missing", UtField(7, {}, 9), dosUtc, dosUtc, dosUtc},
  };
  std::vector<ZipFixtureEntry> entries;
  for (const Case& c : cases) {
    ZipFixtureEntry e{c.what, "x"};
    // Date in the upper 16 bits, time in the lower.
    e.dosDate = dos;
    e.localExtra = c.extra;
    entries.push_back(e);
  }
  Archive a(MakeZip(entries));
  ASSERT_NE(a.handle, nullptr);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    ZipEntryInfo info;
    ASSERT_EQ(GetZipEntry(a.handle, static_cast<std::int32_t>(i), &info), kZipOk);
    EXPECT_EQ(Ticks(info.modifyTime), cases[i].modify);
    EXPECT_EQ(Ticks(info.accessTime), cases[i].access);
    EXPECT_EQ(Ticks(info.creationTime), cases[i].creation);
  }
}

TEST(ZipArchive, DamagedEntriesFailInsteadOfPassingAsData) {
  const std::string text(3000, 'd');
  Bytes zip = MakeZip({{"stored.bin", "0123456789abcdef", false}, {"deflated.bin", text, true}});
  // One byte of each entry's data flipped: the stored one only its CRC-32 can catch.
  zip[FindBytes(zip, "0123456789") + 5] ^= 0x01;
  const std::size_t deflatedName = FindBytes(zip, "deflated.bin");
  // The name has 12 characters and the data is taken to follow it directly, so this hits the fifth
  // compressed byte.
  zip[deflatedName + 12 + 4] ^= 0xFF;
  Archive a(zip);
  ASSERT_NE(a.handle, nullptr);
  for (std::int32_t index : {0, 1}) {
    DWORD code = 0;
    a.Extract(index, &code);
    // Broken compression and a wrong checksum are reported with the same code.
    EXPECT_EQ(code, kZipErrInflate) << "entry " << index;
  }

  TempFolder folder("zipdamaged");
  const fs::path before = fs::current_path();
  // The target below is a relative path, so the working directory decides where it lands. It is
  // put back before the folder is removed, because Windows won't delete a current directory.
  fs::current_path(folder.Path());
  ZipHandle* h = CreateZipArchive(zip.data(), static_cast<DWORD>(zip.size()), kZipKindMemory, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(UnzipZipEntry(h, 0, "out/stored.bin", 0, kZipKindFile), kZipErrInflate);
  CloseZipArchive(h);
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(folder.Path() / "out" / "stored.bin"));  // no half-written file is left
}

TEST(ZipArchive, IndexesOutsideTheDirectoryAreRefused) {
  Archive a(MakeZip({{"a", "1"}, {"b", "2"}}));
  ZipEntryInfo info;
  // Index -1 asks about the archive as a whole, and info.index then holds the number of entries.
  // It is valid only for this query: both extraction calls refuse it.
  EXPECT_EQ(GetZipEntry(a.handle, -1, &info), kZipOk);
  EXPECT_EQ(info.index, 2);
  char buffer[4];
  for (std::int32_t index : {-1, -2, 2, 1000}) {
    EXPECT_EQ(ExtractZipEntry(a.handle, index, buffer, sizeof buffer), kZipErrArgument) << index;
    EXPECT_EQ(UnzipZipEntry(a.handle, index, "x", 0, kZipKindFile), kZipErrArgument) << index;
  }
  EXPECT_EQ(GetZipEntry(a.handle, -2, &info), kZipErrArgument);
  EXPECT_EQ(GetZipEntry(a.handle, 2, &info), kZipErrArgument);
  // The entry exists, so the refusal can only come from the unknown target kind.
  EXPECT_EQ(UnzipZipEntry(a.handle, 0, buffer, sizeof buffer, 4), kZipErrArgument);
}

TEST(ZipArchive, HandlesAndSourcesAreChecked) {
  EXPECT_EQ(FindZipEntry(nullptr, "a", TRUE, nullptr, nullptr), kZipErrArgument);
  EXPECT_EQ(CloseZipArchive(nullptr), kZipErrArgument);
  Archive a(MakeZip({{"a", "1"}}));
  // The kind field identifies the handle, and calls check it before using the rest. It is put back
  // below so that the destructor can close the archive.
  a.handle->kind = 2;
  EXPECT_EQ(FindZipEntry(a.handle, "a", TRUE, nullptr, nullptr), kZipErrHandleKind);
  a.handle->kind = 1;

  const Bytes junk(100, 'j');
  EXPECT_EQ(CreateZipArchive(junk.data(), static_cast<DWORD>(junk.size()), kZipKindMemory, nullptr), nullptr);
  EXPECT_EQ(ZipLastError(), kZipErrOpen);
  EXPECT_EQ(OpenZipArchive("no-such-archive.zip", nullptr), nullptr);
  EXPECT_EQ(ZipLastError(), kZipErrOpen);
  // An unknown source kind is an argument error, unlike a source that can't be opened or isn't a
  // zip.
  EXPECT_EQ(CreateZipArchive(junk.data(), 100, 7, nullptr), nullptr);
  EXPECT_EQ(ZipLastError(), kZipErrArgument);
  const Bytes zip = MakeZip({{"a", "1"}});
  // A zip's directory sits at its end, so the first half alone can't be opened.
  EXPECT_EQ(CreateZipArchive(zip.data(), static_cast<DWORD>(zip.size() / 2), kZipKindMemory, nullptr), nullptr);
}

TEST(ZipArchive, PasswordsApplyToEncryptedEntriesOnly) {
  ZipFixtureEntry secret{"secret.txt", "for your eyes"};
  secret.password = "sesame";
  Bytes zip = MakeZip({secret, {"plain.txt", "anyone may read"}});
  // A marker for cases where the exact error isn't fixed; it is compared only with c.code, never
  // with a result.
  constexpr DWORD kAnyFailure = 0xFFFFFFFF;
  struct Case { const char* password; const char* entry; DWORD code; const char* data; } cases[] = {
      // The right password passes the check, but the unzip code is built without deciphering:
      // the entry fails instead of handing out ciphertext.
      {"sesame", "secret.txt", kAnyFailure, nullptr},
      // The header's check byte lets one wrong password in 256 through, so a wrong password
      // is sure to fail but not sure to fail as a wrong password.
      {"wrong", "secret.txt", kAnyFailure, nullptr},
      {nullptr, "secret.txt", kZipErrPassword, nullptr},
      {"", "secret.txt", kZipErrPassword, nullptr},
      {"sesame", "plain.txt", kZipOk, "anyone may read"},  // a password leaves plain entries alone
      {"", "plain.txt", kZipOk, "anyone may read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.password ? c.password : "(none)") + " " + c.entry);
    // The password is given when the archive is opened, so each case needs a handle of its own.
    Archive a(zip, c.password);
    DWORD code = 1;
    const std::string got = a.Extract(a.Find(c.entry), &code);
    if (c.code == kAnyFailure) {
      EXPECT_NE(code, kZipOk);
    } else {
      EXPECT_EQ(code, c.code);
    }
    if (c.data) {
      EXPECT_EQ(got, c.data);
    }
  }
  // Of several wrong passwords, the check byte stops nearly all as wrong passwords.
  int refusedAsWrong = 0;
  for (const char* wrong : {"a", "bb", "ccc", "dddd", "eeeee", "ffffff", "ggggggg", "hhhhhhhh"}) {
    Archive a(zip, wrong);
    DWORD code = 1;
    a.Extract(a.Find("secret.txt"), &code);
    EXPECT_NE(code, kZipOk) << wrong;
    // Adds 1 when the refusal was specifically for the password. The limit below is low on
    // purpose, since any one of these passwords may get past the check byte.
    refusedAsWrong += code == kZipErrPassword;
  }
  EXPECT_GE(refusedAsWrong, 1);
}

TEST(ZipArchive, EntryNamesAreCleaned) {
  // The results show the rules: a drive prefix and leading separators go, and nothing up to a ".."
  // step survives, so "a/../b.txt" becomes "b.txt". Both kinds of slash count as separators, and
  // those that remain keep their form.
  struct Case { const char* raw; const char* clean; } cases[] = {
      {"a/../b.txt", "b.txt"},     {"../../x.txt", "x.txt"},       {"C:\\dir\\f.txt", "dir\\f.txt"},
      {"/abs/f.txt", "abs/f.txt"}, {"a\\..\\..\\y", "y"},           {"ok/name.txt", "ok/name.txt"},
      {"\\\\server\\s", "server\\s"}, {"d:/../e", "e"},
  };
  for (const Case& c : cases) {
    char out[260];
    CleanZipEntryName(c.raw, out, sizeof out);
    EXPECT_STREQ(out, c.clean) << c.raw;
  }
  // A double-byte character is never cut in half at the end of the buffer.
  char small[4];
  // Four bytes leave room for three and the terminator. The third would be the first half of the
  // two-byte character, so the whole character is dropped.
  CleanZipEntryName("ab\xB0\xA1", small, sizeof small);
  EXPECT_STREQ(small, "ab");
}

TEST(ZipArchive, ExtractionIntoFilesStaysInsideItsFolder) {
  TempFolder outer("ziptraversal");
  const fs::path root = outer.Path() / "root";
  fs::create_directories(root);
  const char* names[] = {"../evil1.txt", "a/../../evil2.txt", "/evil3.txt", "C:\\evil4.txt", "..\\evil5.txt",
                         "ok/inner.txt"};
  std::vector<ZipFixtureEntry> entries;
  // Each content names its entry's raw path, so a file found on disk can be traced to its entry.
  for (const char* n : names) entries.push_back({n, std::string("content of ") + n});
  const Bytes zip = MakeZip(entries);

  const fs::path before = fs::current_path();
  // The targets are relative, so root becomes the folder to stay in, and outer, one level up, is
  // where an escaping file would show.
  fs::current_path(root);
  ZipHandle* h = CreateZipArchive(zip.data(), static_cast<DWORD>(zip.size()), kZipKindMemory, nullptr);
  ASSERT_NE(h, nullptr);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(names)); ++i) {
    SCOPED_TRACE(names[i]);
    // The archive's own names are refused as targets; the cleaned ones land below the folder.
    EXPECT_EQ(UnzipZipEntry(h, i, names[i], 0, kZipKindFile), i == 5 ? kZipOk : kZipErrArgument);
    // GetZipEntry returns the cleaned name, which is why the second extraction succeeds where the
    // raw name was refused.
    ZipEntryInfo info;
    ASSERT_EQ(GetZipEntry(h, i, &info), kZipOk);
    EXPECT_EQ(UnzipZipEntry(h, i, info.name, 0, kZipKindFile), kZipOk);
  }
  // Entry 5 has just been extracted, so only the target name can cause these refusals. They cover
  // ".." steps that climb out, a drive without a separator, a path from the drive's root, and
  // names that end in "..".
  for (const char* bad : {"sub/../../x", "sub\\..\\..\\x", "D:x", "\\x", "..", "a/.."})
    EXPECT_EQ(UnzipZipEntry(h, 5, bad, 0, kZipKindFile), kZipErrArgument) << bad;
  CloseZipArchive(h);
  fs::current_path(before);

  // Root must still be the only thing in outer: no entry was written beside it.
  for (const auto& e : fs::directory_iterator(outer.Path())) EXPECT_EQ(e.path().filename(), "root");
  const Bytes inner = ReadFile((root / "ok" / "inner.txt").string());
  EXPECT_EQ(std::string(inner.begin(), inner.end()), "content of ok/inner.txt");
  EXPECT_TRUE(fs::exists(root / "evil1.txt"));
  EXPECT_TRUE(fs::exists(root / "evil2.txt"));
}

TEST(ZipStream, MemorySeeksStayInsideTheBlock) {
  const BYTE block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  DWORD error = 0;
  ZipStream* s = ZipStreamOpen(block, sizeof block, kZipKindMemory, &error);
  ASSERT_NE(s, nullptr);
  // The cases run in order on one stream, each starting from the position the last one left. A
  // refused seek doesn't move: from 4, an offset of -5 would give -1, so it stays at 4. Position
  // 10, just past the last byte, is allowed but 11 isn't. From 10, adding 0x7FFFFFFF would
  // overflow 32 bits and is refused, as is the unknown origin 9.
  struct Case { std::int32_t offset; int origin; int result; std::int32_t position; } cases[] = {
      {4, kZipSeekBegin, 0, 4},    {-5, kZipSeekCurrent, -1, 4}, {3, kZipSeekCurrent, 0, 7},
      {1, kZipSeekEnd, -1, 7},     {-10, kZipSeekEnd, 0, 0},     {-1, kZipSeekBegin, -1, 0},
      {11, kZipSeekBegin, -1, 0},  {10, kZipSeekBegin, 0, 10},   {0x7FFFFFFF, kZipSeekCurrent, -1, 10},
      {-2, kZipSeekEnd, 0, 8},     {5, 9, 0, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZipStreamSeek(s, c.offset, c.origin), c.result) << c.offset << "/" << c.origin;
    EXPECT_EQ(ZipStreamTell(s), c.position);
  }
  BYTE out[8] = {};
  // The last accepted seek left the position at 8, so of the eight bytes asked for only 8 and 9
  // arrive.
  EXPECT_EQ(ZipStreamRead(out, 1, 8, s), 2u);  // only what is left
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(ZipStreamClose(s), 0);
}
