// A run of chat segments for the display written as one rich text stream: a burst of lines then
// goes into the control in one insert instead of an insert and a format change per segment.
// Only what the stream carries exactly joins a run (see Takes); pictures and links are rendered
// one by one by the display.
#pragma once

#include <string>
#include <vector>

#include "platform/classlib/classlib.h"

class CChatRichRun {
 public:
  // False for a format the stream can't carry exactly: a link, effects beyond bold, italic and
  // underline, a size that is not a whole half point, a character set other than GB2312.
  static bool Takes(const CHARFORMATA& format);

  void Add(const CHARFORMATA& format, const std::string& text);
  bool Empty() const { return m_body.empty(); }
  // The run at the end of the control, the caret after it; the run is empty afterwards.
  void InsertInto(CRichEditCtrl& control);

 private:
  int FontIndex(const char* face);
  int ColourIndex(COLORREF colour);
  std::string Stream() const;

  std::vector<std::string> m_faces;
  std::vector<COLORREF> m_colours;
  std::string m_body;
};
