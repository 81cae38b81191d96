/*
 * Splits chat text into pieces, a new one at each "<", and reads the keys inside a tag into a
 * format. SplitChatTagText separates a piece's tag from the text it applies to; ParseChatTag then
 * takes such a tag, and a missing key leaves its field at the default. Malformed input raises no
 * error: numbers saturate and long strings are cut.
 */
#include "ui/chat_tag_text.h"

#include <climits>

const char* const kDefaultChatFace = "宋体";

namespace {

// The value of a key, from behind its "=" up to the first "," (or the end of the tag). A key
// counts only where its first occurrence follows "<", "," or a blank.
std::optional<std::string_view> FindKey(std::string_view body, std::string_view key) {
  // Only the first occurrence is looked at: in "<f=as=,s=200" the "s=" behind the "a" is found,
  // and the size counts as missing.
  size_t at = body.find(key);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  char before = body[at - 1];
  if (before != '<' && before != ',' && before != ' ') return std::nullopt;
  return body.substr(at + key.size());
}

std::string_view UpToComma(std::string_view value) { return value.substr(0, value.find(',')); }

// atoi's reading (blanks, a sign, digits), saturating instead of overflowing.
int ReadInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The cap is one above INT_MAX so that a negative number can still reach INT_MIN; a positive
    // one is cut to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

// At most limit bytes, without cutting a double-byte character in two.
std::string TruncateText(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  size_t end = 0;
  while (end < limit) {
    bool lead = static_cast<unsigned char>(text[end]) >= 0x81 && static_cast<unsigned char>(text[end]) <= 0xFE;
    size_t step = lead && end + 1 < text.size() ? 2 : 1;
    // With a limit of 5, a text of three double-byte characters stops at 4 bytes.
    if (end + step > limit) break;
    end += step;
  }
  return std::string(text.substr(0, end));
}

}  // namespace

std::vector<ChatSegment> SplitChatTagText(std::string_view text) {
  std::vector<ChatSegment> segments;
  size_t start = 0;
  while (start < text.size()) {
    // The search starts one behind the piece's own "<", so a piece has at least one byte and the
    // loop moves on each time.
    size_t next = text.find('<', start + 1);
    std::string_view piece = text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    start = next == std::string_view::npos ? text.size() : next;
    ChatSegment segment;
    size_t close = piece.find('>');
    // Without a ">" before the next "<" the piece is plain text, its "<" included: "a<b<c=255>d"
    // gives "a", "<b" and a tagged "d".
    if (piece[0] == '<' && close != std::string_view::npos) {
      segment.tagged = true;
      segment.tag = piece.substr(0, close + 1);
      segment.text = piece.substr(close + 1);
    } else {
      segment.text = piece;
    }
    segments.push_back(segment);
  }
  return segments;
}

ChatTagFormat ParseChatTag(std::string_view tag, int maxHeight, bool linksEnabled) {
  // The keys are looked for before the ">" only: the tag ends at its first ">".
  std::string_view body = tag.substr(0, tag.find('>'));
  ChatTagFormat format;
  format.face = kDefaultChatFace;
  if (auto value = FindKey(body, "s=")) {
    int height = ReadInt(*value);
    if (maxHeight < 0) maxHeight = 0;
    format.height = height < 0 ? 0 : (height > maxHeight ? maxHeight : height);
  }
  // The number is a COLORREF, red in the low byte: 255 is pure red.
  if (auto value = FindKey(body, "c=")) format.colour = static_cast<COLORREF>(ReadInt(*value));
  if (auto value = FindKey(body, "f=")) format.face = TruncateText(UpToComma(*value), ChatTagFormat::kMaxFaceLength);
  if (auto value = FindKey(body, "l=")) {
    format.target = TruncateText(UpToComma(*value), ChatTagFormat::kMaxTargetLength);
  }
  if (auto value = FindKey(body, "e=")) {
    for (char letter : UpToComma(*value)) {
      switch (letter) {
        case 'u': format.underline = true; break;
        case 'b': format.bold = true; break;
        case 'i': format.italic = true; break;
        case 'l': format.link = linksEnabled; break;
        case 'p': format.sign = true; break;
        default: break;
      }
    }
  }
  // At most three characters are read: "1234" gives picture 123, and a value without digits gives
  // picture 0, not none.
  if (auto value = FindKey(body, "z=")) format.picture = ReadInt(value->substr(0, 3));
  return format;
}
