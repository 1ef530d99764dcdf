// The scene window's debug banner: a translucent strip over the top of the window with the
// scene's object count and time, the camera, and the last tick's bin, collision, drawing and
// particle statistics; with the script method that sets its font and colours.
#include "H2D/base/h2dUtility.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "gl/glEntryPoints.h"
#include "platform/platformString.h"

namespace
{
// Draws rows of scene statistics on a tinted strip and reads the script arguments that style it.
// The script method turns its arguments into two colours and passes them with the font to
// setDebugBanner, which stores them in the window for renderDebugBanner to use at each draw.
// Drawing needs an attached graph, because the figures are read from it without a test. If no font
// was set, or none could be made, drawing tries the default one first.
constexpr U32 BannerLines = 10;
constexpr U32 LineLength = 256;

ColorI colourOf(const F32 rgba[4])
{
   // Clamping comes first because a value such as 1.2 would not fit in a byte once scaled. Adding
   // 0.5 rounds to nearest: 0.5 becomes 128.
   return ColorI(U8(mClampF(rgba[0], 0, 1) * 255.0f + 0.5f), U8(mClampF(rgba[1], 0, 1) * 255.0f + 0.5f),
                 U8(mClampF(rgba[2], 0, 1) * 255.0f + 0.5f), U8(mClampF(rgba[3], 0, 1) * 255.0f + 0.5f));
}
} // namespace

void h2dSceneWindow::setDebugFont(const char* fontName, U32 fontSize)
{
   const char* cache = Con::getVariable("$GUI::fontCacheDirectory");
   mDebugFont = GFont::create(fontName, fontSize, cache, 0);
   // The default font can fail as well, which leaves the font null; getDebugFont then answers null
   // and users must test for it.
   if (mDebugFont.isNull())
   {
      Con::warnf("h2dSceneWindow::setDebugFont() - Invalid font selected! '%s' (%d). (Using default)", fontName,
                 S32(fontSize));
      mDebugFont = GFont::create(DefaultDebugFont, DefaultDebugFontSize, cache, 0);
   }
}

GFont* h2dSceneWindow::getDebugFont() const
{
   return mDebugFont.isNull() ? nullptr : static_cast<GFont*>(mDebugFont.getInstance());
}

void h2dSceneWindow::setDebugBanner(const char* fontName, U32 fontSize, const F32 textColour[4],
                                    const F32 bannerColour[4])
{
   setDebugFont(fontName, fontSize);
   // The colours are copied, four numbers each, so the caller's arrays need not outlive the call.
   std::copy(textColour, textColour + 4, mDebugTextColour);
   std::copy(bannerColour, bannerColour + 4, mDebugBannerColour);
}

void h2dSceneWindow::renderDebugBanner(const RectI& updateRect)
{
   // The default font is made when the banner is first shown, so that windows never showing it
   // need no fonts.
   if (mDebugFont.isNull())
      setDebugFont(DefaultDebugFont, DefaultDebugFontSize);
   GFont* font = getDebugFont();
   // Without even the default font nothing is drawn, and the next draw tries to make it again.
   if (!font)
      return;
   const S32 lineHeight = S32(font->getHeight());
   // Blending must be on for the banner colour's alpha to let the scene show through.
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // Ten line heights plus 8 pixels of margin above and below: a line height of 12 gives a strip
   // 136 high.
   dgl::drawRectFill(RectI(updateRect.point, Point2I(updateRect.extent.x, S32(BannerLines) * lineHeight + 16)),
                     colourOf(mDebugBannerColour));

   const h2dDebugStats& last = mSceneGraph->getLastStats();
   // This is the stored area, before zoom and view limits, so the positions and edges printed can
   // differ from what the window shows.
   const F32* area = mCurrentCamera.area;
   char lines[8][LineLength];
   strFormat(lines[0], LineLength, "TotalObj : %7.1d /", mSceneGraph->getSceneObjectCount());
   strFormat(lines[1], LineLength, "SceneTime: %7.1f / ActualFPS: %7.1f", mSceneGraph->getSceneTime(),
             Con::getFloatVariable("fps::real"));
   strFormat(lines[2], LineLength,
             "X-Pos    : %7.1f / Y-Pos    : %7.1f / X-Width  : %7.1f  / Y-Height : %7.1f / Zoom    : %7.1f /",
             area[0] + area[2] * 0.5f, area[1] + area[3] * 0.5f, area[2], area[3], mCurrentCamera.zoom);
   strFormat(lines[3], LineLength, "X-Min    : %7.1f / Y-Min    : %7.1f / X-Max    : %7.1f  / Y-Max    : %7.1f /",
             area[0], area[1], area[0] + area[2], area[1] + area[3]);
   strFormat(lines[4], LineLength,
             "BinReloc : %7.1d / MaxReloc : %7.1d / BinCollis: %7.1d  / MaxCollis: %7.1d / BinSearch: %7.1d",
             last.objectBinRelocations, mSceneGraph->getMaxBinRelocations(), last.objectBinCollisions,
             mSceneGraph->getMaxBinCollisions(), last.objectBinSearches);
   strFormat(lines[5], LineLength, "PotCol   : %7.1d / ActCol   : %7.1d / ColHit   : %7.1f%% / Contacts : %7.1d /",
             last.objectsPotentialCollisions, last.objectsActualCollisions, last.objectsHitPercCollisions,
             last.objectsContacts);
   strFormat(lines[6], LineLength, "PotRender: %7.1d / ActRender: %7.1d / RenderHit: %7.1f%% / SortedObj: %7.1d /",
             last.objectsPotentialRender, last.objectsActualRender, last.objectsHitPercRender,
             last.objectsLayerSorted);
   strFormat(lines[7], LineLength, "ParFree  : %7.1d / ParUsed  : %7.1d /", last.particlesFree, last.particlesUsed);

   dgl::setBitmapModulation(ColorF(mDebugTextColour[0], mDebugTextColour[1], mDebugTextColour[2],
                                   mDebugTextColour[3]));
   // Rows 0 and 1 of the strip stay empty; the eight texts fill rows 2 to 9, hence the shift by 2.
   // A ninth text needs a larger array and a new upper bound here, and BannerLines must grow with
   // it.
   for (U32 k = 2; k <= 9; k++)
      dgl::drawText(font, Point2I(updateRect.point.x + 8, updateRect.point.y + 8 + S32(k) * lineHeight),
                    lines[k - 2]);
   // The text colour is shared drawing state; left set, it would tint bitmaps drawn later.
   dgl::clearBitmapModulation();
}

namespace
{
// A colour of three or four numbers, as one list or separate arguments; alpha 1 when three.
// Answers how many arguments it took, 0 when there were too few numbers.
S32 readColour(S32 argCount, const char** args, F32 colour[4])
{
   // Alpha is filled in first, so a colour of three numbers comes out opaque and a fourth number
   // simply overwrites it.
   colour[3] = 1.0f;
   U32 count = 0;
   // A second element in the first argument marks the list form: "1 0 0" is one argument holding a
   // whole colour. A single number there means that the parts come as separate arguments.
   if (argCount >= 1 && h2dFirstElement(args[0])[0] && h2dNextElement(h2dFirstElement(args[0]))[0])
   {
      for (const char* e = h2dFirstElement(args[0]); *e && count < 4; e = h2dNextElement(e))
         colour[count++] = strToFloat(e);
      // A list uses up one argument however many numbers it holds; those past the fourth are
      // ignored.
      return count >= 3 ? 1 : 0;
   }
   // Separate numbers: three each when three or six are left, else four for the text colour.
   const S32 wanted = (argCount == 3 || argCount == 6) ? 3 : (argCount < 4 ? argCount : 4);
   // With seven arguments left the text colour takes four and the banner the other three; with
   // six, each takes three. The count wanted never exceeds the arguments left, so the reading
   // stays inside the array.
   while (S32(count) < wanted)
   {
      colour[count] = strToFloat(args[count]);
      count++;
   }
   return count >= 3 ? S32(count) : 0;
}
} // namespace

ConsoleMethod(h2dSceneWindow, setDebugBanner, void, 4, 12,
              "(font, size [, textColour [, bannerColour]]) The debug banner's font and colours (r g b [a]).")
{
   // These defaults go to the window even when the script gives no colours, replacing the ones it
   // had.
   F32 text[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   F32 banner[4] = {0.5f, 0.5f, 0.5f, 0.2f};
   // The font and size are arguments 2 and 3, so colours start at 4; the limit of 12 leaves room
   // for two colours of four separate numbers.
   S32 next = 4;
   if (argc > next)
   {
      const S32 taken = readColour(argc - next, argv + next, text);
      // Returning here, before setDebugBanner is called, leaves the window's font and both colours
      // as they were.
      if (taken == 0)
      {
         Con::warnf("h2dSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least "
                    "three elements! (%s)",
                    argv[next]);
         return;
      }
      // The banner colour starts after however many arguments the text colour used: one for a
      // list, three or four for separate numbers.
      next += taken;
   }
   if (argc > next)
   {
      if (readColour(argc - next, argv + next, banner) == 0)
      {
         Con::warnf("h2dSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at least "
                    "three elements! (%s)",
                    argv[next]);
         return;
      }
   }
   object->setDebugBanner(argv[2], U32(strToInt(argv[3])), text, banner);
}
