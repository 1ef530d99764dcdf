// The image map's script methods and recompileAllImageMaps.
#include "H2D/images/h2dImageMapDatablock.h"

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "sim/simSet.h"

#include <cstdlib>

namespace
{
// "%d %d" in a console return buffer.
const char* formatPair(U32 first, U32 second)
{
   // Two signed 32-bit numbers take at most 11 characters each; with the space and the terminator
   // that is 24, so 32 bytes hold every pair.
   char* text = Con::getReturnBuffer(32);
   strFormat(text, 32, "%d %d", S32(first), S32(second));
   return text;
}

// True when the index names one of count items; otherwise prints the range message.
bool checkIndex(const char* argument, U32 count, const char* message, S32& index)
{
   // Text that is not a number reads as 0, so "abc" names the first item and passes when there is
   // one.
   index = std::atoi(argument);
   if (index >= 0 && U32(index) < count)
      return true;
   // The message is used as the format and must hold exactly one %d, the highest index: with 4
   // items, index 4 is refused and 3 is printed.
   Con::warnf(message, S32(count) - 1);
   return false;
}

constexpr const char* FrameRangeMessage =
   "h2dImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to %d";
} // namespace

ConsoleMethod(h2dImageMapDatablock, compile, bool, 2, 2, "() - Compiles the image map.")
{
   return object->compile();
}

// Names match in any letter case. The mode goes to the current pages only, and an unknown name
// changes nothing but prints a warning.
ConsoleMethod(h2dImageMapDatablock, setFilterMode, void, 3, 3, "(mode) - Sets the filter mode (NONE or SMOOTH).")
{
   if (strCompareNoCase(argv[2], "NONE") == 0)
      object->applyFilterMode(h2dImageMapDatablock::NONE);
   else if (strCompareNoCase(argv[2], "SMOOTH") == 0)
      object->applyFilterMode(h2dImageMapDatablock::SMOOTH);
   else
      Con::warnf("h2dImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (%s)", argv[2]);
}

ConsoleMethod(h2dImageMapDatablock, getFilterMode, const char*, 2, 2, "() - Gets the filter mode.")
{
   // This reads the filterMode field, which setFilterMode leaves alone, so after a switch to NONE
   // it can still answer SMOOTH.
   return h2dImageMapDatablock::getFilterModeName(object->getFilterMode());
}

ConsoleMethod(h2dImageMapDatablock, getForce16Bit, bool, 2, 2, "() - Gets whether 16-bit textures are forced.")
{
   return object->getForce16Bit();
}

ConsoleMethod(h2dImageMapDatablock, getImageMapMode, const char*, 2, 2, "() - Gets the image-map mode.")
{
   return h2dImageMapDatablock::getImageModeName(object->getImageMode());
}

ConsoleMethod(h2dImageMapDatablock, getSrcBitmapName, const char*, 2, 2, "() - Gets the source bitmap's name.")
{
   return object->getImageName();
}

ConsoleMethod(h2dImageMapDatablock, getSrcBitmapSize, const char*, 2, 2, "() - Gets the source bitmap's size.")
{
   return formatPair(object->getSourceWidth(), object->getSourceHeight());
}

ConsoleMethod(h2dImageMapDatablock, getFrameCount, S32, 2, 2, "() - Gets the frame count.")
{
   return S32(object->getFrameCount());
}

ConsoleMethod(h2dImageMapDatablock, getFrameSize, const char*, 3, 3, "(frame) - Gets a frame's size.")
{
   S32 frame = 0;
   // A refused index gives an empty string, which a script can tell from any real size.
   if (!checkIndex(argv[2], object->getFrameCount(), FrameRangeMessage, frame))
      return "";
   const h2dOutputFrame& info = object->getFrameInfo(U32(frame));
   return formatPair(U32(info.srcWidth), U32(info.srcHeight));
}

ConsoleMethod(h2dImageMapDatablock, getFrameTexturePage, S32, 3, 3, "(frame) - Gets a frame's texture page.")
{
   S32 frame = 0;
   // A refused index answers 0, which is also the first page's number, so only the warning tells
   // the two apart.
   if (!checkIndex(argv[2], object->getFrameCount(), FrameRangeMessage, frame))
      return 0;
   return S32(object->getFrameInfo(U32(frame)).page);
}

ConsoleMethod(h2dImageMapDatablock, getTexturePageCount, S32, 2, 2, "() - Gets the texture page count.")
{
   return S32(object->getTexturePageCount());
}

ConsoleMethod(h2dImageMapDatablock, getTexturePageSize, const char*, 3, 3, "(page) - Gets a texture page's size.")
{
   S32 page = 0;
   // The page count is the bound here, not the frame count: several frames can share one page.
   if (!checkIndex(argv[2], object->getTexturePageCount(),
                   "h2dImageMapDatablock::getImageMapTextureSize() - Invalid Texture Page; Allowed range is 0 to %d",
                   page))
      return "";
   const h2dTexturePage& record = object->getTexturePage(U32(page));
   return formatPair(record.width, record.height);
}

ConsoleMethod(h2dImageMapDatablock, getTexturePageFrameCount, S32, 3, 3,
              "(page) - Gets the number of frames on a texture page.")
{
   S32 page = 0;
   if (!checkIndex(argv[2], object->getTexturePageCount(),
                   "h2dImageMapDatablock::getTexturePageFrameCount() - Invalid Texture Page; Allowed range is 0 to %d",
                   page))
      return 0;
   // The cast cannot wrap, since checkIndex has already refused negative numbers.
   return S32(object->getTexturePage(U32(page)).frameCount);
}

ConsoleFunction(recompileAllImageMaps, void, 1, 1, "() - Recompiles every image map.")
{
   // The set can hold other kinds of datablock, which the cast passes over. The result of
   // compile() is not looked at, so an image map that fails does not keep the later ones from
   // being compiled.
   SimSet& set = h2dBaseDatablock::getDatablockSet();
   for (U32 i = 0; i < set.size(); i++)
      if (h2dImageMapDatablock* imageMap = dynamic_cast<h2dImageMapDatablock*>(set.at(i)))
         imageMap->compile();
}
