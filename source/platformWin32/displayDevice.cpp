// What every display device shares: the base mode changes, the filtered mode list text and the
// driver text.
#include "platformWin32/displayDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/stringStack.h"
#include "gl/glEntryPoints.h"

namespace
{
// The clip-high preference removes modes beyond this size.
constexpr U32 ClipHighWidth = 1152;
constexpr U32 ClipHighHeight = 864;
// "w h bpp\t" with its terminator.
constexpr U32 ModeTextSize = 15;

template <typename Drop>
void removeFromEnd(Vector<Resolution>& list, Drop drop)
{
   for (S32 i = S32(list.size()) - 1; i >= 0; --i)
      if (drop(list[U32(i)]))
         list.erase(U32(i));
}

const char* glText(GLenum name)
{
   const char* text = reinterpret_cast<const char*>(glGetString(name));
   return text ? text : "";
}
} // namespace

bool DisplayDevice::refusesSize(U32, U32) const
{
   return false;
}

bool DisplayDevice::setResolution(U32 width, U32 height, U32 bpp)
{
   return setScreenMode(width, height, bpp, Video::isFullScreen(), false, true);
}

bool DisplayDevice::toggleFullScreen()
{
   Resolution mode = Video::getResolution();
   // Back in a window, the window takes the size it had (kept in the windowed preference), not
   // the full-screen mode's: a window the size of the screen would outgrow it with its frame.
   S32 width = 0, height = 0;
   if (Video::isFullScreen() &&
       std::sscanf(Con::getVariable("$pref::Video::windowedRes"), "%d %d", &width, &height) == 2 && width > 0 &&
       height > 0)
      mode = Resolution(U32(width), U32(height), mode.bpp);
   return setScreenMode(mode.w, mode.h, mode.bpp, !Video::isFullScreen(), false, true);
}

void DisplayDevice::filterResolutionList()
{
   if (Con::getBoolVariable("$pref::Video::clipHigh", false))
      removeFromEnd(mResolutionList,
                    [](const Resolution& mode) { return mode.w > ClipHighWidth || mode.h > ClipHighHeight; });
   if (Con::getBoolVariable("$pref::Video::only16", false))
      removeFromEnd(mResolutionList, [](const Resolution& mode) { return mode.bpp == 32; });
}

const char* DisplayDevice::getResolutionList()
{
   filterResolutionList();
   if (mResolutionList.empty())
      return nullptr;
   char* text = Con::getReturnBuffer(mResolutionList.size() * ModeTextSize);
   U32 length = 0;
   for (const Resolution& mode : mResolutionList)
   {
      // A mode too large for its slot is cut to it rather than spilling into the next.
      const S32 written = std::snprintf(text + length, ModeTextSize, "%d %d %d\t", S32(mode.w), S32(mode.h), S32(mode.bpp));
      length += std::min(U32(written), ModeTextSize - 1);
   }
   text[length - 1] = 0;
   return text;
}

const char* DisplayDevice::getDriverInfo()
{
   const char* vendor = glText(GL_VENDOR);
   const char* renderer = glText(GL_RENDERER);
   const char* version = glText(GL_VERSION);
   const char* extensions = glText(GL_EXTENSIONS);
   const U32 size = U32(std::strlen(vendor) + std::strlen(renderer) + std::strlen(version) + std::strlen(extensions)) + 4;
   char* text = Con::getReturnBuffer(size);
   std::snprintf(text, size, "%s\t%s\t%s\t%s", vendor, renderer, version, extensions);
   return text;
}
