// The off-screen context the flat menu look draws a disabled item through: drawing happens in
// the target's coordinates on a memory bitmap that is copied to the target when the context
// goes. A printing context is drawn on directly.
#pragma once

#include "platform/classlib/classlib.h"

class CMenuMemDC : public CDC {
 public:
  CMenuMemDC(CDC* target, const CRect& rect);
  ~CMenuMemDC() override;

 private:
  CDC* m_target;
  CRect m_rect;
  CBitmap m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  bool m_memory = false;
};
