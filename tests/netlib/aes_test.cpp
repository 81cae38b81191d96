/*
 * Checks an AES cipher on single blocks and in ECB form against known vectors, and its two
 * implementations, table code and processor instructions, against each other. UseAesHardware
 * chooses the implementation outside the cipher object, so the fixture sets it before each test
 * and goes back to the instructions afterwards. ECB encryption pads with zeros and adds at least
 * one byte of padding; decryption leaves the padding in place, so the caller must know the real
 * length. The last test reaches the cipher through a codec whose flags choose the algorithm and
 * the direction.
 */
#include "netlib/core/aes_cipher.h"
#include "netlib/core/codec_flags.h"
#include "netlib/core/test_seams.h"
#include "tests/netlib/golden_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct FipsVector {
  const char* key;
  const char* cipher;
};
// FIPS-197 appendix C: plaintext 00112233445566778899aabbccddeeff, keys 000102...
const FipsVector kFips[] = {
    {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
};

// Every case runs on the table code and, where the processor has them, on AES instructions.
class AesPaths : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !CAesCipher::HardwareAvailable()) GTEST_SKIP() << "no AES instructions";
    UseAesHardware(GetParam());
  }
  // Runs after a skipped SetUp too, so the next test does not inherit the table code.
  void TearDown() override { UseAesHardware(true); }
};
}  // namespace

TEST_P(AesPaths, FipsVectorsBothDirections) {
  const std::vector<BYTE> plain = HexBytes("00112233445566778899aabbccddeeff");
  for (const FipsVector& v : kFips) {
    std::vector<BYTE> key = HexBytes(v.key), expected = HexBytes(v.cipher);
    CAesCipher cipher;
    // The key length is given in bits: 16, 24 and 32 bytes become 128, 192 and 256.
    cipher.SetKey(key.data(), static_cast<int>(key.size() * 8));
    BYTE out[16], back[16];
    cipher.EncryptBlock(plain.data(), out);
    EXPECT_EQ(std::vector<BYTE>(out, out + 16), expected) << v.key;
    cipher.DecryptBlock(out, back);
    EXPECT_EQ(std::vector<BYTE>(back, back + 16), plain) << v.key;

    // The same block through ECB (two whole blocks take the bulk path).
    std::vector<BYTE> two(plain);
    two.insert(two.end(), plain.begin(), plain.end());
    std::vector<BYTE> ecb(48), ecbBack(48);
    size_t n = 0;
    cipher.EncryptEcb(two.data(), 32, ecb.data(), n);
    ASSERT_EQ(n, 48u);
    // ECB encrypts equal blocks to equal bytes, so the second block must match the vector as well.
    // The third block is padding.
    EXPECT_EQ(std::vector<BYTE>(ecb.begin() + 16, ecb.begin() + 32), expected);
    cipher.DecryptEcb(ecb.data(), 48, ecbBack.data(), n);
    // The last 16 of the 48 bytes are the decrypted padding and are left out.
    EXPECT_EQ(std::vector<BYTE>(ecbBack.begin(), ecbBack.begin() + 32), two);
  }
}

TEST_P(AesPaths, EcbPadsWithZerosAndAlwaysAddsABlock) {
  CAesCipher cipher;
  cipher.SetKey(kTestKey, 128);
  BYTE zeroBlock[16] = {}, encZero[16];
  cipher.EncryptBlock(zeroBlock, encZero);

  std::vector<BYTE> in(64);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i * 3);
  struct Case { size_t length, out; };
  for (Case c : {Case{0, 16}, Case{16, 32}, Case{20, 32}, Case{64, 80}}) {
    size_t n = 0;
    // With a null output the call only reports the size, (length / 16 + 1) * 16: 20 gives 32, and
    // 64 gives 80.
    cipher.EncryptEcb(in.data(), c.length, nullptr, n);
    EXPECT_EQ(n, c.out) << c.length;
    std::vector<BYTE> out(n), back(n);
    cipher.EncryptEcb(in.data(), c.length, out.data(), n);
    // After whole blocks the padding is a block of zeros, so the output ends with the encrypted
    // zero block. At length 20 the last block mixes 4 data bytes with 12 zeros and has no such
    // fixed value.
    if (c.length % 16 == 0) {
      EXPECT_EQ(std::vector<BYTE>(out.end() - 16, out.end()), std::vector<BYTE>(encZero, encZero + 16));
    }
    cipher.DecryptEcb(out.data(), out.size(), back.data(), n);
    std::vector<BYTE> expected(in.begin(), in.begin() + static_cast<long>(c.length));
    expected.resize(c.out, 0);  // 20 bytes come back with 12 zero bytes
    EXPECT_EQ(back, expected) << c.length;
  }
}

TEST_P(AesPaths, DecryptIgnoresAPartialTail) {
  CAesCipher cipher;
  cipher.SetKey(kTestKey, 128);
  std::vector<BYTE> in(21, 0x5A), out(32, 0xEE);
  size_t n = 0;
  cipher.DecryptEcb(in.data(), in.size(), out.data(), n);  // ASan: never reads past the 21 bytes
  // The reported size is 21 rounded up to whole blocks, not the number of bytes written, which is
  // 16.
  EXPECT_EQ(n, 32u);
  EXPECT_EQ(out[16], 0xEE);  // only the whole block is written
}

// The instructions take the blocks in groups, the last group with the padding block: every
// length around the group sizes gives the table code's bytes, both ways.
TEST(AesInstructions, SameBytesAsTheTablesAtEveryLengthAroundTheGroups) {
  if (!CAesCipher::HardwareAvailable()) GTEST_SKIP() << "no AES instructions";
  CAesCipher cipher;
  cipher.SetKey(kTestKey, 128);
  std::vector<BYTE> in(300);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i * 7 + 1);
  for (size_t length = 0; length <= in.size(); ++length) {
    // Padding adds 1 to 16 bytes, so length + 16 is enough. Bytes past the output stay zero in
    // both buffers: at length 20, 32 of the 36 bytes are written and whole vectors can still be
    // compared.
    std::vector<BYTE> byTables(length + 16), byInstructions(length + 16), backTables(length + 16),
        backInstructions(length + 16);
    size_t n = 0, m = 0, unused = 0;
    // The switch works on a cipher that already has its key; SetKey is not repeated. Each round
    // ends with the instructions on, which is also how the test leaves them.
    UseAesHardware(false);
    cipher.EncryptEcb(in.data(), length, byTables.data(), n);
    cipher.DecryptEcb(byTables.data(), n, backTables.data(), unused);
    UseAesHardware(true);
    cipher.EncryptEcb(in.data(), length, byInstructions.data(), m);
    ASSERT_EQ(m, n) << length;
    EXPECT_EQ(byInstructions, byTables) << length;
    cipher.DecryptEcb(byInstructions.data(), m, backInstructions.data(), unused);
    EXPECT_EQ(backInstructions, backTables) << length;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, AesPaths, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Instructions" : "Tables"; });

TEST(AesCodec, FlagsChooseTheDirection) {
  CAesCodec codec;
  std::vector<BYTE> in(20, 1), out(32, 0xEE), back(32);
  size_t n = 99;
  // A direction without an algorithm is refused, and so is the algorithm without a direction
  // below.
  EXPECT_FALSE(codec.Transform(kTestKey, 128, in.data(), in.size(), out.data(), n, CODEC_ENCODE));
  EXPECT_EQ(out[0], 0xEE);  // wrote nothing
  EXPECT_FALSE(codec.Transform(kTestKey, 128, in.data(), in.size(), out.data(), n, CODEC_AES));
  // A size query goes by the length alone: in holds just 20 bytes, fewer than the 64 named here.
  ASSERT_TRUE(codec.Transform(kTestKey, 128, in.data(), 64, nullptr, n, CODEC_AES | CODEC_ENCODE));
  EXPECT_EQ(n, 80u);
  ASSERT_TRUE(codec.Transform(kTestKey, 128, in.data(), in.size(), out.data(), n, CODEC_AES | CODEC_ENCODE));
  ASSERT_TRUE(codec.Transform(kTestKey, 128, out.data(), 32, back.data(), n, CODEC_AES | CODEC_DECODE));
  // The 12 bytes after these are the zero padding.
  EXPECT_EQ(std::vector<BYTE>(back.begin(), back.begin() + 20), in);
}
