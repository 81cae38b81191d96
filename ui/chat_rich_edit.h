// The read-only chat display: renders chat tag text (chat_tag_text.h) segment by segment with
// its character formats, face pictures as static OLE objects, and links whose targets it keeps
// by their text. The chat pane attaches it to its template's "RICHEDIT" control.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/chat_tag_text.h"
#include "platform/classlib/classlib.h"

struct ChatLinkInfo {
  CHARFORMATA format;
  char target[256];
  int sign;  // 1: open it with the hall's signature
};

class CChatRichEdit : public CRichEditCtrl {
 public:
  static constexpr int kDefaultMaxTagSize = 2000;
  static constexpr DWORD kPendingMs = 50;
  static constexpr size_t kOneInsertTexts = 4;  // a batch this long goes in as one stream

  CChatRichEdit() = default;
  ~CChatRichEdit() override = default;

  virtual void SetAutoUrlDetect(BOOL on) { SendMessage(EM_AUTOURLDETECT, on); }

  // The settings below apply to the texts appended after them: pending texts go in first.
  void SetMaxFontSize(int twips) {
    FlushPendingTexts();
    m_maxTagSize = twips;
  }
  void SetPicturePrefix(const char* path) {
    FlushPendingTexts();
    m_picturePrefix = path;
  }
  void SetLinksEnabled(BOOL enabled) {
    FlushPendingTexts();
    m_linksEnabled = enabled;
  }
  // The platform's own hosts (the PlatformHosts setting): a link asks for the signature only
  // when it points at one of them. None are known until they are set.
  void SetPlatformHosts(std::vector<std::string> hosts) {
    FlushPendingTexts();
    m_platformHosts = std::move(hosts);
  }
  void SetDefaultFont();

  // After the pending texts, if any.
  void AppendChatText(const char* text);
  // The texts one after another, as many AppendChatText calls would leave them, with the
  // drawing held and the scroll made once for them all.
  void AppendChatTexts(const std::vector<std::string>& texts);
  // A text for the display, in its turn after those still pending. While more messages wait in
  // the thread's queue it stays pending (at most kPendingMs after the oldest pending one), so
  // that a burst of lines goes in at once. True when texts are left pending: the caller then
  // flushes them (FlushPendingTexts) once its queue has drained.
  bool QueueChatText(const char* text);
  // The pending texts into the display now, in their order.
  void FlushPendingTexts();
  bool HasPendingTexts() const { return !m_pending.empty(); }

  // The target kept for that link text ("" when there is none; the flag is then untouched)
  // and its sign flag.
  CString GetLinkInfo(const char* linkText, int& sign) const;

 protected:
  struct SegmentFormat {
    CHARFORMATA format{};
    std::string target;  // of a link
    bool sign = false;
    std::optional<int> picture;
  };
  // What the segment's tag (or the control's default, for an untagged one) makes of its text.
  SegmentFormat FormatOf(const ChatSegment& segment);
  // The segment on its own: its picture, its text, then its format over the text.
  void RenderSegment(const ChatSegment& segment, const SegmentFormat& format);
  // The picture of that number at the end of the text; skipped (with a log line) when its
  // file is missing or unreadable or OLE fails.
  void InsertPicture(int number);
  void ScrollToEnd(int linesAdded);

  int m_maxTagSize = kDefaultMaxTagSize;
  CFont m_defaultFont;
  CString m_picturePrefix;
  int m_linksEnabled = 1;
  std::unordered_map<std::string, ChatLinkInfo> m_links;
  std::vector<std::string> m_platformHosts;
  std::vector<std::string> m_pending;  // queued texts not in the display yet, oldest first
  DWORD m_pendingSince = 0;            // the tick at which the oldest of them was queued
};
