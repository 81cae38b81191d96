/*
 * Computes the CRC-32 from tables, or by the processor's instructions for long input. The tables
 * are built on first use and shared, so a CCrc32 holds only pointers to them. Compute sets the
 * initial value and complements the result around Update, which works on the bare register and can
 * therefore be called for one chunk after another.
 */
#include "netlib/core/crc32.h"

#include "base/little_endian.h"
#include "netlib/core/detail/crc32_hardware.h"
#include "netlib/core/test_seams.h"

#include <atomic>

namespace {
constexpr DWORD kPolynomial = 0x04C11DB7;
constexpr int kSlices = 16;

struct CrcTables {
  DWORD t[kSlices][256];
  CrcTables() {
    for (DWORD i = 0; i < 256; ++i) {
      // The division runs on unreflected values, so index and result are both reflected: for i =
      // 128, r starts at 0x01000000, ends as 0x04C11DB7 and is stored as 0xEDB88320.
      DWORD r = CCrc32::Reflect(i, 8) << 24;
      for (int bit = 0; bit < 8; ++bit) r = (r << 1) ^ ((r & 0x80000000u) ? kPolynomial : 0);
      t[0][i] = CCrc32::Reflect(r, 32);
    }
    // t[k][i]: the register after byte i followed by k zero bytes, for slicing 16 bytes at once.
    for (int k = 1; k < kSlices; ++k)
      for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
};

std::atomic<bool> g_useHardware{true};

const CrcTables& Tables() {
  static const CrcTables tables;  // built once, thread-safe
  return tables;
}
}  // namespace

CCrc32::CCrc32() : m_tables(Tables().t), m_table(Tables().t[0]) {}

bool CCrc32::HardwareAvailable() { return Crc32HardwareAvailable(); }
void UseCrc32Hardware(bool use) { g_useHardware.store(use); }

DWORD CCrc32::Reflect(DWORD value, int bits) {
  DWORD result = 0;
  for (int i = 0; i < bits && i < 32; ++i) {
    result = (result << 1) | (value & 1);
    value >>= 1;
  }
  return result;
}

void CCrc32::Update(const void* data, size_t length, DWORD& crc) const {
  const auto* p = static_cast<const unsigned char*>(data);
  const DWORD(*t)[256] = m_tables;
  DWORD c = crc;
  if (length >= 64 && g_useHardware.load(std::memory_order_relaxed) && Crc32HardwareAvailable()) {
    // Whole 16-byte blocks only: of 100 bytes, 96 are folded and the byte loop takes the last 4.
    size_t folded = length & ~size_t(15);
    c = Crc32HardwareUpdate(c, p, folded);
    p += folded;
    length -= folded;
  }
  while (length >= 16) {
    DWORD a = LoadLe32(p) ^ c, b = LoadLe32(p + 4), d = LoadLe32(p + 8), e = LoadLe32(p + 12);
    // The first byte has 15 more after it in this step and so uses t[15], the last one t[0]. The
    // old register enters only through the first four bytes.
    c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
        t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
        t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^
        t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
    p += 16;
    length -= 16;
  }
  while (length--) c = (c >> 8) ^ m_table[(c ^ *p++) & 0xFF];
  crc = c;
}

DWORD CCrc32::Compute(const void* data, size_t length) const {
  if (!data || length == 0) return 0;
  DWORD crc = 0xFFFFFFFFu;
  Update(data, length, crc);
  return ~crc;
}
