/*
 * Compresses and inflates memory blocks with zlib. Transform picks the direction from the flags,
 * and the buffer functions clear the output, wrap both sides in streams and run the matching loop.
 * The deflated stream is flushed but never finished, so InflateStream accepts input that simply
 * runs out, and it is the length comparison in UncompressBuffer that detects missing data.
 */
#include "netlib/core/zlib_codec.h"

#include "netlib/core/codec_flags.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kDeflateIn = 32768, kDeflateOut = 4096;
constexpr size_t kInflateIn = 4096, kInflateOut = 32768;
}  // namespace

size_t CMemReadStream::Read(BYTE* buffer, size_t wanted) {
  // The position never passes the length, so the subtraction cannot wrap; at the end it yields 0,
  // which stops the loops below.
  size_t n = std::min(wanted, m_length - m_position);
  if (n) std::memcpy(buffer, m_data + m_position, n);
  m_position += n;
  return n;
}

size_t CByteArrayWriteStream::Write(const BYTE* bytes, size_t n) {
  // Writing starts at index 0 whatever the array holds, so callers clear it first.
  if (m_array.size() < m_position + n) m_array.resize(m_position + n);
  if (n) std::memcpy(m_array.data() + m_position, bytes, n);
  m_position += n;
  return n;
}

bool DeflateStream(CByteArrayWriteStream& output, CMemReadStream& input) {
  z_stream z = {};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
  BYTE in[kDeflateIn], out[kDeflateOut];
  bool ok = true;
  for (size_t got; ok && (got = input.Read(in, sizeof in)) > 0;) {
    z.next_in = in;
    z.avail_in = static_cast<uInt>(got);
    do {
      z.next_out = out;
      z.avail_out = sizeof out;
      // Only this result is fatal; Z_BUF_ERROR just means that no progress was possible.
      if (deflate(&z, Z_SYNC_FLUSH) == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      size_t produced = sizeof out - z.avail_out;
      if (produced && output.Write(out, produced) != produced) ok = false;
    } while (ok && z.avail_out == 0);
  }
  // An unfinished stream makes deflateEnd return Z_DATA_ERROR, so its result does not count as
  // failure.
  deflateEnd(&z);
  return ok;
}

bool InflateStream(CByteArrayWriteStream& output, CMemReadStream& input, size_t maxOutput) {
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return false;
  BYTE in[kInflateIn];
  std::vector<BYTE> out(kInflateOut);
  size_t total = 0;
  bool ok = true, ended = false;
  for (size_t got; ok && (got = input.Read(in, sizeof in)) > 0;) {
    if (ended) {  // bytes behind a finished stream
      ok = false;
      break;
    }
    z.next_in = in;
    z.avail_in = static_cast<uInt>(got);
    while (ok && !ended) {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      int rc = inflate(&z, Z_SYNC_FLUSH);
      size_t produced = out.size() - z.avail_out;
      // Z_BUF_ERROR without output is normal when the previous call filled the buffer exactly and
      // used up the input.
      if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && produced == 0)) {
        ok = false;
        break;
      }
      // Checked before writing, so the output never exceeds the limit. With maxOutput 40000, a
      // first full 32768 leaves 7232, and a second round producing 8000 fails.
      if (produced > maxOutput - total) {
        ok = false;
        break;
      }
      output.Write(out.data(), produced);
      total += produced;
      if (rc == Z_STREAM_END) {
        ended = true;
        if (z.avail_in) ok = false;
      } else if (z.avail_out != 0) {
        break;  // this chunk is used up: read the next one
      }
    }
  }
  inflateEnd(&z);
  return ok;
}

bool CompressBuffer(const BYTE* data, size_t length, std::vector<BYTE>& out) {
  out.clear();
  CMemReadStream input(data, length);
  CByteArrayWriteStream output(out);
  return DeflateStream(output, input) && !out.empty();
}

// On failure, out may still hold partial output.
bool UncompressBuffer(const BYTE* data, size_t length, size_t expectedLength, std::vector<BYTE>& out) {
  out.clear();
  CMemReadStream input(data, length);
  CByteArrayWriteStream output(out);
  return InflateStream(output, input, expectedLength) && !out.empty() && out.size() == expectedLength;
}

BOOL CZlibCodec::Transform(const BYTE* data, size_t length, std::vector<BYTE>& out, int flags,
                           size_t expectedLength) {
  if (!(flags & CODEC_ZLIB)) return FALSE;
  // Encoding wins if both direction flags are set.
  if (flags & CODEC_ENCODE) return CompressBuffer(data, length, out);
  if (flags & CODEC_DECODE) return UncompressBuffer(data, length, expectedLength, out);
  return FALSE;
}
