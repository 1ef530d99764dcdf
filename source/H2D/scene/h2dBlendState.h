// The blend state a scene object draws with: whether blending is on, the two GL blend factors
// and the colour, and how GL is set to it.
#pragma once

#include "math/mColor.h"
#include "platform/types.h"

struct h2dBlendState
{
   bool enabled = true;
   U32 srcFactor = 0x0302; // source alpha
   U32 dstFactor = 0x0303; // one minus source alpha
   ColorF color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);

   // Sets GL to these factors and this colour, or to plain opaque drawing when blending is off.
   void apply() const;
   // The blend state for no object: blending off, opaque white.
   static void reset();
};
