/*
 * Checks a byte buffer that is filled at either end and read from the front, and a CRC-32 that is
 * compared with fixed values and with zlib. The buffer's capacity is a multiple of 1024 and does
 * not shrink when bytes are taken out. The checksum runs on tables or on carry-less
 * multiplication; the choice is made outside the object, so the fixture sets it for each test and
 * turns the hardware on again afterwards.
 */
#include "netlib/core/byte_buffer.h"
#include "netlib/core/crc32.h"
#include "netlib/core/test_seams.h"
#include "tests/netlib/golden_data.h"
#include "netlib/core/wire_format.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

TEST(ByteBuffer, BlocksGrowInSteps) {
  CByteBuffer fresh;
  EXPECT_EQ(fresh.GetCapacity(), 0u);
  // A new buffer owns no block; Clear alone is enough to get the first one.
  fresh.Clear();
  EXPECT_EQ(fresh.GetCapacity(), 1024u);
  EXPECT_EQ(fresh.GetSize(), 0u);

  std::vector<BYTE> bytes(1025, 7);
  CByteBuffer b;
  b.Append(bytes.data(), 1025);
  EXPECT_EQ(b.GetCapacity(), 2048u);
  EXPECT_EQ(b.GetSize(), 1025u);
}

// A message appended piece by piece moves its bytes a bounded number of times: the block at
// least doubles when it grows, and stays a multiple of 1024.
TEST(ByteBuffer, GrowsGeometrically) {
  std::vector<BYTE> piece(4004, 1);
  CByteBuffer b;
  int blocks = 0;
  DWORD capacity = 0;
  for (int i = 0; i < 2048; ++i) {  // 8 MB
    b.Append(piece.data(), static_cast<DWORD>(piece.size()));
    if (b.GetCapacity() != capacity) {
      ++blocks;
      EXPECT_EQ(b.GetCapacity() % 1024, 0u);
      EXPECT_GE(b.GetCapacity(), 2 * capacity);
      capacity = b.GetCapacity();
    }
  }
  // The first block is 4096 bytes, and eleven doublings reach 8388608, more than the 2048 * 4004 =
  // 8200192 bytes appended. Twelve blocks are therefore enough, and the bound leaves two to spare.
  EXPECT_LE(blocks, 14);
  CByteBuffer exact;
  exact.Reserve(5000);
  EXPECT_EQ(exact.GetCapacity(), 5120u) << "a known final size gets just its rounded size";
}

TEST(ByteBuffer, ReadCutsToSizeButRefusesMoreThanCapacity) {
  CByteBuffer b;
  b.Append("abcdef", 6);
  char out[8] = {};
  EXPECT_EQ(b.Read(out, 4), 4u);
  EXPECT_EQ(std::string(out, 4), "abcd");
  EXPECT_EQ(b.Read(out, 100), 2u);  // more than it holds, not more than the capacity
  EXPECT_EQ(std::string(out, 2), "ef");
  EXPECT_EQ(b.GetCapacity(), 1024u);  // never shrinks

  b.Append("xyz", 3);
  std::vector<BYTE> big(2000);
  // 2000 is above the capacity of 1024, so the call takes nothing and the three bytes stay, while
  // the 100 above was merely cut to what was there.
  EXPECT_EQ(b.Read(big.data(), 2000), 0u);
  EXPECT_EQ(b.Discard(2000), 0u);
  ASSERT_EQ(b.GetSize(), 3u);
  EXPECT_EQ(std::memcmp(b.GetPtr(), "xyz", 3), 0);
}

TEST(ByteBuffer, PrependGrowsAndKeepsOrder) {
  std::vector<BYTE> old(1024);
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<BYTE>(i);
  CByteBuffer b;
  b.Append(old.data(), 1024);
  ASSERT_EQ(b.GetCapacity(), 1024u);
  // The block is exactly full, so four more bytes need a second 1024, and the old bytes move up by
  // four.
  b.Prepend("\x01\x02\x03\x04", 4);
  EXPECT_EQ(b.GetCapacity(), 2048u);
  ASSERT_EQ(b.GetSize(), 1028u);
  EXPECT_EQ(std::memcmp(b.GetPtr(), "\x01\x02\x03\x04", 4), 0);
  EXPECT_EQ(std::memcmp(b.GetPtr(4), old.data(), 1024), 0);
}

TEST(Crc32, KnownValues) {
  CCrc32 crc;
  EXPECT_EQ(crc.Compute("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc.Compute("123456789", 9), LoadLe32(GoldenBytes("crc_123456789").data()));
  EXPECT_EQ(crc.Compute("", 0), 0u);
  // A null pointer gives 0 whatever the length says.
  EXPECT_EQ(crc.Compute(nullptr, 5), 0u);
  // Mirrors the lowest bits of the given width: bit 0 of 8 becomes bit 7. A width of 0 leaves
  // nothing.
  EXPECT_EQ(CCrc32::Reflect(0x1, 8), 0x80u);
  EXPECT_EQ(CCrc32::Reflect(0x12345678, 32), 0x1E6A2C48u);
  EXPECT_EQ(CCrc32::Reflect(0xFF, 0), 0u);
  EXPECT_EQ(crc.TableEntry(1), 0x77073096u);  // zlib's table
}

// On the tables and, where the processor has it, on carry-less multiplication.
class Crc32Paths : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !CCrc32::HardwareAvailable()) GTEST_SKIP() << "no carry-less multiplication";
    UseCrc32Hardware(GetParam());
  }
  void TearDown() override { UseCrc32Hardware(true); }
};

TEST_P(Crc32Paths, MatchesZlibOnRandomData) {
  // The fixed seed gives the same bytes and offsets on every run, so a failure can be repeated.
  std::mt19937 random(20130305);
  std::vector<BYTE> data(70000);
  for (BYTE& b : data) b = static_cast<BYTE>(random());
  CCrc32 crc;
  for (size_t length : {1u, 15u, 16u, 17u, 63u, 64u, 65u, 79u, 80u, 127u, 128u, 144u, 384u, 4096u, 4099u, 70000u}) {
    size_t offset = random() % 7;  // unaligned starts too
    // The full 70000 bytes fit only from offset 0.
    if (offset + length > data.size()) offset = 0;
    EXPECT_EQ(crc.Compute(data.data() + offset, length), ::crc32(0, data.data() + offset, static_cast<uInt>(length)))
        << length;
  }
  // Update runs on across calls as one string.
  DWORD running = 0xFFFFFFFFu;
  // Update works on the raw register: the caller starts it with all ones and inverts it at the
  // end. Inverting between the two calls would break the chain.
  crc.Update(data.data(), 1000, running);
  crc.Update(data.data() + 1000, 3000, running);
  EXPECT_EQ(~running, ::crc32(0, data.data(), 4000));
}

INSTANTIATE_TEST_SUITE_P(Paths, Crc32Paths, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Clmul" : "Tables"; });
