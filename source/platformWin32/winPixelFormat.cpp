// Filling a pixel-format request and picking the closest hardware format through the GL table's
// format description.
#include "platformWin32/winPixelFormat.h"

#include <cstring>

#include "gl/glEntryPoints.h"

namespace
{
// Formats beyond this index are not looked at.
constexpr S32 MostFormats = 256;

// The colour and depth rule: a best that matches leaves the choice to the next field; else a
// candidate that matches or has more bits is taken (1); else the next field decides (0).
S32 compareBits(U8 best, U8 candidate, U8 wanted)
{
   if (best == wanted)
      return 0;
   if (candidate == wanted || candidate > best)
      return 1;
   return 0;
}

bool candidateIsBetter(const PIXELFORMATDESCRIPTOR& best, const PIXELFORMATDESCRIPTOR& candidate,
                       const PIXELFORMATDESCRIPTOR& request)
{
   if (S32 decision = compareBits(best.cColorBits, candidate.cColorBits, request.cColorBits))
      return decision > 0;
   if (S32 decision = compareBits(best.cDepthBits, candidate.cDepthBits, request.cDepthBits))
      return decision > 0;
   if (best.cStencilBits == request.cStencilBits)
      return false;
   if (candidate.cStencilBits == request.cStencilBits)
      return true;
   return candidate.cStencilBits > best.cStencilBits && request.cStencilBits > 0;
}
} // namespace

void Platform::setupPixelFormat(PIXELFORMATDESCRIPTOR& request, S32 colorBits, S32 depthBits, S32 stencilBits,
                                bool stereo)
{
   std::memset(&request, 0, sizeof(request));
   request.nSize = sizeof(request);
   request.nVersion = 1;
   request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | (stereo ? DWORD(PFD_STEREO) : DWORD(0));
   request.iPixelType = PFD_TYPE_RGBA;
   request.cColorBits = U8(colorBits);
   request.cDepthBits = U8(depthBits);
   request.cStencilBits = U8(stencilBits);
}

S32 Platform::chooseBestPixelFormat(HDC dc, PIXELFORMATDESCRIPTOR& request)
{
   PIXELFORMATDESCRIPTOR format;
   S32 count = wglDescribePixelFormat(dc, 1, sizeof(format), &format);
   if (count > MostFormats)
      count = MostFormats;
   S32 bestIndex = 0;
   PIXELFORMATDESCRIPTOR best = {};
   for (S32 index = 1; index <= count; ++index)
   {
      if (!wglDescribePixelFormat(dc, index, sizeof(format), &format))
         continue;
      if ((format.dwFlags & PFD_GENERIC_FORMAT) || format.iPixelType != PFD_TYPE_RGBA ||
          (format.dwFlags & request.dwFlags) != request.dwFlags)
         continue;
      if (!bestIndex || candidateIsBetter(best, format, request))
      {
         best = format;
         bestIndex = index;
      }
   }
   if (bestIndex)
      request = best;
   return bestIndex;
}
