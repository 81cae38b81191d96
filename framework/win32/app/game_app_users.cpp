// CGameApp: the user records' conversions, the portraits and the level titles.
#include "framework/win32/app/game_app.h"

#include "netlib/core/text_log.h"

void CGameApp::UserInfoToRecord(UserRecord* record, const UserInfo* info) {
  if (!record || !info) return;
  ::UserInfoToRecord(*record, *info, m_room.LevelTitle(info->level).c_str());
}

void CGameApp::UserRecordToInfo(UserInfo* info, const UserRecord* record) {
  if (info && record) ::UserRecordToInfo(*info, *record);
}

void CGameApp::LoadFace(int faceId) {
  if (m_faceIndex.count(faceId)) return;
  CString path;
  path.Format("%s%d_0.bmp", static_cast<const char*>(GetPortraitDir()), faceId);
  int index = -1;
  // Asked at the list's size, so that a picture of another size still makes one image and the
  // two lists keep the same index for every face.
  if (HANDLE picture = ::LoadImageA(nullptr, path, IMAGE_BITMAP, 32, 32, LR_LOADFROMFILE)) {
    CBitmap bitmap;
    bitmap.Attach(picture);
    index = m_largeFaces.Add(&bitmap, kPortraitMaskColour);
  }
  if (index < 0) {
    HICON face = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kDefaultFaceIconId));
    index = m_largeFaces.Add(face);
  }
  if (index < 0) {
    LogPrintf("face %d: neither its portrait nor the default face could be added", faceId);
    return;
  }
  HICON small = m_largeFaces.ExtractIcon(index);
  const int smallIndex = m_smallFaces.Add(small);
  if (small) ::DestroyIcon(small);
  if (smallIndex != index) LogPrintf("face %d: the small list is at %d, the large one at %d", faceId, smallIndex, index);
  m_faceIndex[faceId] = index;
}

int CGameApp::GetFaceIndex(int faceId) const {
  auto found = m_faceIndex.find(faceId);
  return found == m_faceIndex.end() ? -1 : found->second;
}

void CGameApp::ReloadSeatFaces() {
  for (int chair = 0; chair < CUserTable::kSeats; ++chair) {
    const UserRecord* seat = m_room.Users().Seat(chair);
    if (seat->userId != 0) LoadFace(seat->faceId);
  }
}
