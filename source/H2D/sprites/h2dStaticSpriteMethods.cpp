// The static sprites' script methods. h2dStaticSprite3D's namespace does not link to
// h2dStaticSprite's, so both register the same four methods, sharing their bodies.
#include "H2D/sprites/h2dStaticSprite.h"

#include "console/consoleConstructor.h"

#include <cstdlib>

namespace
{
// The usage texts are shared so that both classes show scripts the same help.
constexpr const char* SetImageMapUsage =
   "(string imageMapName, [int frame]) - Sets imageMap/Frame.\n@param imageMapName The imagemap to display\n"
   "@param frame The frame of the imagemap to display\n@return Returns true on success.";
constexpr const char* SetFrameUsage =
   "(int frame) - Sets imageMap frame.\n@param frame The frame to display\n@return Returns true on success.";
constexpr const char* GetImageMapUsage =
   "() - Gets current imageMap name.\n@return (string imageMapName) The imagemap being displayed";
constexpr const char* GetFrameUsage =
   "() - Gets current imageMap Frame.\n@return (int frame) The frame currently being displayed";

// The script's own arguments start at argv[2]. Without a frame argument the sprite goes to frame
// 0, unlike a write to the imageMap field, which keeps the current frame.
bool setImageMap(h2dStaticSprite* sprite, S32 argc, const char** argv)
{
   return sprite->setImageMap(argv[2], argc > 3 ? std::atoi(argv[3]) : 0);
}

// Turns the null that stands for no valid image map into an empty string, so scripts get text
// either way.
const char* getImageMap(const h2dStaticSprite* sprite)
{
   const char* name = sprite->getImageMapName();
   return name ? name : "";
}
} // namespace

ConsoleMethod(h2dStaticSprite, setImageMap, bool, 3, 4, SetImageMapUsage)
{
   return setImageMap(object, argc, argv);
}

ConsoleMethod(h2dStaticSprite, setFrame, bool, 3, 3, SetFrameUsage)
{
   // As with the frame field, text that is not a number selects frame 0.
   return object->setFrame(std::atoi(argv[2]));
}

ConsoleMethod(h2dStaticSprite, getImageMap, const char*, 2, 2, GetImageMapUsage)
{
   return getImageMap(object);
}

ConsoleMethod(h2dStaticSprite, getFrame, S32, 2, 2, GetFrameUsage)
{
   // This is the stored frame; drawing clamps a copy of it to the image map and leaves the stored
   // one unchanged.
   return object->getFrame();
}

// The shared helper takes this object through its base class, so a change to the helper reaches
// both script classes. The setFrame and getFrame bodies are written out twice and have to be
// changed in both places.
ConsoleMethod(h2dStaticSprite3D, setImageMap, bool, 3, 4, SetImageMapUsage)
{
   return setImageMap(object, argc, argv);
}

ConsoleMethod(h2dStaticSprite3D, setFrame, bool, 3, 3, SetFrameUsage)
{
   return object->setFrame(std::atoi(argv[2]));
}

ConsoleMethod(h2dStaticSprite3D, getImageMap, const char*, 2, 2, GetImageMapUsage)
{
   return getImageMap(object);
}

ConsoleMethod(h2dStaticSprite3D, getFrame, S32, 2, 2, GetFrameUsage)
{
   return object->getFrame();
}
