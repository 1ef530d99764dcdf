// GPalette: the 256 colours of a paletted bitmap.
#pragma once

#include "math/mColor.h"
#include "platform/types.h"

class Stream;

class GPalette
{
public:
   enum PaletteType : U32
   {
      RGB = 0, // the fourth byte of each colour is not used
      RGBA = 1,
   };

   GPalette();
   virtual ~GPalette() {}

   // U32 (not used), U32 palette type, then 256 colours of R, G, B, A bytes; true when the
   // stream is still good.
   bool read(Stream& stream);

   U32 getPaletteType() const { return paletteType; }
   void setPaletteType(U32 type) { paletteType = type; }
   const ColorI* getColors() const { return colors; }
   ColorI* getColors() { return colors; }

   U32 paletteType;
   ColorI colors[256];
};
