// CGameApp: signing web addresses and opening them in the system's browser.
#include "framework/win32/app/game_app.h"

#include "framework/records/gbk_text.h"
#include "framework/win32/util/shell_runner.h"
#include "framework/records/web_address.h"
#include "netlib/win32/system/net_locks.h"
#include "netlib/core/text_log.h"

#include <cstring>
#include <set>

namespace {

// The block that the opening thread posts to the main window when it is done.
struct OpenUrlBlock {
  HWND mainWindow;
  char address[1024];
};
static_assert(sizeof(OpenUrlBlock) == 1028);

// Blocks that are out (with the thread or posted and not yet freed): WM_OPEN_URL_DONE can be
// posted by any program, so only these are freed.
CLock& BlockLock() {
  static CLock lock;
  return lock;
}
std::set<OpenUrlBlock*>& BlocksOut() {
  static std::set<OpenUrlBlock*> blocks;
  return blocks;
}

bool TakeBlock(OpenUrlBlock* block) {
  CLockGuard guard(BlockLock());
  return BlocksOut().erase(block) == 1;
}

DWORD WINAPI OpenUrlThreadProc(void* parameter) {
  auto* block = static_cast<OpenUrlBlock*>(parameter);
  // One quoted argument, so that the browser reads the address as one.
  OpenInBrowser(block->address, true);
  if (!block->mainWindow || !::PostMessageA(block->mainWindow, WM_OPEN_URL_DONE, reinterpret_cast<WPARAM>(block), 0)) {
    if (TakeBlock(block)) delete block;
  }
  return 0;
}

}  // namespace

BOOL CGameApp::FreeOpenUrlBlock(WPARAM block) {
  auto* taken = reinterpret_cast<OpenUrlBlock*>(block);
  if (!TakeBlock(taken)) {
    LogPrintf("open-address block %p is not one of ours: ignored", static_cast<void*>(taken));
    return FALSE;
  }
  delete taken;
  return TRUE;
}

std::vector<std::string> CGameApp::GetSigningHosts() {
  std::vector<std::string> hosts = GetSharedSettings().platformHosts;
  for (const CString& given : {GetWebBase(), GetNoticeServer()}) {
    const std::string host = HallAddressHost(given.str());
    if (!host.empty()) hosts.push_back(host);
  }
  return hosts;
}

CString CGameApp::BuildSignedUrl(const CString& address, BOOL withSign) {
  if (!withSign) return address;
  // The user's id and the hall's signature go only to the platform's own hosts.
  if (!IsPlatformAddress(address.str(), GetSigningHosts())) return address;
  CString parameters;
  parameters.Format("uid=%d&sign=%s", GetUserId(), static_cast<const char*>(QueryHall()));
  return CString(AppendUrlParams(address.str(), parameters.str()));
}

void CGameApp::OpenUrl(const char* address, BOOL withSign) {
  CWaitCursor wait;
  const CString given = address ? address : "";
  if (!IsOpenableWebAddress(given.str())) {
    LogPrintf("not an address to open: %.200s", static_cast<const char*>(given));
    return;
  }
  // The wait text is up while the hall is asked for the signature, which may take seconds.
  CString waitText;
  waitText.Format("正在打开%s...", given.Left(static_cast<int>(GbkFitLength(given, given.GetLength(), 32))).str().c_str());
  ShowWaitFor(waitText, 15);
  const CString target = BuildSignedUrl(given, withSign);
  if (!IsOpenableWebAddress(target.str()) || target.GetLength() >= static_cast<int>(sizeof(OpenUrlBlock::address))) {
    LogPrintf("not an address to open: %.200s", static_cast<const char*>(given));
    ShowWait(nullptr, FALSE);
    return;
  }

  auto* block = new OpenUrlBlock{};
  block->mainWindow = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  std::memcpy(block->address, target, static_cast<size_t>(target.GetLength()) + 1);
  {
    CLockGuard guard(BlockLock());
    BlocksOut().insert(block);
  }
  HANDLE thread = ::CreateThread(nullptr, 0, &OpenUrlThreadProc, block, 0, nullptr);
  if (!thread) {
    LogPrintf("the thread that opens %.200s could not be started", block->address);
    if (TakeBlock(block)) delete block;
    ShowWait(nullptr, FALSE);
    return;
  }
  ::CloseHandle(thread);
}
