// Growable byte buffer of the network library: received bytes, reassembled messages, outgoing
// items and the codec layers all pass through one. Its contents always start at the front of
// its block; the block is always a multiple of 1024 bytes and never shrinks. Growing at least
// doubles it, so that a message appended piece by piece is copied a bounded number of times.
#pragma once

#include "platform/compat/wintypes.h"

#include <cstddef>

class CByteBuffer {
 public:
  CByteBuffer() = default;
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;
  CByteBuffer(CByteBuffer&& other) noexcept;
  CByteBuffer& operator=(CByteBuffer&& other) noexcept;
  virtual ~CByteBuffer();

  // Size 0, and a first block of 1024 bytes for a fresh buffer.
  void Clear();
  DWORD GetSize() const { return static_cast<DWORD>(m_end - m_data); }
  DWORD GetCapacity() const { return m_capacity; }
  BYTE* GetPtr(DWORD offset = 0) { return m_data + offset; }
  const BYTE* GetPtr(DWORD offset = 0) const { return m_data + offset; }

  DWORD Append(const void* source, DWORD n);
  DWORD Prepend(const void* source, DWORD n);
  // n above the capacity: nothing happens and 0 comes back. Otherwise n is cut to the size and
  // that many bytes are copied out (Read) or just dropped (Discard) from the front.
  DWORD Read(void* destination, DWORD n);
  DWORD Discard(DWORD n);
  // Make room for n bytes in all: at least n rounded up to 1024, and at least twice the old
  // capacity. The new capacity, or 0 when the block was big enough.
  DWORD Grow(DWORD n);
  // A block of exactly n rounded up to 1024, for a final size known beforehand.
  DWORD Reserve(DWORD n);

  // Sets the size to n, growing the block as needed; new bytes are left as they are (to be
  // written through GetPtr).
  void Resize(DWORD n);
  // Replace the contents with n bytes (a convenience over Clear and Append).
  void Assign(const void* source, DWORD n);

 private:
  void Reallocate(DWORD capacity);

  BYTE* m_data = nullptr;
  BYTE* m_end = nullptr;
  DWORD m_capacity = 0;
};
