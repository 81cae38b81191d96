/*
 * Walks the received bytes item by item with an offset, feeding checked pieces to the reassembly
 * and each finished message to the callback. The passed bytes are erased once at the end, so a
 * partial item waits for the next call.
 */
#include "standins/server/item_reader.h"

#include "netlib/core/wire_format.h"

#include <algorithm>

bool TakeClientItems(std::vector<BYTE>& in, CRequestAssembly& requests, const PieceOrigin& origin,
                     const ItemReaderEvents& events) {
  size_t offset = 0;
  bool followed = true, reading = true;
  while (reading) {
    size_t itemSize = 0;
    ItemLength length = CheckItemLength(in.data() + offset, in.size() - offset, kMaxPieceLimit, itemSize);
    if (length == ItemLength::kNeedMore || (length == ItemLength::kInRange && in.size() - offset < itemSize)) break;
    if (length != ItemLength::kInRange) {
      events.bad("item-length");
      followed = false;
      break;
    }
    const BYTE* item = in.data() + offset;
    // Moving on before the check lets a bad item be dropped while the next one is still found.
    offset += itemSize;
    PieceHeader header;
    PieceVerdict verdict = CheckItem(item, itemSize, ItemCheck{}, &header);
    if (verdict != PieceVerdict::kGood || header.kind != PIECE_MESSAGE) {
      events.bad(verdict == PieceVerdict::kGood ? std::string("kind") : std::to_string(static_cast<int>(verdict)));
      continue;
    }
    PieceStep step = requests.Take(item, header, origin);
    if (step == PieceStep::kTooLarge) {
      events.bad("too-large id=" + std::to_string(header.requestId));
    } else if (step == PieceStep::kComplete) {
      reading = events.message(requests.Buffer());
      // The callback gets a reference to this buffer, so the reset has to come after it.
      requests.Reset();
    }
  }
  in.erase(in.begin(), in.begin() + static_cast<long>(std::min(offset, in.size())));
  return followed;
}
