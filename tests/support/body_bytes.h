// Expected request bodies written from the layout tables: a block of zeros with words and texts
// put at their offsets.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Each setter hands back the same object, so a body can be built in one chained expression. The
// size is fixed at construction: at() throws std::out_of_range for a write past the end.
class BodyBytes {
 public:
  explicit BodyBytes(size_t size) : m_bytes(size, 0) {}
  // Low byte first: 0x01020304 at offset 8 becomes 04 03 02 01. The unsigned cast makes -1 come
  // out as ff ff ff ff.
  BodyBytes& Word(size_t offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i) m_bytes.at(offset + i) = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
    return *this;
  }
  // Writes no terminator; an untouched zero after the text serves as one.
  BodyBytes& Text(size_t offset, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) m_bytes.at(offset + i) = static_cast<unsigned char>(text[i]);
    return *this;
  }
  BodyBytes& Bytes(size_t offset, const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) m_bytes.at(offset + i) = static_cast<const unsigned char*>(data)[i];
    return *this;
  }
  const std::vector<unsigned char>& Get() const { return m_bytes; }
  std::string Hex() const {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (unsigned char b : m_bytes) {
      text += digits[b >> 4];
      text += digits[b & 15];
    }
    return text;
  }

 private:
  std::vector<unsigned char> m_bytes;
};
