/*
 * Opens web addresses through WinINet and hands back a file to read from. The session's handle
 * must be open before OpenURL, which first tries OpenHttp: this builds the connection and request
 * itself, so that the stored time-outs can be set before sending. Other kinds of address go to
 * InternetOpenUrl in one step. Failures to open or read become a CInternetException with the
 * system's code and the caller's context, while a finished CInternetFile owns its handles and
 * closes them.
 */
#include "platform/classlib/cl_internet.h"

#include <cstdio>
#include <string>
#include <utility>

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

// The request is closed before the connection it was made from. Clearing both members lets the
// destructor run after an explicit Close, and a later Read throws.
void CInternetFile::Close() {
  if (m_hFile) ::InternetCloseHandle(m_hFile);
  if (m_hConnection) ::InternetCloseHandle(m_hConnection);
  m_hFile = m_hConnection = nullptr;
}

CInternetSession::CInternetSession(const char* agent, DWORD_PTR context, DWORD accessType, const char* proxy,
                                   const char* proxyBypass, DWORD flags)
    : m_dwContext(context) {
  if (!agent) {
    CWinApp* app = AfxGetApp();
    // Without an application object or name the agent is an empty string.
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
  // A value is remembered below only if the system accepted it.
  if (!m_hSession || !::InternetSetOptionA(m_hSession, option, &value, sizeof value)) return FALSE;
  if (option == INTERNET_OPTION_CONNECT_TIMEOUT) m_connectTimeout = value;
  if (option == INTERNET_OPTION_SEND_TIMEOUT) m_sendTimeout = value;
  if (option == INTERNET_OPTION_RECEIVE_TIMEOUT) m_receiveTimeout = value;
  return TRUE;
}

CInternetFile* CInternetSession::OpenURL(const char* url, DWORD_PTR context, DWORD flags, const char* headers,
                                         DWORD headersLength) {
  if (!m_hSession || !url) throw CInternetException(ERROR_INVALID_HANDLE, context);
  // Null means only that the address isn't HTTP or HTTPS; a failed request throws, so it isn't
  // tried a second time below.
  if (CInternetFile* file = OpenHttp(url, context, flags, headers, headersLength)) return file;
  HINTERNET file = ::InternetOpenUrlA(m_hSession, url, headers, headers ? headersLength : 0, flags, context);
  if (!file) throw CInternetException(GetLastError(), context);
  return new CInternetFile(nullptr, file, context);
}

// HTTP and HTTPS addresses as a request of their own, so that the time-outs reach it; null for
// any other address.
CInternetFile* CInternetSession::OpenHttp(const char* url, DWORD_PTR context, DWORD flags, const char* headers,
                                          DWORD headersLength) {
  // InternetCrackUrl copies each part into these buffers. The lengths passed in are their
  // capacities, and an address with a part that doesn't fit makes the call fail.
  char host[INTERNET_MAX_HOST_NAME_LENGTH] = {};
  char path[INTERNET_MAX_PATH_LENGTH] = {};
  char extra[INTERNET_MAX_PATH_LENGTH] = {};
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = sizeof path;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof extra;
  if (!::InternetCrackUrlA(url, 0, 0, &parts)) throw CInternetException(GetLastError(), context);
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return nullptr;
  HINTERNET connection = ::InternetConnectA(m_hSession, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, context);
  if (!connection) throw CInternetException(GetLastError(), context);
  std::string object = std::string(*path ? path : "/") + extra;
  // The port alone doesn't turn on encryption; the request needs this flag.
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  HINTERNET request = ::HttpOpenRequestA(connection, "GET", object.c_str(), nullptr, nullptr, nullptr, flags, context);
  if (!request) {
    // Read first, because closing the handle may change the last error.
    const DWORD error = GetLastError();
    ::InternetCloseHandle(connection);
    throw CInternetException(error, context);
  }
  // The file owns both handles from here on, also when sending fails.
  auto* file = new CInternetFile(connection, request, context);
  const std::pair<DWORD, DWORD> timeouts[] = {{INTERNET_OPTION_CONNECT_TIMEOUT, m_connectTimeout},
                                              {INTERNET_OPTION_SEND_TIMEOUT, m_sendTimeout},
                                              {INTERNET_OPTION_RECEIVE_TIMEOUT, m_receiveTimeout}};
  // Zero means that no time-out was set, so the request keeps the system's own. This has to come
  // before the send, which already connects and waits.
  for (auto [option, value] : timeouts)
    if (value) ::InternetSetOptionA(request, option, &value, sizeof value);
  if (!::HttpSendRequestA(request, headers, headers ? headersLength : 0, nullptr, 0)) {
    const DWORD error = GetLastError();
    // Closes the request and the connection together, so neither is closed by hand here.
    delete file;
    throw CInternetException(error, context);
  }
  return file;
}
