// Each of the eight button drawing classes drawn once on Mesa under a virtual X server, with
// captions in DejaVu Sans, and the icon button's caption placed above a button shorter than
// its font. The frame is saved as a PNG to look at.
#include <gtest/gtest.h>

#include <string>

#include "dgl/dglText.h"
#include "gui/controls/buttons/guiBitmapButtonCtrl.h"
#include "gui/controls/buttons/guiButtonCtrl.h"
#include "gui/controls/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/buttons/guiIconButtonCtrl.h"
#include "gui/controls/buttons/guiToolboxButtonCtrl.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
// Draws button controls and reads pixels back to tell which bitmap, profile colour or caption each
// one used. The fixture supplies a profile with check cells and a search for the topmost row of a
// colour; the tests build the controls, set their state by direct calls and then draw them,
// through the canvas or by calling onRender. Images and profile fields get plain, distinct
// colours, so that a pixel's colour points to its source. Captions are looked for as any
// near-white pixel in a rectangle, which does not depend on exact glyph shapes.
constexpr U32 Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF,
              Yellow = 0xFFFF00, Cyan = 0x00FFFF;

class GuiButtonDisplay : public GuiFontDisplayTest
{
protected:
   // The first row of the rectangle with a pixel near the colour; -1 when none.
   S32 topmostRowNear(const RectI& rect, U32 rgb)
   {
      // Looks at strips one pixel high from the top down, so the first hit is the top of the ink.
      // The rectangle must hold nothing else of that colour above it.
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         if (anyPixelNear(RectI(rect.point.x, y, rect.extent.x, 1), rgb))
            return y;
      return -1;
   }

   // A white 14-point profile whose bitmap is a row of four 6 x 6 check cells: off red, on
   // green, off pressed blue, on pressed yellow.
   GuiControlProfile* checkProfile()
   {
      // The top row and the columns between cells hold the separator '#', which makes the image 4
      // x 6 + 3 = 27 pixels wide and 1 + 6 = 7 high.
      mImages.writeImage("art/check.png", GuiFixtures::bitmapOf({
                                             "###########################",
                                             "rrrrrr#gggggg#bbbbbb#yyyyyy",
                                             "rrrrrr#gggggg#bbbbbb#yyyyyy",
                                             "rrrrrr#gggggg#bbbbbb#yyyyyy",
                                             "rrrrrr#gggggg#bbbbbb#yyyyyy",
                                             "rrrrrr#gggggg#bbbbbb#yyyyyy",
                                             "rrrrrr#gggggg#bbbbbb#yyyyyy",
                                          }));
      GuiControlProfile* profile = textProfile("CheckProfile", GuiControlProfile::LeftJustify);
      profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/check");
      return profile;
   }
};
} // namespace

TEST_F(GuiButtonDisplay, EachButtonClassDrawsItsOwnWay)
{
   // Each role gets a colour of its own: green border, blue fill, yellow for font colour 1, red
   // and dark blue for the inactive border and fill. White is left to the captions.
   GuiControlProfile* framed = textProfile("FramedProfile", GuiControlProfile::CenterJustify);
   framed->mBorder = 1;
   framed->mBorderColor = ColorI(0, 255, 0);
   framed->mFillColor = ColorI(0, 0, 255);
   framed->mFontColors[1] = ColorI(255, 255, 0);
   framed->mBorderColorNA = ColorI(255, 0, 0);
   framed->mFillColorNA = ColorI(0, 0, 128);
   GuiControlProfile* check = checkProfile();
   mImages.writeImage("art/cyan.png", GuiFixtures::solidBitmap(8, 8, 'c'));
   mImages.writeImage("art/blue.png", GuiFixtures::solidBitmap(8, 8, 'b'));
   mImages.writeImage("art/icon.png", GuiFixtures::solidBitmap(16, 16, 'r'));
   mImages.writeImage("art/tool.png", GuiFixtures::solidBitmap(16, 16, 'y'));
   mImages.writeImage("art/lowered.png", GuiFixtures::solidBitmap(8, 8, 'w'));

   GuiButtonCtrl* button = makeControl<GuiButtonCtrl>(mCanvas, RectI(10, 10, 90, 30), framed);
   button->setText("OK");
   GuiBorderButtonCtrl* border = makeControl<GuiBorderButtonCtrl>(mCanvas, RectI(110, 10, 60, 30), framed);
   // Calling the handler with a default event puts the button in its hover state without a real
   // mouse.
   border->onMouseEnter(GuiEventRecord());
   GuiCheckBoxCtrl* box = makeControl<GuiCheckBoxCtrl>(mCanvas, RectI(10, 50, 140, 30), check);
   box->setText("Sound");
   // On, so the second cell, green, is drawn; the radio button below is left off and shows the
   // first, red.
   box->setValue("1");
   GuiRadioCtrl* radio = makeControl<GuiRadioCtrl>(mCanvas, RectI(160, 50, 140, 30), check);
   radio->setText("Music");
   // Made without a parent, so that its bitmap is named before it joins the canvas. The other
   // buttons with bitmap fields are made the same way.
   GuiBitmapButtonCtrl* bitmapButton = makeControl<GuiBitmapButtonCtrl>(nullptr, RectI(10, 90, 60, 30), framed);
   bitmapButton->setField("bitmap", "art/cyan");
   mCanvas->addObject(bitmapButton);
   GuiBitmapButtonTextCtrl* bitmapText = makeControl<GuiBitmapButtonTextCtrl>(nullptr, RectI(80, 90, 80, 30), framed);
   bitmapText->setField("bitmap", "art/blue");
   bitmapText->setText("Go");
   mCanvas->addObject(bitmapText);
   GuiIconButtonCtrl* icon = makeControl<GuiIconButtonCtrl>(nullptr, RectI(10, 130, 140, 30), framed);
   icon->setField("iconBitmap", "art/icon");
   // The caption shows only with a side chosen here, as the default, Left, draws no text.
   icon->setField("textLocation", "Right");
   icon->setText("Open");
   mCanvas->addObject(icon);
   GuiToolboxButtonCtrl* tool = makeControl<GuiToolboxButtonCtrl>(nullptr, RectI(160, 130, 48, 48), framed);
   tool->setField("normalBitmap", "art/tool");
   tool->setField("loweredBitmap", "art/lowered");
   tool->setField("hoverBitmap", "");
   mCanvas->addObject(tool);
   // On, so that the lowered bitmap is drawn behind the normal one.
   tool->setValue("1");

   render();
   saveShot("guiButtons.png");
   // The points follow from the layout. A 6-pixel cell centred in 30 starts (30 - 6) / 2 = 12
   // down, so it covers rows 62 to 67 and y 64 is inside. The 16-pixel icon starts 4 in from 10,
   // 130 and ends at 29, 149. The 16-pixel tool bitmap centred in 48 starts 16 in, at 176, 146,
   // and ends at 191, 161.
   expectPixels({
      {10, 10, Green, "button: the profile's border"},
      {14, 14, Blue, "button: the profile's fill"},
      {112, 20, Yellow, "border button: the hover outline, 2 in"},
      {110, 20, Black, "border button: no outline at its edge when not pressed"},
      {120, 20, Black, "border button: no fill"},
      {12, 64, Green, "check box: the on cell, centred vertically"},
      {162, 64, Red, "radio: the off cell"},
      {40, 105, Cyan, "bitmap button: its bitmap stretched"},
      {82, 92, Blue, "bitmap text button: its bitmap"},
      {10, 130, Red, "icon button: inactive-style frame outline"},
      {100, 155, 0x000080, "icon button: inactive-style fill"},
      {14, 134, Red, "icon button: the icon at the margin"},
      {29, 149, Red, "icon button: the icon's last pixel"},
      {162, 132, White, "toolbox button: the lowered bitmap stretched while on"},
      {176, 146, Yellow, "toolbox button: the normal bitmap centred"},
      {191, 161, Yellow, "toolbox button: the normal bitmap's last pixel"},
   });
   EXPECT_TRUE(anyPixelNear(RectI(10, 10, 90, 30), White)) << "button caption";
   // Starts at x 20, past the check cell, and ends before the radio button at x 160.
   EXPECT_TRUE(anyPixelNear(RectI(20, 50, 130, 30), White)) << "check box label";
   EXPECT_TRUE(anyPixelNear(RectI(170, 50, 130, 30), White)) << "radio label";
   EXPECT_TRUE(anyPixelNear(RectI(80, 90, 80, 30), White)) << "caption over the bitmap";
   // The icon covers x 14 to 29, so a white pixel from 34 on can only belong to the caption beside
   // it.
   EXPECT_TRUE(anyPixelNear(RectI(34, 130, 116, 30), White)) << "icon button caption right of the icon";
}

TEST_F(GuiButtonDisplay, AnIconButtonsCaptionRisesAboveAButtonShorterThanItsFont)
{
   GuiControlProfile* profile = textProfile("IconProfile", GuiControlProfile::LeftJustify);
   GuiControl* panel = makeControl(mCanvas, RectI(0, 0, Width, Height));
   // Put in a panel on the canvas first, so that the profile's font can be measured; the height of
   // 10 is replaced once the font's is known.
   GuiIconButtonCtrl* icon = makeControl<GuiIconButtonCtrl>(panel, RectI(40, 100, 200, 10), profile);
   // The font is used directly from here on, so the test stops if there is none.
   ASSERT_FALSE(profile->mFont.isNull());
   const S32 fontHeight = S32(profile->mFont->getHeight());
   // Always 4 pixels shorter than the font, whatever its size: a font 17 high gives a button 13
   // high. Half the difference is then exactly -2, with no rounding.
   icon->resize(Point2I(40, 100), Point2I(200, fontHeight - 4));
   icon->setText("Hg");

   // Left, the default, draws no text.
   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   // Rows 80 to 139 take in the space above and below the button as well, so a caption drawn out
   // of place would be found too.
   EXPECT_FALSE(anyPixelNear(RectI(40, 80, 200, 60), White));

   // Drawn with the panel's clip, so that glyphs outside the button show.
   icon->setField("textLocation", "Right");
   dgl::setClipRect(RectI(0, 0, Width, Height));
   // Called directly, so the offset must be the button's own place in the window, which its parent
   // would otherwise work out.
   icon->onRender(Point2I(40, 100), RectI(0, 0, Width, Height));
   saveShot("guiIconButtonTallFont.png");
   // The same caption drawn by hand with its box's top at y 150 gives the glyphs' own offset.
   dgl::setBitmapModulation(ColorF(1, 1, 1, 1));
   // The same font, text, colours and x give the same glyphs. At y 150 they stay clear of the
   // button's caption, so each search, rows 80 to 119 and 140 to 179, meets only one of the two.
   dgl::drawText(profile->mFont, Point2I(40, 150), "Hg", profile->mFontColors, 9);
   // Rows from the text box's top to the first white one. If ink begins at row 153 the offset is
   // 3, and the button's caption is expected to begin at 98 + 3 = 101.
   const S32 inkOffset = topmostRowNear(RectI(40, 140, 200, 40), White) - 150;
   // The text box starts 2 pixels above the button: (height - font height) / 2 = -2.
   EXPECT_EQ(topmostRowNear(RectI(40, 80, 200, 40), White), 98 + inkOffset);
}
