// Chat tag text: plain text in which every "<" starts a segment, a segment that holds a ">"
// opening with a tag of key=value pairs that gives the complete character format of its text.
// This is the portable half of the chat display: cutting a text into segments and reading a
// tag into a format. The display (chat_rich_edit.h) renders what these give.
#pragma once

#include "platform/compat/wintypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ChatSegment {
  bool tagged = false;    // the segment opens with a tag: format its text from the tag
  std::string_view tag;   // "<...>", the first ">" included; empty for an untagged segment
  std::string_view text;  // what is shown (for an untagged segment all of it, any "<" included)
};

// What a tag says; every attribute it does not set has its default.
struct ChatTagFormat {
  static constexpr int kDefaultHeight = 180;  // twips
  static constexpr std::size_t kMaxFaceLength = 31;
  static constexpr std::size_t kMaxTargetLength = 255;

  int height = kDefaultHeight;
  COLORREF colour = 0;
  std::string face;    // the default face when the tag names none (kDefaultChatFace)
  std::string target;  // link target, empty for none
  bool underline = false;
  bool bold = false;
  bool italic = false;
  bool link = false;   // only while links are enabled
  bool sign = false;   // "p" among the effects: the link wants the hall's signature
  std::optional<int> picture;  // z=: picture number to insert in front of the text
};

extern const char* const kDefaultChatFace;  // "宋体"

// The segments in order; empty segments are left out.
std::vector<ChatSegment> SplitChatTagText(std::string_view text);

// Reads a tag ("<" through ">"). Sizes are bounded to [0, maxHeight]; the link effect is set
// only when linksEnabled.
ChatTagFormat ParseChatTag(std::string_view tag, int maxHeight, bool linksEnabled);
