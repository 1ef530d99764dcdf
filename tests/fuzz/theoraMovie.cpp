// Fuzz target: the movie player's header parse over any bytes, then the frame converter over a
// picture and planes whose sizes the input chooses.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../support/textureStart.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "video/theoraTexture.h"

#include "fuzzSupport.h"

namespace
{
using FuzzSupport::check;

void parseMovie(const uint8_t* data, size_t size)
{
   // The player takes the stream and deletes it when it closes; the bytes stay the caller's.
   std::vector<uint8_t> bytes(data, data + size);
   TheoraTexture player;
   if (!player.setStream(new MemStream(U32(bytes.size()), bytes.data(), true, false), "fuzz.ogv", false))
   {
      check(!player.isInitialised());
      return;
   }
   check(player.isInitialised() && !player.isPlaying());
   const GBitmap* bitmap = player.getFrontFrame()->texture.getBitmap();
   check(bitmap && bitmap->getWidth() == player.getWidth() && bitmap->getHeight() == player.getHeight());
}

// The first bytes give the planes' and the picture's sizes; the converter must refuse any
// picture that leaves the planes and fill exactly the pixels of one that fits.
void convertPicture(const uint8_t* data, size_t size)
{
   if (size < 8)
      return;
   const S32 lumaWidth = 1 + data[0] % 64;
   const S32 lumaHeight = 1 + data[1] % 64;
   const S32 chromaWidth = 1 + data[2] % 33;
   const S32 chromaHeight = 1 + data[3] % 33;
   const TheoraPicture picture{U32(data[4] % 40), U32(data[5] % 40), U32(data[6] % 70), U32(data[7] % 70)};
   std::vector<U8> y(size_t(lumaWidth) * lumaHeight), u(size_t(chromaWidth) * chromaHeight), v(u.size());
   for (size_t i = 0; i < y.size(); ++i)
      y[i] = data[(8 + i) % size];
   for (size_t i = 0; i < u.size(); ++i)
   {
      u[i] = data[(3 + i) % size];
      v[i] = data[(5 + i) % size];
   }
   const TheoraYuvPlanes planes{lumaWidth, lumaHeight, lumaWidth, chromaWidth, chromaHeight, chromaWidth,
                                y.data(),  u.data(),    v.data()};
   static const TheoraYuvTables tables;
   std::vector<U8> rgba(size_t(picture.width) * picture.height * 4);
   const bool converted = convertTheoraYuvToRgba(tables, planes, picture, rgba.data());
   check(converted == theoraPictureFits(planes, picture));
   if (converted)
      for (size_t i = 3; i < rgba.size(); i += 4)
         check(rgba[i] == 255);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool started = (FuzzSupport::startConsole(), TextureStart::startWithoutWindow(), true);
   (void)started;
   if (size > (1u << 20))
      return 0;
   parseMovie(data, size);
   convertPicture(data, size);
   return 0;
}
