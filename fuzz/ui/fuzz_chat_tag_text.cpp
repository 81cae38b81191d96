// Any bytes as chat tag text: cut into segments, every tag read, with links on and off.
#include <cstdint>
#include <string_view>

#include "ui/chat_tag_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const ChatSegment& segment : SplitChatTagText(text)) {
    if (!segment.tagged) continue;
    ChatTagFormat format = ParseChatTag(segment.tag, 1000, size % 2 == 0);
    if (format.face.size() > ChatTagFormat::kMaxFaceLength || format.target.size() > ChatTagFormat::kMaxTargetLength ||
        format.height < 0 || format.height > 1000)
      __builtin_trap();
  }
  return 0;
}
