// The bitmap controls and bitmap buttons over textures loaded without a window: state bitmaps
// found by suffix, the tiling start point, sizing to the bitmap, chunked bitmaps, the border's
// eight cells, and the splash's fade curve.
#include <gtest/gtest.h>

#include "gui/controls/buttons/guiBitmapButtonCtrl.h"
#include "gui/controls/images/guiBitmapBorderCtrl.h"
#include "gui/controls/images/guiBitmapCtrl.h"
#include "gui/controls/images/guiChunkedBitmapCtrl.h"
#include "gui/guiTestSupport.h"

namespace
{
using GuiBitmaps = GuiTextureTest;

// These tests write small one-colour or strip images into the fixture's folder, point a control at
// them by name without the extension, and check which texture it holds. Names are interned, so
// EXPECT_EQ on two entries compares pointers, and the expected name has to come from
// StringTable::insert. A control made with a null parent gets its fields first and wakes only when
// it is added to the canvas, which is how the tests tell loading on assignment from loading on
// wake. A missing texture gives a null name here, so such a state fails the comparison instead of
// crashing.
StringTableEntry textureName(TextureEntry* entry)
{
   return entry ? entry->name : nullptr;
}
} // namespace

// There is no plain "art/play" image, so the normal state has to come from the _n file. The
// missing depressed and inactive images fall back to different states.
TEST_F(GuiBitmaps, StateBitmapsFallBackWhenOnlyNormalAndHighlightedExist)
{
   writeImage("art/play_n.png", GuiFixtures::solidBitmap(8, 8, 'r'));
   writeImage("art/play_h.png", GuiFixtures::solidBitmap(8, 8, 'g'));
   GuiBitmapButtonCtrl* button = makeControl<GuiBitmapButtonCtrl>(nullptr, RectI(0, 0, 40, 20));
   button->setField("bitmap", "art/play");
   mCanvas->addObject(button);

   const StringTableEntry normal = StringTable::insert("art/play_n");
   const StringTableEntry highlighted = StringTable::insert("art/play_h");
   EXPECT_EQ(textureName(button->getStateTexture()), normal);
   button->onMouseEnter(GuiEventRecord());
   EXPECT_EQ(textureName(button->getStateTexture()), highlighted);
   button->onMouseDown(GuiEventRecord());
   EXPECT_EQ(textureName(button->getStateTexture()), highlighted) << "depressed falls back to highlighted";
   button->onMouseUp(GuiEventRecord());
   button->onMouseLeave(GuiEventRecord());
   // The mouse has been released and has left by now, so the normal image has to come from the
   // inactive state's own fallback.
   button->setActive(false);
   EXPECT_EQ(textureName(button->getStateTexture()), normal) << "inactive falls back to normal";

   // An empty name drops the state textures altogether, so nothing is left to fall back to.
   button->setBitmap("");
   EXPECT_EQ(button->getStateTexture(), nullptr);
}

TEST_F(GuiBitmaps, EachStateTakesItsOwnSuffixWhenPresent)
{
   // The empty suffix writes "art/go.png": the normal state also accepts the bare name, without
   // _n.
   for (const char* suffix : {"", "_h", "_d", "_i"})
      writeImage(std::string("art/go") + suffix + ".png", GuiFixtures::solidBitmap(4, 4, 'b'));
   GuiBitmapButtonCtrl* button = makeControl<GuiBitmapButtonCtrl>(nullptr, RectI(0, 0, 40, 20));
   button->setField("bitmap", "art/go");
   mCanvas->addObject(button);
   EXPECT_EQ(textureName(button->getStateTexture()), StringTable::insert("art/go"));
   button->setValue("1");
   EXPECT_EQ(textureName(button->getStateTexture()), StringTable::insert("art/go_d")) << "on counts as pressed";
   // The button is still on from setValue, so this also shows that inactive takes precedence over
   // pressed.
   button->setActive(false);
   EXPECT_EQ(textureName(button->getStateTexture()), StringTable::insert("art/go_i"));
}

// The start point is the value wrapped into 0 to 255 on each axis. Once a texture is loaded, half
// its size is added before the wrap. The wrap stays at 256 even for a 64-pixel image.
TEST_F(GuiBitmaps, SetValueKeepsTheStartPointInsideOneTile)
{
   GuiBitmapCtrl* control = makeControl<GuiBitmapCtrl>(mCanvas, RectI(0, 0, 100, 100));
   struct Case
   {
      S32 x, y;
      Point2I withoutTexture, with64;
   };
   // Without a texture, 300 gives 300 - 256 = 44 and -5 gives 251. With the 64-pixel image 32 is
   // added first: 332 wraps to 76, and -5 + 32 = 27 needs no wrap. The -256 and 511 rows check
   // exact multiples and the last value before a wrap.
   const Case cases[] = {
      {300, -5, Point2I(44, 251), Point2I(76, 27)},
      {0, 0, Point2I(0, 0), Point2I(32, 32)},
      {-256, 511, Point2I(0, 255), Point2I(32, 31)},
      {-1, 256, Point2I(255, 0), Point2I(31, 32)},
   };
   for (const Case& c : cases)
   {
      control->setValue(c.x, c.y);
      EXPECT_EQ(control->getStartPoint(), c.withoutTexture) << c.x << "," << c.y;
   }
   writeImage("art/tile.png", GuiFixtures::solidBitmap(64, 64, 'y'));
   Con::evaluate(("" + std::to_string(control->getId()) + ".setBitmap(\"art/tile\");").c_str());
   // This is an assertion that ends the test, because the with64 column holds only when a texture
   // is loaded.
   ASSERT_FALSE(control->getTexture().isNull());
   for (const Case& c : cases)
   {
      control->setValue(c.x, c.y);
      EXPECT_EQ(control->getStartPoint(), c.with64) << c.x << "," << c.y;
   }
}

TEST_F(GuiBitmaps, SetBitmapWithResizeTakesTheBitmapsSize)
{
   writeImage("art/logo.png", GuiFixtures::solidBitmap(48, 24, 'c'));
   GuiBitmapCtrl* control = makeControl<GuiBitmapCtrl>(mCanvas, RectI(5, 5, 100, 100));
   // The second argument asks for the resize; the clearing call below leaves it out, so the extent
   // stays at 48 x 24 after the texture has gone.
   control->setBitmap("art/logo", true);
   EXPECT_EQ(control->getExtent(), Point2I(48, 24));
   control->setBitmap("");
   EXPECT_TRUE(control->getTexture().isNull());
   EXPECT_EQ(control->getExtent(), Point2I(48, 24));
}

TEST_F(GuiBitmaps, TheBitmapFieldLoadsAndSleepLetsTheTextureGo)
{
   writeImage("art/logo.png", GuiFixtures::solidBitmap(16, 16, 'c'));
   GuiBitmapCtrl* control = makeControl<GuiBitmapCtrl>(nullptr, RectI(0, 0, 100, 100));
   // The control has no parent yet, so the texture can only come from the field's setter and not
   // from waking.
   control->setField("bitmap", "art/logo");
   EXPECT_FALSE(control->getTexture().isNull()) << "the field's setter loads the bitmap";
   mCanvas->addObject(control);
   EXPECT_TRUE(control->isActive());
   control->putToSleep();
   EXPECT_TRUE(control->getTexture().isNull());
}

TEST_F(GuiBitmaps, AChunkedBitmapIsCutIntoPiecesAndCanComeFromAVariable)
{
   writeImage("art/wide.png", GuiFixtures::solidBitmap(600, 300, 'w'));
   GuiChunkedBitmapCtrl* control = makeControl<GuiChunkedBitmapCtrl>(nullptr, RectI(0, 0, 300, 150));
   control->setField("bitmap", "art/wide");
   EXPECT_TRUE(control->getTexture().isNull()) << "loaded only while awake";
   mCanvas->addObject(control);
   // The counts fit pieces of at most 256 pixels a side: 600 = 256 + 256 + 88 makes three columns,
   // and 300 = 256 + 44 makes two rows.
   EXPECT_EQ(control->getTexture().getColumnCount(), 3u);
   EXPECT_EQ(control->getTexture().getRowCount(), 2u);

   writeImage("art/small.png", GuiFixtures::solidBitmap(20, 20, 'w'));
   Con::setVariable("$splash", "art/small");
   control->setField("useVariable", "1");
   control->setField("Variable", "$splash");
   // The argument names the 600-pixel image, so a width of 20 can only come from the image that
   // $splash names.
   control->setBitmap("art/wide");
   EXPECT_EQ(control->getTexture().getWidth(), 20u) << "the variable's name wins";
   control->putToSleep();
   EXPECT_TRUE(control->getTexture().isNull());
}

TEST_F(GuiBitmaps, ABorderNeedsEightCellsToWake)
{
   // The '#' pixels fill the top row and stand between the cells. Seven cells of three pixels with
   // six separators make 27 columns; the image below adds one separator and one cell for 31.
   writeImage("art/seven.png", GuiFixtures::bitmapOf({
                                  "###########################",
                                  "rrr#ggg#bbb#yyy#www#ccc#rrr",
                                  "rrr#ggg#bbb#yyy#www#ccc#rrr",
                               }));
   writeImage("art/eight.png", GuiFixtures::bitmapOf({
                                  "###############################",
                                  "rrr#ggg#bbb#yyy#www#ccc#rrr#ggg",
                                  "rrr#ggg#bbb#yyy#www#ccc#rrr#ggg",
                               }));
   GuiControlProfile* seven = makeProfile("SevenProfile");
   seven->setDataField(StringTable::insert("bitmap"), nullptr, "art/seven");
   GuiControlProfile* eight = makeProfile("EightProfile");
   eight->setDataField(StringTable::insert("bitmap"), nullptr, "art/eight");

   // SimObjectPtr becomes null when its object is deleted. A plain pointer would be left dangling
   // after addObject and could not be tested.
   SimObjectPtr<GuiBitmapBorderCtrl> failing = makeControl<GuiBitmapBorderCtrl>(nullptr, RectI(0, 0, 50, 50), seven);
   mCanvas->addObject(failing);
   EXPECT_TRUE(failing.isNull()) << "a control whose wake fails is deleted";
   GuiBitmapBorderCtrl* border = makeControl<GuiBitmapBorderCtrl>(mCanvas, RectI(0, 0, 50, 50), eight);
   EXPECT_TRUE(border->isAwake());
}

// The value checked is the opacity of the overlay, not of the image: 255 hides the image and 0
// shows it fully.
TEST_F(GuiBitmaps, TheSplashFadesInWaitsAndFadesOut)
{
   GuiFadeinBitmapCtrl* splash = makeControl<GuiFadeinBitmapCtrl>(mCanvas, RectI(0, 0, 100, 100));
   struct Case
   {
      S64 elapsed;
      U8 alpha;
   };
   // By default the fade in takes 1000 ms, the wait 2000 ms and the fade out 1000 ms. Fractions
   // are cut off: at 500 ms, 255 * 0.5 = 127.5 gives 127, and at 3999 ms, 255 * 0.999 = 254.7
   // gives 254.
   const Case defaults[] = {{0, 255}, {500, 127}, {999, 0}, {1000, 0}, {2999, 0}, {3000, 0}, {3500, 127}, {3999, 254}, {4000, 255}, {9000, 255}};
   for (const Case& c : defaults)
      EXPECT_EQ(splash->overlayAlpha(c.elapsed), c.alpha) << c.elapsed << " ms";
   splash->setField("fadeoutTime", "0");
   EXPECT_EQ(splash->overlayAlpha(3000), 0) << "without a fade-out the image stays";
   EXPECT_EQ(splash->overlayAlpha(60000), 0);
}
