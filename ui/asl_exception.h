// The exceptions of the picture reader and the sprite surfaces. Thrown by value; callers catch
// the whole family through ASL::ASLException and show GetErrorText (GBK).
#pragma once

#include <cstdint>

namespace ASL {

class ASLException {
 public:
  virtual ~ASLException() = default;
  virtual const char* GetErrorText();
};

class ASLSimpleException : public ASLException {
 public:
  explicit ASLSimpleException(const char* message);
  const char* GetErrorText() override;

 private:
  char m_message[128];
};

class ASLFileException : public ASLException {
 public:
  // Codes: 0 using the file failed, 1 opening it failed, 2 writing it failed, 3 bad format.
  enum : std::int32_t { kGeneric = 0, kOpenFailed = 1, kWriteFailed = 2, kBadFormat = 3 };

  ASLFileException(const char* fileName, std::int32_t code);
  // Formats into one text buffer shared by all file exceptions, valid until the next call.
  const char* GetErrorText() override;
  const char* FileName() const { return m_fileName; }
  std::int32_t Code() const { return m_code; }

 private:
  char m_fileName[128];
  std::int32_t m_code;
};

}  // namespace ASL
