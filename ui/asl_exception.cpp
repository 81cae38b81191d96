/*
 * Fills the exception objects and formats their messages: the constructors copy text, cut to fit,
 * into arrays inside the object, so a thrown exception doesn't depend on the caller's string.
 */
#include "ui/asl_exception.h"

#include <cstdio>
#include <cstring>

namespace ASL {

namespace {
void CopyCut(char* out, std::size_t size, const char* text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

char g_fileErrorText[512];
}  // namespace

const char* ASLException::GetErrorText() { return "发生严重错误"; }

ASLSimpleException::ASLSimpleException(const char* message) { CopyCut(m_message, sizeof m_message, message); }

const char* ASLSimpleException::GetErrorText() { return m_message; }

ASLFileException::ASLFileException(const char* fileName, std::int32_t code) : m_code(code) {
  CopyCut(m_fileName, sizeof m_fileName, fileName);
}

const char* ASLFileException::GetErrorText() {
  static const char* const kFormats[] = {"使用文件 %s 时发生错误", "打开文件 %s 失败", "写文件 %s 失败",
                                         "文件 %s 格式无效"};
  // The range check keeps the code inside the four-entry table: code 1 picks the second format,
  // code 4 none.
  if (m_code >= 0 && m_code < 4) std::snprintf(g_fileErrorText, sizeof g_fileErrorText, kFormats[m_code], m_fileName);
  return g_fileErrorText;
}

}  // namespace ASL
