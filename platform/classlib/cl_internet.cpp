#include "platform/classlib/cl_internet.h"

#include <cstdio>
#include <string>

#include "platform/classlib/cl_thread.h"

namespace {
std::string ErrorText(DWORD error) {
  char text[64];
  std::snprintf(text, sizeof text, "internet error %lu", static_cast<unsigned long>(error));
  return text;
}
}  // namespace

CInternetException::CInternetException(DWORD error, DWORD_PTR context)
    : std::runtime_error(ErrorText(error)), m_dwError(error), m_dwContext(context) {}

CInternetFile::~CInternetFile() { Close(); }

UINT CInternetFile::Read(void* buffer, UINT count) {
  if (!m_hFile) throw CInternetException(ERROR_INVALID_HANDLE, m_dwContext);
  DWORD read = 0;
  if (!::InternetReadFile(m_hFile, buffer, count, &read)) throw CInternetException(GetLastError(), m_dwContext);
  return read;
}

void CInternetFile::Close() {
  if (m_hFile) ::InternetCloseHandle(m_hFile);
  m_hFile = nullptr;
}

CInternetSession::CInternetSession(const char* agent, DWORD_PTR context, DWORD accessType, const char* proxy,
                                   const char* proxyBypass, DWORD flags)
    : m_dwContext(context) {
  if (!agent) {
    CWinApp* app = AfxGetApp();
    agent = app && app->m_pszAppName ? app->m_pszAppName : "";
  }
  m_hSession = ::InternetOpenA(agent, accessType, proxy, proxyBypass, flags);
  if (!m_hSession) throw CInternetException(GetLastError(), context);
}

CInternetSession::~CInternetSession() { Close(); }

void CInternetSession::Close() {
  if (m_hSession) ::InternetCloseHandle(m_hSession);
  m_hSession = nullptr;
}

BOOL CInternetSession::SetOption(DWORD option, DWORD value) {
  return m_hSession && ::InternetSetOptionA(m_hSession, option, &value, sizeof value);
}

CInternetFile* CInternetSession::OpenURL(const char* url, DWORD_PTR context, DWORD flags, const char* headers,
                                         DWORD headersLength) {
  if (!m_hSession) throw CInternetException(ERROR_INVALID_HANDLE, context);
  HINTERNET file = ::InternetOpenUrlA(m_hSession, url, headers, headers ? headersLength : 0, flags, context);
  if (!file) throw CInternetException(GetLastError(), context);
  return new CInternetFile(file, context);
}
