// The read-only chat display: renders chat tag text (chat_tag_text.h) segment by segment with
// its character formats, face pictures as static OLE objects, and links whose targets it keeps
// by their text. The chat pane attaches it to its template's "RICHEDIT" control.
#pragma once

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

  CChatRichEdit() = default;
  ~CChatRichEdit() override = default;

  virtual void SetAutoUrlDetect(BOOL on) { SendMessage(EM_AUTOURLDETECT, on); }

  void SetMaxFontSize(int twips) { m_maxTagSize = twips; }
  void SetPicturePrefix(const char* path) { m_picturePrefix = path; }
  void SetLinksEnabled(BOOL enabled) { m_linksEnabled = enabled; }
  // The platform's own hosts (the PlatformHosts setting): a link asks for the signature only
  // when it points at one of them. None are known until they are set.
  void SetPlatformHosts(std::vector<std::string> hosts) { m_platformHosts = std::move(hosts); }
  void SetDefaultFont();

  void AppendChatText(const char* text);

  // The target kept for that link text ("" when there is none; the flag is then untouched)
  // and its sign flag.
  CString GetLinkInfo(const char* linkText, int& sign) const;

 protected:
  void RenderSegment(const ChatSegment& segment);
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
};
