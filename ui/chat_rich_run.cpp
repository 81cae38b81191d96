/*
 * Builds one RTF stream from many formatted pieces of text and puts it into a rich edit control
 * with a single message. Add gathers the body and, as it goes, the tables of faces and colours
 * whose indexes the body names; Stream writes the tables in front of the body, and InsertInto
 * sends the result and empties the run. Add doesn't check the format, so callers ask Takes first.
 */
#include "ui/chat_rich_run.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kRunEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE;

void AppendEscaped(std::string& out, const std::string& text) {
  char hex[8];
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      // A line end as the control takes it from plain text: CR LF, a lone CR or a lone LF.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // The blank ends the control word and is not shown; without it a following letter would be
      // read as part of the word.
      out += "\\par ";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c < 0x20 || c >= 0x80) {
      // Bytes of the code page (double-byte characters among them), read back through it.
      std::snprintf(hex, sizeof hex, "\\'%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
}

}  // namespace

bool CChatRichRun::Takes(const CHARFORMATA& format) {
  // yHeight is in twips and the stream counts half points, 10 twips each: 240 becomes \fs24, while
  // 245 would lose its remainder. A ";" in the face would end its font table entry early.
  return (format.dwEffects & CFE_LINK) == 0 && format.yHeight >= 0 && format.yHeight % 10 == 0 &&
         format.bCharSet == GB2312_CHARSET && std::strchr(format.szFaceName, ';') == nullptr &&
         std::strpbrk(format.szFaceName, "\\{}") == nullptr;
}

int CChatRichRun::FontIndex(const char* face) {
  for (size_t i = 0; i < m_faces.size(); ++i)
    if (m_faces[i] == face) return static_cast<int>(i);
  m_faces.emplace_back(face);
  return static_cast<int>(m_faces.size() - 1);
}

int CChatRichRun::ColourIndex(COLORREF colour) {
  for (size_t i = 0; i < m_colours.size(); ++i)
    if (m_colours[i] == colour) return static_cast<int>(i) + 1;  // entry 0 is the automatic colour
  m_colours.push_back(colour);
  return static_cast<int>(m_colours.size());
}

void CChatRichRun::Add(const CHARFORMATA& format, const std::string& text) {
  if (text.empty()) return;
  char words[96];
  // \plain drops the effects of the piece before, so only those named here apply; the blank ends
  // the last control word.
  std::snprintf(words, sizeof words, "\\plain\\f%d\\fs%ld\\cf%d%s%s%s ", FontIndex(format.szFaceName),
                static_cast<long>(format.yHeight / 10), ColourIndex(format.crTextColor),
                (format.dwEffects & CFE_BOLD) ? "\\b" : "", (format.dwEffects & CFE_ITALIC) ? "\\i" : "",
                (format.dwEffects & CFE_UNDERLINE) ? "\\ul" : "");
  m_body += words;
  AppendEscaped(m_body, text);
}

std::string CChatRichRun::Stream() const {
  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl";
  char words[64];
  for (size_t i = 0; i < m_faces.size(); ++i) {
    std::snprintf(words, sizeof words, "{\\f%u\\fnil\\fcharset134 ", static_cast<unsigned>(i));
    out += words;
    AppendEscaped(out, m_faces[i]);
    out += ";}";
  }
  // The lone ";" is the empty entry 0, so the first gathered colour is \cf1.
  out += "}{\\colortbl;";
  for (COLORREF colour : m_colours) {
    std::snprintf(words, sizeof words, "\\red%u\\green%u\\blue%u;", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    out += words;
  }
  out += "}";
  out += m_body;
  out += "}";
  return out;
}

void CChatRichRun::InsertInto(CRichEditCtrl& control) {
  if (m_body.empty()) return;
  const std::string stream = Stream();
  control.SetSel(-1, -1);
  // The stream's character words don't name the link effect: the text must not take it on
  // from a link in front of it.
  CHARFORMATA noLink{};
  noLink.cbSize = sizeof noLink;
  noLink.dwMask = CFM_LINK;
  control.SetSelectionCharFormat(noLink);
  SETTEXTEX how{ST_SELECTION, CP_ACP};
  control.SendMessage(EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(stream.c_str()));
  control.HideSelection(TRUE, FALSE);
  // The tables go with the body: the next run numbers its faces and colours from the start again.
  m_faces.clear();
  m_colours.clear();
  m_body.clear();
}
