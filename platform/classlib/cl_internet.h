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
  CInternetFile(HINTERNET handle, DWORD_PTR context) : m_hFile(handle), m_dwContext(context) {}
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
  // An option of the session (INTERNET_OPTION_CONNECT_TIMEOUT and the like) for every file it
  // opens afterwards.
  BOOL SetOption(DWORD option, DWORD value);
  void Close();

 private:
  HINTERNET m_hSession = nullptr;
  DWORD_PTR m_dwContext;
};
