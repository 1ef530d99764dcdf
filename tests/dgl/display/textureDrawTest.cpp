// Textures and 2D drawing on Mesa under a virtual X server: padding seen in the uploaded texels,
// rectangles, blits with flips and rotation, the viewport, and the texture events of a flush with
// the listeners it tells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dgl/display/glWindowTest.h"
#include "dgl/gPalette.h"
#include "dgl/textureHandle.h"
#include "gl/glExtensions.h"

namespace
{
// These tests upload small bitmaps through TextureHandle and check the result in two ways: texels
// and sizes read back from GL, and window pixels read after a dgl draw call. The fixture adds a
// four-colour bitmap to GLWindowTest, so that a flip, turn or lost upload shows up as a wrong
// colour at a known pixel. Bitmaps are created with new and handed to a handle, and no test
// deletes one afterwards. Later tests drive TextureManager itself through kill, resurrect, flush
// and deferred upload. Listeners there receive a raw pointer to a local of the test, so they are
// unregistered before that local goes out of scope.
class TextureDraw : public GLWindowTest
{
protected:
   // A 64 x 64 RGBA bitmap of four 32 x 32 quadrants: red, green (top), blue, white (bottom).
   static GBitmap* quadrants()
   {
      GBitmap* bitmap = new GBitmap(64, 64, false, RGBA);
      for (S32 y = 0; y < 64; y++)
         for (S32 x = 0; x < 64; x++)
         {
            static const U8 colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            // The two comparisons form a row-major index: (40, 10) gives 0 * 2 + 1 = 1, green, and
            // (10, 40) gives 1 * 2 + 0 = 2, blue.
            const U8* c = colors[(y >= 32) * 2 + (x >= 32)];
            U8* p = bitmap->getAddress(x, y);
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
         }
      return bitmap;
   }

};

// Packed as 0xRRGGBB without alpha, the form in which pixel() results are compared.
constexpr U32 Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF, Black = 0;
} // namespace

TEST_F(TextureDraw, ABitmapIsPaddedToPowersOfTwoRepeatingItsEdges)
{
   // Where GL takes only powers of two the texture is padded; where it takes any size (Mesa
   // does) the bitmap goes up as it is.
   const struct
   {
      bool anySize;
      U32 width;
      // The case that sets the flag to true comes last, so a completed loop leaves the global
      // extension state as the assertion below found it.
      U32 height;
   } cases[] = {{false, 512, 256}, {true, 300, 200}};
   // The loop overwrites this flag, so real driver support has to be established first; the 300 x
   // 200 upload depends on it.
   ASSERT_TRUE(gGLExtensionState.textureNonPowerOfTwo) << "the GL driver takes only powers of two";
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.anySize ? "any size" : "powers of two");
      gGLExtensionState.textureNonPowerOfTwo = c.anySize;
      GBitmap* bitmap = new GBitmap(300, 200, false, RGB);
      for (U32 y = 0; y < 200; y++)
         for (U32 x = 0; x < 300; x++)
         {
            U8* p = bitmap->getAddress(x, y);
            // The channels wrap at 256: at x = 299, y = 199 they hold 43, 199 and 242. The
            // expected values further down use the same casts and so wrap alike.
            p[0] = U8(x), p[1] = U8(y), p[2] = U8(x + y);
         }
      TextureHandle handle(nullptr, bitmap, TextureKindPlain);
      ASSERT_NE(handle.getGLName(), 0u);
      EXPECT_EQ(handle.getEntry()->texWidth, c.width);
      EXPECT_EQ(handle.getEntry()->texHeight, c.height);
      EXPECT_EQ(handle.getEntry()->bitmapWidth, 300u);
      // A plain texture gives up its bitmap once uploaded, which is why the comparison below
      // recomputes the pattern instead of reading the bitmap.
      EXPECT_EQ(handle.getBitmap(), nullptr);

      glBindTexture(GL_TEXTURE_2D, handle.getGLName());
      GLint width = 0, height = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
      // The size reported by GL must match before the read: glGetTexImage writes the whole level,
      // and the buffer is sized from the expected width and height.
      ASSERT_EQ(width, GLint(c.width));
      ASSERT_EQ(height, GLint(c.height));
      std::vector<U8> texels(size_t(c.width) * c.height * 3);
      // Rows have to arrive without gaps, because the buffer size and the offsets in the lambda
      // below assume exactly width * 3 bytes per row.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
      auto at = [&](U32 x, U32 y) { return texels.data() + (y * c.width + x) * 3; };
      // Counting gives one failure message instead of one for each of up to 512 * 256 texels.
      U32 mismatches = 0;
      for (U32 y = 0; y < c.height; y++)
         for (U32 x = 0; x < c.width; x++)
         {
            // Texels beyond the bitmap must repeat its last column or row. Texel (511, 10) is
            // compared with the colour of (299, 10), which is 43, 10, 53.
            const U32 sx = std::min(x, 299u), sy = std::min(y, 199u);
            const U8 expected[3] = {U8(sx), U8(sy), U8(sx + sy)};
            mismatches += std::memcmp(at(x, y), expected, 3) != 0;
         }
      EXPECT_EQ(mismatches, 0u);
   }
}

TEST_F(TextureDraw, RectanglesCoverTheirPixels)
{
   dgl::drawRect(RectI(10, 10, 5, 5), ColorI(255, 255, 255));
   dgl::drawRectFill(RectI(30, 10, 5, 5), ColorI(255, 0, 0));
   glFinish();
   saveFrame("rectangles.png");
   // The outline lies on pixels 10..14, the fill covers 30..34 by 10..14. Rasterisers differ
   // on the corner pixels where one segment of the loop ends and the next starts, so the
   // outline's sides are checked between its corners.
   for (S32 i = 10; i <= 14; i++)
   {
      if (i > 10 && i < 14)
      {
         EXPECT_EQ(pixel(i, 10), White) << i;
         EXPECT_EQ(pixel(i, 14), White) << i;
         EXPECT_EQ(pixel(10, i), White) << i;
         EXPECT_EQ(pixel(14, i), White) << i;
      }
      for (S32 x = 30; x <= 34; x++)
         EXPECT_EQ(pixel(x, i), Red) << x << "," << i;
   }
   // A black centre tells the outline from a filled rectangle.
   EXPECT_EQ(pixel(12, 12), Black);
   // The columns just outside both rectangles must stay black, which catches a shape that is one
   // pixel too wide or shifted sideways.
   for (S32 i = 9; i <= 15; i++)
   {
      EXPECT_EQ(pixel(9, i), Black);
      EXPECT_EQ(pixel(15, i), Black);
      EXPECT_EQ(pixel(29, i), Black);
      EXPECT_EQ(pixel(35, i), Black);
   }
   EXPECT_EQ(pixel(32, 9), Black);
   EXPECT_EQ(pixel(32, 15), Black);
}

TEST_F(TextureDraw, BlitsLandWithTheirFlipsAndRotation)
{
   TextureHandle handle(nullptr, quadrants(), TextureKindPlain);
   // Nearest filtering keeps each texel's own colour, so the pixels can be compared exactly even
   // after the quarter turn.
   handle.setFilterNearest();
   struct Case
   {
      Point2I at;
      U32 flip;
      F32 angle;
      // Top-left, top-right, bottom-left, bottom-right quadrant colours as drawn.
      U32 seen[4];
   };
   // The destinations are 80 pixels apart and 64 wide, so no blit covers another and all five can
   // be checked in one frame. In the turned case green moves from top right to top left, and red
   // from top left to bottom left.
   const Case cases[] = {
      {{0, 0}, dgl::FlipNone, 0, {Red, Green, Blue, White}},
      {{80, 0}, dgl::FlipX, 0, {Green, Red, White, Blue}},
      {{160, 0}, dgl::FlipY, 0, {Blue, White, Red, Green}},
      {{240, 0}, dgl::FlipX | dgl::FlipY, 0, {White, Blue, Green, Red}},
      // A quarter turn about the centre: with y growing downwards it turns anticlockwise on
      // screen.
      {{0, 100}, dgl::FlipNone, 90, {Green, White, Red, Blue}},
   };
   for (const Case& c : cases)
      dgl::drawBitmapStretch(handle, RectI(c.at, Point2I(64, 64)), c.flip, c.angle);
   glFinish();
   saveFrame("blits.png");
   for (const Case& c : cases)
   {
      const S32 x = c.at.x, y = c.at.y;
      // Offsets 16 and 48 are the middles of the 32-pixel quadrants, well away from the edges
      // where a rounding difference could change the colour.
      EXPECT_EQ(pixel(x + 16, y + 16), c.seen[0]) << x << "," << y;
      EXPECT_EQ(pixel(x + 48, y + 16), c.seen[1]) << x << "," << y;
      EXPECT_EQ(pixel(x + 16, y + 48), c.seen[2]) << x << "," << y;
      EXPECT_EQ(pixel(x + 48, y + 48), c.seen[3]) << x << "," << y;
   }
   // Nothing is drawn for an empty destination.
   dgl::drawBitmapStretch(handle, RectI(100, 200, 0, 30));
   // Row 210 lies inside the rectangle's height of 30, so only its zero width keeps this pixel
   // black.
   EXPECT_EQ(pixel(100, 210), Black);
}

TEST_F(TextureDraw, ASourceRectangleMapsOverThePaddedTexture)
{
   // A 100 x 50 bitmap pads to 128 x 64: its right half blue drawn alone.
   GBitmap* bitmap = new GBitmap(100, 50, false, RGB);
   for (U32 y = 0; y < 50; y++)
      for (U32 x = 0; x < 100; x++)
         bitmap->getAddress(x, y)[x < 50 ? 0 : 2] = 255;
   TextureHandle handle(nullptr, bitmap, TextureKindPlain);
   handle.setFilterNearest();
   // The source is drawn at its own size, so it covers pixels 10 to 59 both ways. The checks take
   // a point near each of two opposite corners and one just past the right edge.
   dgl::drawBitmapSR(handle, Point2I(10, 10), RectI(50, 0, 50, 50));
   glFinish();
   EXPECT_EQ(pixel(12, 12), Blue);
   EXPECT_EQ(pixel(58, 58), Blue);
   EXPECT_EQ(pixel(61, 30), Black);
}

TEST_F(TextureDraw, TheViewportCountsFromTheWindowsTop)
{
   struct Case
   {
      RectI rect;
      GLint expected[4];
   };
   // GL measures the viewport from the window's bottom, so the expected y is Height minus the
   // rectangle's bottom edge: for top 10 and height 40 that is Height - 50.
   const Case cases[] = {
      {RectI(0, 0, Width, Height), {0, 0, Width, Height}},
      {RectI(0, 100, Width, 100), {0, Height - 200, Width, 100}},
      {RectI(20, 10, 50, 40), {20, Height - 50, 50, 40}},
   };
   for (const Case& c : cases)
   {
      dgl::setViewport(c.rect);
      GLint viewport[4] = {};
      glGetIntegerv(GL_VIEWPORT, viewport);
      EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), std::vector<GLint>(c.expected, c.expected + 4));
      // The getter must return the top-based rectangle that was set, not GL's flipped value.
      EXPECT_EQ(dgl::getViewport().point.y, c.rect.point.y);
   }
}

TEST_F(TextureDraw, AFlushTellsListenersInOrderAndRestoresKeptBitmaps)
{
   std::vector<U32> events;
   // A lambda without captures can serve as the callback, so the vector it fills travels through
   // the data pointer.
   const U32 key = TextureManager::registerEventCallback(
      [](U32 event, void* data) { static_cast<std::vector<U32>*>(data)->push_back(event); }, &events);
   TextureHandle kept(nullptr, quadrants(), TextureKindKeepBitmap, true);
   ASSERT_NE(kept.getGLName(), 0u);

   TextureManager::kill();
   // The second kill must do nothing: the list below still holds a single kill event.
   TextureManager::kill();
   EXPECT_EQ(kept.getGLName(), 0u);
   EXPECT_EQ(events, (std::vector<U32>{TextureEventKill}));
   TextureManager::resurrect();
   EXPECT_EQ(events, (std::vector<U32>{TextureEventKill, TextureEventResurrectStart, TextureEventResurrectDone}));

   // The unnamed kept bitmap is uploaded again and draws.
   ASSERT_NE(kept.getGLName(), 0u);
   dgl::drawBitmap(kept, Point2I(0, 0));
   glFinish();
   EXPECT_EQ(pixel(16, 16), Red);
   EXPECT_EQ(pixel(48, 48), White);

   TextureManager::unregisterEventCallback(key);
   // A flush would add three more events if the listener were still registered, so a size of 3
   // proves the removal.
   TextureManager::flush();
   EXPECT_EQ(events.size(), 3u);
}

TEST_F(TextureDraw, ListenersRemovedDuringAnEventAreNotToldAndAddedOnesWaitForTheNext)
{
   // On the kill, the first listener removes the one registered after it and adds another.
   struct Listeners
   {
      U32 removedKey = 0, addedKey = 0;
      std::vector<U32> removedEvents, addedEvents;
   } listeners;
   const U32 changerKey = TextureManager::registerEventCallback(
      [](U32 event, void* data) {
         Listeners* l = static_cast<Listeners*>(data);
         // Acting on the kill alone makes the changes once per flush; the two resurrect events
         // would otherwise each register another listener.
         if (event != TextureEventKill)
            return;
         TextureManager::unregisterEventCallback(l->removedKey);
         l->addedKey = TextureManager::registerEventCallback(
            [](U32 added, void* addedData) { static_cast<Listeners*>(addedData)->addedEvents.push_back(added); },
            l);
      },
      &listeners);
   // This key is filled in after the changer was registered, which works because the changer reads
   // it through the pointer only when the event arrives.
   listeners.removedKey = TextureManager::registerEventCallback(
      [](U32 event, void* data) { static_cast<Listeners*>(data)->removedEvents.push_back(event); }, &listeners);

   TextureManager::flush();
   EXPECT_TRUE(listeners.removedEvents.empty());
   // The listener added during the kill misses that kill but hears the rest of the same flush.
   EXPECT_EQ(listeners.addedEvents, (std::vector<U32>{TextureEventResurrectStart, TextureEventResurrectDone}));
   // Holders keep 0 for "no listener": no registration gets it.
   for (U32 key : {changerKey, listeners.removedKey, listeners.addedKey})
      EXPECT_NE(key, 0u);
   // Only two keys are left to unregister, as the changer already removed the third during the
   // kill.
   TextureManager::unregisterEventCallback(changerKey);
   TextureManager::unregisterEventCallback(listeners.addedKey);
}

TEST_F(TextureDraw, ATextureMadeWhileInactiveUploadsWhenTheWindowReturns)
{
   // While the window is inactive the upload is put off: the handle has no GL name and holds on to
   // its bitmap until uploadPending() runs.
   Platform::setWindowActive(false);
   TextureHandle handle(nullptr, quadrants(), TextureKindPlain);
   EXPECT_EQ(handle.getGLName(), 0u);
   EXPECT_NE(handle.getBitmap(), nullptr);
   Platform::setWindowActive(true);
   TextureManager::uploadPending();
   EXPECT_NE(handle.getGLName(), 0u);
   EXPECT_EQ(handle.getBitmap(), nullptr);
}

TEST_F(TextureDraw, SixteenBitAndPalettedBitmapsUploadAsColour)
{
   GBitmap* rgb565 = new GBitmap(4, 4, false, RGB565);
   // All five red bits are set and the others clear, so the upload has to widen 31 to a full 255
   // for the pixel to equal Red.
   for (U32 i = 0; i < 16; i++)
      reinterpret_cast<U16*>(rgb565->getWritableBits())[i] = 0xF800; // red
   TextureHandle sixteen(nullptr, rgb565, TextureKindPlain);
   ASSERT_NE(sixteen.getGLName(), 0u);
   EXPECT_EQ(glGetError(), 0u);
   dgl::drawBitmapStretch(sixteen, RectI(0, 0, 16, 16));

   // Without the paletted texture extension GL cannot take the indices, so the colours have to be
   // looked up before the upload.
   ASSERT_FALSE(gGLExtensionState.extPalettedTexture);
   GBitmap* paletted = new GBitmap(4, 4, false, Palettized);
   GPalette* palette = new GPalette;
   palette->getColors()[3] = ColorI(0, 0, 255, 255);
   paletted->setPalette(palette);
   // Each of the 16 one-byte pixels is index 3, the entry set to blue above.
   std::memset(paletted->getWritableBits(), 3, 16);
   TextureHandle indexed(nullptr, paletted, TextureKindPlain);
   ASSERT_NE(indexed.getGLName(), 0u);
   EXPECT_EQ(glGetError(), 0u);
   dgl::drawBitmapStretch(indexed, RectI(20, 0, 16, 16));
   glFinish();
   EXPECT_EQ(pixel(8, 8), Red);
   EXPECT_EQ(pixel(28, 8), Blue);
}
