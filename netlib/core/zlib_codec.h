// The zlib layer's compression: a stream of sync-flushed chunks that is never finished, and its
// inflation, which keeps every byte produced and stops at the length the layer announces.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>
#include <vector>

// A memory block to read from.
class CMemReadStream {
 public:
  CMemReadStream(const BYTE* data, size_t length) : m_data(data), m_length(length) {}
  // Copies the smaller of wanted and what is left; the count read.
  size_t Read(BYTE* buffer, size_t wanted);

 private:
  const BYTE* m_data;
  size_t m_length;
  size_t m_position = 0;
};

// A growing byte array to write to.
class CByteArrayWriteStream {
 public:
  explicit CByteArrayWriteStream(std::vector<BYTE>& array) : m_array(array) {}
  size_t Write(const BYTE* bytes, size_t n);
  size_t Position() const { return m_position; }

 private:
  std::vector<BYTE>& m_array;
  size_t m_position = 0;
};

// Default level, input chunks of 32,768 bytes each ended with a sync flush; false on an error.
bool DeflateStream(CByteArrayWriteStream& output, CMemReadStream& input);
// Inflates the whole input, keeping the output of every call including the one that ends a
// finished stream. False on a zlib error, on bytes behind a finished stream, or when the output
// would pass maxOutput.
bool InflateStream(CByteArrayWriteStream& output, CMemReadStream& input, size_t maxOutput);

bool CompressBuffer(const BYTE* data, size_t length, std::vector<BYTE>& out);
// True only when the data inflate to exactly expectedLength bytes (and at least one).
bool UncompressBuffer(const BYTE* data, size_t length, size_t expectedLength, std::vector<BYTE>& out);

class CZlibCodec {
 public:
  virtual ~CZlibCodec() = default;
  // 0 unless flags has CODEC_ZLIB; CODEC_ENCODE compresses, CODEC_DECODE inflates to exactly
  // expectedLength bytes.
  virtual BOOL Transform(const BYTE* data, size_t length, std::vector<BYTE>& out, int flags,
                         size_t expectedLength = 0);
};
