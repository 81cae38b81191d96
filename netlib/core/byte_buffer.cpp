/*
 * Keeps bytes in one malloc block, with m_end marking the end of the contents and m_capacity the
 * size of the block. Additions make room through Grow, known sizes through Reserve, and both
 * replace the block in Reallocate. Removal slides the rest to the front, so pointers into the
 * buffer do not keep their meaning across changes.
 */
#include "netlib/core/byte_buffer.h"

#include "netlib/core/test_seams.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
constexpr DWORD kBlockStep = 1024;
std::atomic<size_t> g_allocationLimit{0};

DWORD RoundUpToBlock(DWORD n) {
  DWORD rounded = (n + kBlockStep - 1) / kBlockStep * kBlockStep;
  // The sum wraps for n above 0xFFFFFC00 and the result then falls below n, which is how the
  // overflow shows.
  if (rounded < n) throw std::bad_alloc();  // beyond 4 GB
  return rounded;
}
}  // namespace

CByteBuffer::CByteBuffer(CByteBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_end(std::exchange(other.m_end, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

CByteBuffer& CByteBuffer::operator=(CByteBuffer&& other) noexcept {
  // Without this check a self-move would free the block and go on pointing at it.
  if (this != &other) {
    std::free(m_data);
    m_data = std::exchange(other.m_data, nullptr);
    m_end = std::exchange(other.m_end, nullptr);
    m_capacity = std::exchange(other.m_capacity, 0);
  }
  return *this;
}

CByteBuffer::~CByteBuffer() { std::free(m_data); }

void SetByteBufferAllocationLimit(size_t bytes) { g_allocationLimit = bytes; }

void CByteBuffer::Reallocate(DWORD capacity) {
  DWORD size = GetSize();
  size_t limit = g_allocationLimit.load(std::memory_order_relaxed);
  if (limit && capacity > limit) throw std::bad_alloc();
  // The old block is freed only after the new one is filled, so a throw leaves the buffer as it
  // was.
  auto* block = static_cast<BYTE*>(std::malloc(capacity));
  if (!block) throw std::bad_alloc();
  if (size) std::memcpy(block, m_data, size);
  std::free(m_data);
  m_data = block;
  m_end = block + size;
  m_capacity = capacity;
}

void CByteBuffer::Clear() {
  m_end = m_data;
  Reserve(kBlockStep);
}

DWORD CByteBuffer::Grow(DWORD n) {
  if (m_capacity >= n) return 0;
  DWORD wanted = RoundUpToBlock(n);
  // Doubling keeps a run of appends linear; near 4 GB only what is asked for.
  DWORD doubled = m_capacity <= 0x7FFFFC00u ? 2 * m_capacity : 0;
  // With a capacity of 4096, asking for 4097 gives 8192 (doubled), while asking for 10000 gives
  // 10240 (rounded).
  Reallocate(std::max(wanted, doubled));
  return m_capacity;
}

DWORD CByteBuffer::Reserve(DWORD n) {
  DWORD rounded = RoundUpToBlock(n);
  if (GetSize() >= n || m_capacity >= rounded) return 0;
  Reallocate(rounded);
  return m_capacity;
}

DWORD CByteBuffer::Append(const void* source, DWORD n) {
  DWORD size = GetSize();
  if (size + n < size) throw std::bad_alloc();
  // May free the old block, so source must not point into this buffer.
  Grow(size + n);
  if (n) std::memcpy(m_end, source, n);
  m_end += n;
  return n;
}

DWORD CByteBuffer::Prepend(const void* source, DWORD n) {
  DWORD size = GetSize();
  if (size + n < size) throw std::bad_alloc();
  Grow(size + n);
  if (n) {
    std::memmove(m_data + n, m_data, size);
    std::memcpy(m_data, source, n);
  }
  m_end += n;
  return n;
}

DWORD CByteBuffer::Read(void* destination, DWORD n) {
  // With 10 bytes in a block of 1024, asking for 100 reads 10, but asking for 2000 reads nothing.
  if (n > m_capacity) return 0;
  if (n > GetSize()) n = GetSize();
  if (n && destination) std::memcpy(destination, m_data, n);
  return Discard(n);
}

DWORD CByteBuffer::Discard(DWORD n) {
  if (n > m_capacity) return 0;
  DWORD size = GetSize();
  if (n > size) n = size;
  if (n) std::memmove(m_data, m_data + n, size - n);
  m_end -= n;
  return n;
}

void CByteBuffer::Assign(const void* source, DWORD n) {
  m_end = m_data;
  Append(source, n);
}

void CByteBuffer::Resize(DWORD n) {
  Grow(n);
  if (!m_data) Reserve(1);  // a block even for size 0
  m_end = m_data + n;
}
