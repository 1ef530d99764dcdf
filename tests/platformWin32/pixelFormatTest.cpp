// The pixel-format choice over the layer's table of formats replaced by small fake tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/glEntryPoints.h"
#include "platformWin32/winPixelFormat.h"
#include "winapi/winGL.h"

namespace
{
// Builds small tables of pixel formats, hands them to WinGL and checks which one
// chooseBestPixelFormat picks and what it writes back into the request. Table entries come from
// the same setupPixelFormat as the requests, so they are double-buffered RGBA window formats
// unless a case changes a flag or the type. The choice reads formats through the GL table, which
// is why the fixture first points wglDescribePixelFormat at WinGL's function.
PIXELFORMATDESCRIPTOR format(U8 color, U8 depth, U8 stencil, DWORD extraFlags = 0, U8 pixelType = PFD_TYPE_RGBA)
{
   PIXELFORMATDESCRIPTOR descriptor;
   Platform::setupPixelFormat(descriptor, color, depth, stencil, false);
   descriptor.dwFlags |= extraFlags;
   descriptor.iPixelType = pixelType;
   return descriptor;
}

PIXELFORMATDESCRIPTOR singleBuffered(U8 color, U8 depth, U8 stencil)
{
   PIXELFORMATDESCRIPTOR descriptor = format(color, depth, stencil);
   descriptor.dwFlags &= ~DWORD(PFD_DOUBLEBUFFER);
   return descriptor;
}

struct ChoiceCase
{
   const char* what;
   std::vector<PIXELFORMATDESCRIPTOR> formats;
   S32 color, depth, stencil;
   // Pixel format numbers start at 1, so 0 is free to mean that no format will do.
   S32 chosen;
};

class PixelFormatChoice : public testing::Test
{
protected:
   void SetUp() override
   {
      // The table's description entry calls the layer's, as a bound table does.
      U32 count = 0;
      const WinSymbol* symbols = WinGL::systemLibrarySymbols(count);
      for (U32 i = 0; i < count; ++i)
         if (std::string(symbols[i].name) == "wglDescribePixelFormat")
            GLTable::setEntry(*GLTable::findEntry("wglDescribePixelFormat"), reinterpret_cast<PROC>(symbols[i].function));
   }
   void TearDown() override
   {
      WinGL::setFakePixelFormats(nullptr, 0);
      GLTable::resetToStubs();
   }
};

TEST_F(PixelFormatChoice, TheClosestHardwareFormatWins)
{
   // Unusable formats drop out before closeness counts: an exact software format loses to a 16 bit
   // hardware one, and alone it gives 0. A stencil of 4 bits beats none when 8 are asked for, but
   // with none asked the two formats tie and the first stays.
   const ChoiceCase cases[] = {
      {"exact first", {format(32, 24, 8), format(32, 16, 0)}, 32, 24, 8, 1},
      {"exact second", {format(32, 16, 0), format(32, 24, 8)}, 32, 24, 8, 2},
      {"software only", {format(32, 24, 8, PFD_GENERIC_FORMAT)}, 32, 24, 8, 0},
      {"software skipped", {format(32, 24, 8, PFD_GENERIC_FORMAT), format(16, 16, 0)}, 32, 24, 8, 2},
      {"colour-index skipped", {format(32, 24, 8, 0, 1), format(16, 16, 8)}, 16, 16, 8, 2},
      {"more colour bits", {format(16, 16, 0), format(24, 16, 0)}, 32, 24, 8, 2},
      {"deeper depth", {format(32, 16, 0), format(32, 24, 0)}, 32, 24, 8, 2},
      {"stencil when asked", {format(32, 24, 0), format(32, 24, 4)}, 32, 24, 8, 2},
      {"no stencil asked", {format(32, 24, 0), format(32, 24, 4)}, 32, 24, 0, 1},
      {"matching colour kept", {format(16, 16, 8), format(32, 24, 8)}, 16, 16, 8, 1},
      {"single-buffered skipped", {singleBuffered(32, 24, 8)}, 32, 24, 8, 0},
   };
   for (const ChoiceCase& c : cases)
   {
      WinGL::setFakePixelFormats(c.formats.data(), U32(c.formats.size()));
      PIXELFORMATDESCRIPTOR request;
      Platform::setupPixelFormat(request, c.color, c.depth, c.stencil, false);
      // A successful choice overwrites the request, so the copy keeps the original to prove that a
      // failed one leaves every byte alone.
      const PIXELFORMATDESCRIPTOR asked = request;
      const S32 chosen = Platform::chooseBestPixelFormat(nullptr, request);
      EXPECT_EQ(chosen, c.chosen) << c.what;
      if (chosen)
      {
         EXPECT_EQ(request.cColorBits, c.formats[chosen - 1].cColorBits) << c.what;
         EXPECT_EQ(request.cDepthBits, c.formats[chosen - 1].cDepthBits) << c.what;
      }
      else
         EXPECT_EQ(std::memcmp(&request, &asked, sizeof(request)), 0) << c.what;
   }
}

TEST(PixelFormatRequest, IsADoubleBufferedRGBAWindowFormat)
{
   PIXELFORMATDESCRIPTOR request;
   Platform::setupPixelFormat(request, 16, 24, 8, true);
   // 40 bytes is the size of a PIXELFORMATDESCRIPTOR. The final true passed above is what adds
   // PFD_STEREO to the flags.
   EXPECT_EQ(request.nSize, 40);
   EXPECT_EQ(request.nVersion, 1);
   EXPECT_EQ(request.dwFlags, DWORD(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_STEREO));
   EXPECT_EQ(request.iPixelType, PFD_TYPE_RGBA);
   EXPECT_EQ(request.cColorBits, 16);
   EXPECT_EQ(request.cDepthBits, 24);
   EXPECT_EQ(request.cStencilBits, 8);
   EXPECT_EQ(request.cAlphaBits, 0);
}
} // namespace
