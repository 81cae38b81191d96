// The game's own resources as the program loads them (the digit strip, the default portrait,
// the icons, every sound the program plays) and the hall's faces and portraits.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/assets/asset_paths.h"
#include "tests/support/test_skin.h"
#include "tests/support/screen_capture.h"

namespace {

// Pixels read back from a picture are compared as 0xRRGGBB, while a COLORREF keeps red in the
// lowest byte.
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kTeal = 0x008080;  // COLORREF 0x808000
constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST(ProgramPictures, TheClocksDigitStripOnGreen) {
  HBITMAP strip = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_CLOCK_DIGITS));
  ASSERT_NE(strip, nullptr);
  const ScreenImage image = ReadPixels(strip);
  ASSERT_EQ(image.width, 130);
  ASSERT_EQ(image.height, 23);
  EXPECT_EQ(image.At(0, 0), kGreen);
  // Ten digits of 13 x 23, each drawn inside its own cell and apart from its neighbours.
  for (int digit = 0; digit < 10; ++digit) {
    // Counts the pixels that differ from the background, out of 13 * 23 = 299 in a cell.
    int drawn = 0;
    for (int y = 0; y < 23; ++y) {
      // The cell's first column must be background over its full height; for digit 3 that is x =
      // 39. This keeps a digit from touching the one before it.
      EXPECT_EQ(image.At(digit * 13, y), kGreen) << "a gap at the left of digit " << digit;
      for (int x = digit * 13; x < digit * 13 + 13; ++x) drawn += image.At(x, y) != kGreen;
    }
    EXPECT_GT(drawn, 30) << digit;
  }
  DeleteObject(strip);
}

TEST(ProgramPictures, TheDefaultPortraitOnThePopupsColour) {
  HBITMAP portrait = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_DEFAULT_PORTRAIT));
  ASSERT_NE(portrait, nullptr);
  const ScreenImage image = ReadPixels(portrait);
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 32);
  EXPECT_EQ(image.At(0, 0), kTeal);
  // The corner proves the mask colour and this pixel proves that something is drawn, so a picture
  // filled with plain teal fails.
  EXPECT_NE(image.At(16, 12), kTeal) << "a face in the middle";
  DeleteObject(portrait);
}

TEST(ProgramPictures, EveryIconInTheSizesItIsShownIn) {
  struct Icon {
    int id;
    std::vector<int> sizes;
  };
  const Icon icons[] = {{IDI_PROGRAM, {32, 16}}, {IDI_BID_ROW, {20, 16}}, {IDI_DEFAULT_FACE, {32, 16}},
                        {IDI_FACE_BUTTON, {16, 32}}};
  for (const Icon& icon : icons) {
    for (int size : icon.sizes) {
      // The size is asked for explicitly and the handle isn't shared, so each icon is destroyed
      // before the next is loaded.
      HICON loaded = static_cast<HICON>(
          LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon.id), IMAGE_ICON, size, size, 0));
      ASSERT_NE(loaded, nullptr) << icon.id;
      EXPECT_EQ(IconSize(loaded).cx, size) << icon.id;
      DestroyIcon(loaded);
    }
  }
}

// --- Sounds --------------------------------------------------------------------------------

struct Wave {
  // Kept so that a failed check can say which sound it was.
  UINT id;
  std::vector<std::int16_t> samples;
  double seconds;
};

// Collects the numeric ids of the enumerated resources in the set whose address comes in through
// the last parameter. For such a resource the name pointer is the number itself; a resource named
// by a string is passed over. Returning TRUE keeps the enumeration going.
BOOL CALLBACK NoteSound(HMODULE, LPCSTR, LPSTR name, LONG_PTR ids) {
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::set<UINT>*>(ids)->insert(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  return TRUE;
}

// The sound's PCM samples, checked to be 16-bit mono at 22,050 a second.
Wave ReadWave(UINT id) {
  // An early return leaves no samples and 0 seconds, which also fails the test's lower limit on
  // the length.
  Wave wave{id, {}, 0};
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "SOUND");
  if (!found) {
    ADD_FAILURE() << "no sound " << id;
    return wave;
  }
  // The locked bytes are part of the loaded module, so nothing has to be freed.
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  const DWORD size = SizeofResource(module, found);
  EXPECT_GE(size, 44u);
  // The check above doesn't stop the function, and the header reads below need all 44 bytes.
  if (size < 44) return wave;
  EXPECT_EQ(std::memcmp(bytes, "RIFF", 4), 0) << id;
  EXPECT_EQ(std::memcmp(bytes + 8, "WAVEfmt ", 8), 0) << id;
  WORD format, channels, bits;
  DWORD rate, dataSize;
  // The fields are read at fixed offsets, which holds for a 16-byte format chunk followed at once
  // by the data chunk; the check for "data" at 36 confirms that layout. Copying avoids reading
  // numbers through a cast pointer.
  std::memcpy(&format, bytes + 20, 2);
  std::memcpy(&channels, bytes + 22, 2);
  std::memcpy(&rate, bytes + 24, 4);
  std::memcpy(&bits, bytes + 34, 2);
  std::memcpy(&dataSize, bytes + 40, 4);
  EXPECT_EQ(format, 1) << id << ": PCM";
  EXPECT_EQ(channels, 1) << id;
  EXPECT_EQ(rate, 22050u) << id;
  EXPECT_EQ(bits, 16) << id;
  EXPECT_EQ(std::memcmp(bytes + 36, "data", 4), 0) << id;
  // The samples must run exactly to the end of the resource: no further chunk may follow.
  EXPECT_EQ(dataSize + 44, size) << id;
  // Two bytes make a sample, so 22,050 bytes are 11,025 samples and last half a second.
  wave.samples.resize(dataSize / 2);
  std::memcpy(wave.samples.data(), bytes + 44, wave.samples.size() * 2);
  wave.seconds = static_cast<double>(wave.samples.size()) / 22050;
  return wave;
}

// How alike two sounds are: the correlation of their first samples (1 for the same sound).
double Likeness(const Wave& a, const Wave& b) {
  // Only the shared length is compared, so a sound that is just the beginning of a longer one also
  // counts as the same.
  const size_t n = std::min(a.samples.size(), b.samples.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    // The sums are kept as doubles: two products of -32768 by itself already make 2^31, more than
    // an int holds.
    ab += double(a.samples[i]) * b.samples[i];
    aa += double(a.samples[i]) * a.samples[i];
    bb += double(b.samples[i]) * b.samples[i];
  }
  // A silent or empty sound would divide by zero and counts as unlike everything.
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

TEST(ProgramSounds, EverySoundTheProgramPlaysShortAndEachItsOwn) {
  std::set<UINT> expected;
  for (UINT id : {2000, 2001, 2002, 2005, 2008, 2009, 2011, 2012, 2027, 2028, 2029, 2030, 2031, 2032, 2033, 2034,
                  29010, 29012, 29013, 29014, 29015})
    expected.insert(id);
  for (UINT id = 2018; id <= 2022; ++id) expected.insert(id);  // the bombs
  for (UINT id = 29000; id <= 29006; ++id) expected.insert(id);  // the clock's last seconds and zero
  std::set<UINT> present;
  EnumResourceNamesA(GetModuleHandleA(nullptr), "SOUND", NoteSound, reinterpret_cast<LONG_PTR>(&present));
  // Comparing the sets works both ways: a missing sound fails, and so does one added to the
  // resources without its id in the lists above.
  EXPECT_EQ(present, expected);

  std::vector<Wave> waves;
  for (UINT id : expected) waves.push_back(ReadWave(id));
  for (const Wave& wave : waves) {
    EXPECT_GE(wave.seconds, 0.02) << wave.id;
    EXPECT_LE(wave.seconds, 0.5) << wave.id << ": the table waits for synchronous sounds";
    int peak = 0;
    // Widened to int first, since the absolute value of -32768 doesn't fit in 16 bits.
    for (std::int16_t s : wave.samples) peak = std::max(peak, std::abs(int{s}));
    EXPECT_GT(peak, 8000) << wave.id << ": audible";
  }
  // Starting j after i compares each pair once and no sound with itself; 33 sounds make 528 pairs.
  for (size_t i = 0; i < waves.size(); ++i)
    for (size_t j = i + 1; j < waves.size(); ++j)
      EXPECT_LT(Likeness(waves[i], waves[j]), 0.9) << waves[i].id << " and " << waves[j].id << " sound alike";
}

// --- The hall's pictures --------------------------------------------------------------------

std::vector<std::string> FilesMatching(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.push_back(entry.cFileName);
  while (FindNextFileA(find, &entry));
  FindClose(find);
  return names;
}

// Loads at the file's own size. The result is null on failure, and otherwise the caller must
// delete it.
HBITMAP LoadFile(const std::string& path) {
  return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

TEST(HallPictures, FacesOnWhiteWithTheirTooltips) {
  const std::string folder = HallDir() + "Share\\Image\\face\\";
  const std::vector<std::string> files = FilesMatching(folder + "*.bmp");
  ASSERT_GE(files.size(), 12u);
  std::set<std::string> tips;
  // The number of files found sets the numbers that must exist. With 12 files named 1 to 11 and
  // 13, the load of 12.bmp fails.
  for (size_t n = 1; n <= files.size(); ++n) {
    const std::string name = std::to_string(n) + ".bmp";
    HBITMAP face = LoadFile(folder + name);
    ASSERT_NE(face, nullptr) << name << ": faces are numbered from 1 without gaps";
    const ScreenImage image = ReadPixels(face);
    EXPECT_EQ(image.width, 20) << name;
    EXPECT_EQ(image.height, 20) << name;
    EXPECT_EQ(image.At(0, 0), kWhite) << name << ": white is left out";
    EXPECT_NE(image.At(10, 10), kWhite) << name;
    DeleteObject(face);
    char tip[64] = {};
    GetPrivateProfileStringA("Remark", std::to_string(n).c_str(), "", tip, sizeof tip, (folder + "face.ini").c_str());
    EXPECT_NE(std::string(tip), "") << name;
    // The set drops repeats, so two faces sharing a tooltip leave it smaller than the number of
    // files.
    tips.insert(tip);
  }
  EXPECT_EQ(tips.size(), files.size()) << "every face its own tooltip";
  EXPECT_EQ(GetFileAttributesA((folder + "0.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(HallPictures, PortraitsOnTheirMaskColour) {
  const std::string folder = HallDir() + "Share\\Image\\portrait\\";
  const std::vector<std::string> files = FilesMatching(folder + "*_0.bmp");
  ASSERT_GE(files.size(), 8u);
  // Holds the full pixel contents, so only portraits equal in every pixel fall together.
  std::set<std::vector<std::uint32_t>> looks;
  // As with the faces, the count of files shows up any gap in the numbering from 1.
  for (size_t n = 1; n <= files.size(); ++n) {
    const std::string name = std::to_string(n) + "_0.bmp";
    HBITMAP portrait = LoadFile(folder + name);
    ASSERT_NE(portrait, nullptr) << name;
    const ScreenImage image = ReadPixels(portrait);
    EXPECT_EQ(image.width, 32) << name;
    EXPECT_EQ(image.height, 32) << name;
    EXPECT_EQ(image.At(0, 0), kTeal) << name;
    EXPECT_NE(image.At(16, 12), kTeal) << name;
    looks.insert(image.pixels);
    DeleteObject(portrait);
  }
  EXPECT_EQ(looks.size(), files.size()) << "no two portraits alike";
  EXPECT_EQ(GetFileAttributesA((folder + "0_0.bmp").c_str()), INVALID_FILE_ATTRIBUTES)
      << "face id 0 shows the default face";
}

}  // namespace
