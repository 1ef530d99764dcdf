// The palette of paletted bitmaps and its file form.
#include "dgl/gPalette.h"

#include "core/stream.h"

static_assert(sizeof(ColorI) == 4, "palette colours are read as 4 bytes each");

GPalette::GPalette() : paletteType(RGB)
{
   for (ColorI& color : colors)
      color.set(0, 0, 0, 0);
}

bool GPalette::read(Stream& stream)
{
   U32 unused;
   stream.read(&unused);
   stream.read(&paletteType);
   stream.read(sizeof(colors), colors);
   return stream.getStatus() == Stream::Ok;
}
