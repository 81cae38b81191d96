// Reading web addresses through the system's internet functions (WinINet): a session, the file
// that OpenURL gives for an address, and the exception that either throws when the system
// reports an error. An HTTP answer with an error status is no error here: its page is read
// like any other.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <stdexcept>

class CInternetException : public std::runtime_error {
 public:
  CInternetException(DWORD error, DWORD_PTR context);
  DWORD m_dwError;  // the system's error code (ERROR_INTERNET_...)
  DWORD_PTR m_dwContext;
};

class CInternetFile {
 public:
  ~CInternetFile();
  CInternetFile(const CInternetFile&) = delete;
  CInternetFile& operator=(const CInternetFile&) = delete;

  // Up to count bytes; 0 at the end of the file. Throws CInternetException.
  UINT Read(void* buffer, UINT count);
  void Close();

 private:
  friend class CInternetSession;
  CInternetFile(HINTERNET connection, HINTERNET handle, DWORD_PTR context)
      : m_hConnection(connection), m_hFile(handle), m_dwContext(context) {}
  HINTERNET m_hConnection;  // an HTTP request's connection to its server, else null
  HINTERNET m_hFile;
  DWORD_PTR m_dwContext;
};

class CInternetSession {
 public:
  // No agent name: the application's name. Throws CInternetException when the system can't
  // open a session.
  explicit CInternetSession(const char* agent = nullptr, DWORD_PTR context = 1,
                            DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG, const char* proxy = nullptr,
                            const char* proxyBypass = nullptr, DWORD flags = 0);
  ~CInternetSession();
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

  // The file of the address (the caller deletes it); throws CInternetException when it can't
  // be opened (no server, a bad address, a time-out).
  CInternetFile* OpenURL(const char* url, DWORD_PTR context = 1, DWORD flags = INTERNET_FLAG_TRANSFER_ASCII,
                         const char* headers = nullptr, DWORD headersLength = 0);
  // An option of the session for every file it opens afterwards; the time-outs
  // (INTERNET_OPTION_CONNECT_TIMEOUT, _SEND_TIMEOUT, _RECEIVE_TIMEOUT) are given to each HTTP
  // request as well, whose own defaults the system does not always take from the session.
  BOOL SetOption(DWORD option, DWORD value);
  void Close();

 private:
  CInternetFile* OpenHttp(const char* url, DWORD_PTR context, DWORD flags, const char* headers, DWORD headersLength);

  HINTERNET m_hSession = nullptr;
  DWORD_PTR m_dwContext;
  DWORD m_connectTimeout = 0, m_sendTimeout = 0, m_receiveTimeout = 0;  // 0: the system's
};
