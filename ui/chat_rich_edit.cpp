#include "ui/chat_rich_edit.h"

#include <cstdio>
#include <cstring>

#include "ui/chat_link_host.h"
#include "ui/chat_rich_run.h"
#include "ui/rich_edit_picture.h"
#include "netlib/core/sys_routines.h"
#include "netlib/win32/system/sys_routines_win32.h"
#include "netlib/core/text_log.h"

namespace {

constexpr DWORD kChatFormatMask =
    CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;

void CopyText(char* to, size_t size, const std::string& from) {
  size_t n = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

// The Windows 95 family (or a system whose version can't be read) scrolls by lines.
bool ScrollsByLines() {
  DWORD flags = 0;
  return !GetOSFlags(flags) || flags < 0x10;
}

}  // namespace

void CChatRichEdit::SetDefaultFont() {
  LOGFONTA font{};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_STROKE_PRECIS;
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = DRAFT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH;
  CopyText(font.lfFaceName, sizeof font.lfFaceName, kDefaultChatFace);
  m_defaultFont.DeleteObject();
  if (m_defaultFont.CreateFontIndirect(&font)) SetFont(&m_defaultFont, TRUE);
}

void CChatRichEdit::AppendChatText(const char* text) {
  FlushPendingTexts();
  if (text) AppendChatTexts({text});
}

void CChatRichEdit::AppendChatTexts(const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  // A flood of lines must not cost a paint or a scroll each: the control draws nothing while
  // they go in, scrolls once, and is painted once the message queue has drained.
  SendMessage(WM_SETREDRAW, FALSE, 0);
  int linesBefore = GetLineCount();
  // Plain segments of a batch gather into one insert; a picture or a link ends the run and goes
  // in alone. A stream has a cost of its own (a few plain inserts'): a short batch goes in
  // segment by segment.
  const bool oneInsert = texts.size() >= kOneInsertTexts;
  CChatRichRun run;
  for (const std::string& text : texts)
    for (const ChatSegment& segment : SplitChatTagText(text)) {
      const SegmentFormat format = FormatOf(segment);
      if (oneInsert && !format.picture && CChatRichRun::Takes(format.format)) {
        run.Add(format.format, std::string(segment.text));
        continue;
      }
      run.InsertInto(*this);
      RenderSegment(segment, format);
    }
  run.InsertInto(*this);
  ScrollToEnd(GetLineCount() - linesBefore);
  SendMessage(WM_SETREDRAW, TRUE, 0);
  Invalidate(FALSE);
}

bool CChatRichEdit::QueueChatText(const char* text) {
  if (!text) return !m_pending.empty();
  const DWORD now = ::GetTickCount();
  if (m_pending.empty()) m_pendingSince = now;
  m_pending.emplace_back(text);
  // More messages waiting (more lines, most likely): the line waits for them, but never longer
  // than a frame or so, so that a long flood still shows as it comes.
  const bool moreQueued = HIWORD(::GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0;
  if (moreQueued && now - m_pendingSince < kPendingMs) return true;
  FlushPendingTexts();
  return false;
}

void CChatRichEdit::FlushPendingTexts() {
  if (m_pending.empty()) return;
  std::vector<std::string> texts;
  texts.swap(m_pending);
  AppendChatTexts(texts);
}

void CChatRichEdit::ScrollToEnd(int linesAdded) {
  if (ScrollsByLines()) {
    LineScroll(linesAdded);
  } else {
    SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  }
}

CChatRichEdit::SegmentFormat CChatRichEdit::FormatOf(const ChatSegment& segment) {
  SegmentFormat result;
  CHARFORMATA& format = result.format;
  GetDefaultCharFormat(format);
  format.dwMask = kChatFormatMask;
  format.dwEffects &= ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR);
  format.bCharSet = GB2312_CHARSET;
  if (segment.tagged) {
    ChatTagFormat tag = ParseChatTag(segment.tag, m_maxTagSize, m_linksEnabled != 0);
    format.yHeight = tag.height;
    format.crTextColor = tag.colour;
    CopyText(format.szFaceName, sizeof format.szFaceName, tag.face);
    if (tag.underline) format.dwEffects |= CFE_UNDERLINE;
    if (tag.bold) format.dwEffects |= CFE_BOLD;
    if (tag.italic) format.dwEffects |= CFE_ITALIC;
    if (tag.link) format.dwEffects |= CFE_LINK;
    result.target = tag.target;
    result.sign = tag.sign;
    result.picture = tag.picture;
  }
  return result;
}

void CChatRichEdit::RenderSegment(const ChatSegment& segment, const SegmentFormat& segmentFormat) {
  CHARFORMATA format = segmentFormat.format;
  // In front of the segment's text, in no format of its own.
  if (segmentFormat.picture) InsertPicture(*segmentFormat.picture);

  std::string text(segment.text);
  SetSel(-1, -1);
  long start = 0;
  long end = 0;
  GetSel(start, end);
  ReplaceSel(text.c_str(), FALSE);

  if (format.dwEffects & CFE_LINK) {
    const std::string& target = segmentFormat.target;
    ChatLinkInfo& link = m_links[text];
    link.format = format;
    CopyText(link.target, sizeof link.target, target);
    // The signature tells who the user is: it goes only to the platform's own hosts.
    link.sign = segmentFormat.sign && IsPlatformAddress(target.empty() ? text : target, m_platformHosts) ? 1 : 0;
  }

  SetSel(start, -1);
  SetSelectionCharFormat(format);
  HideSelection(TRUE, FALSE);
}

void CChatRichEdit::InsertPicture(int number) {
  char path[MAX_PATH];
  int length = std::snprintf(path, sizeof path, "%s%d.bmp", static_cast<const char*>(m_picturePrefix), number);
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
    LogPrintf("chat picture %d skipped: its path is too long", number);
    return;
  }
  if (!PathExists(path, FALSE)) return;
  auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!bitmap) return;
  SetSel(-1, -1);
  IRichEditOle* ole = GetIRichEditOle();
  try {
    InsertBitmapIntoRichEdit(ole, bitmap);
  } catch (const COleException& e) {
    LogPrintf("chat picture %d not shown: %s", number, e.what());
  }
  if (ole) ole->Release();
}

CString CChatRichEdit::GetLinkInfo(const char* linkText, int& sign) const {
  auto it = m_links.find(linkText ? linkText : "");
  if (it == m_links.end()) return "";
  sign = it->second.sign;
  return it->second.target;
}
