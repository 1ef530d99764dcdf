// Containers drawn on Mesa under a virtual X server: a skinned window with its title and
// buttons beside a minimized one, a tab book of two pages before and after a tab click, a frame
// set of four frames with its dividers, and a form with its caption bar. Each frame is saved
// as a PNG to look at.
#include <gtest/gtest.h>

#include "gui/containers/guiFormCtrl.h"
#include "gui/containers/guiFrameSetCtrl.h"
#include "gui/containers/guiTabBookCtrl.h"
#include "gui/containers/guiTabPageCtrl.h"
#include "gui/containers/guiWindowCtrl.h"
#include "gui/containers/guiWindowSkin.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
// Grey and Navy are the 128, 128, 128 and 0, 0, 128 fills set in the tests; Teal is the minimize
// button's colour in the window skin.
constexpr U32 Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF,
              Yellow = 0xFFFF00, Cyan = 0x00FFFF, Grey = 0x808080, Navy = 0x000080, Teal = 0x09A393;

class GuiContainersDisplay : public GuiFontDisplayTest
{
protected:
   // An opaque profile of one fill colour.
   GuiControlProfile* fillProfile(const char* name, const ColorI& color)
   {
      GuiControlProfile* profile = makeProfile(name);
      profile->mOpaque = true;
      profile->mFillColor = color;
      return profile;
   }
};
} // namespace

TEST_F(GuiContainersDisplay, AWindowDrawsItsFrameTitleAndButtons)
{
   // The image is written before the profile's bitmap field names it, so the file exists by the
   // time it is loaded. The field leaves out the extension.
   mImages.writeImage("art/window.png", GuiFixtures::bitmapOf(GuiFixtures::windowSkinRows()));
   GuiControlProfile* skin = textProfile("WindowProfile", GuiControlProfile::LeftJustify);
   skin->setDataField(StringTable::insert("bitmap"), nullptr, "art/window");
   skin->mFillColor = ColorI(128, 128, 128);
   skin->mTextOffset = Point2I(6, 2);
   GuiControl* desk = makeControl(mCanvas, RectI(0, 0, Width, Height));
   GuiWindowCtrl* window = makeControl<GuiWindowCtrl>(desk, RectI(10, 10, 220, 150), skin);
   window->setText("Hello");
   GuiWindowCtrl* minimized = makeControl<GuiWindowCtrl>(desk, RectI(100, 60, 200, 100), skin);
   minimized->setText("Min");
   // The button's place is taken from the window instead of being written down, and turned into a
   // canvas point because mouse events carry canvas coordinates. This happens before the click,
   // since minimizing moves and shrinks the window.
   const RectI& minimize = minimized->getMinimizeButtonRect();
   const Point2I press = minimized->localToCanvas(minimize.point + Point2I(4, 4));
   GuiEventRecord event;
   event.mousePoint = press;
   // A press and a release at the same point make the click; the assertion stops the test here if
   // it did not minimize the window, as the samples at y 225 would then mean nothing.
   minimized->onMouseDown(event);
   minimized->onMouseUp(event);
   ASSERT_TRUE(minimized->isMinimized());

   render();
   saveShot("guiWindow.png");
   // The open window covers x 10 to 229 and y 10 to 159, so the edge samples lie one pixel inside
   // it. Its buttons are sampled 18 pixels apart, at 215, 197 and 179; the minimized window's
   // restore and close buttons are two such steps apart, at 49 and 85.
   expectPixels({
      {11, 20, White, "title bar's left end"},
      {120, 14, Blue, "title bar's middle, selected"},
      {228, 20, White, "title bar's right end"},
      {215, 20, Red, "close button at the right end"},
      {197, 20, Green, "maximize button left of it"},
      {179, 20, Teal, "minimize button left of that"},
      {11, 80, Green, "left edge"},
      {228, 80, Green, "right edge"},
      {100, 158, Yellow, "bottom edge"},
      {11, 158, Yellow, "bottom-left corner"},
      {100, 80, Grey, "client fill"},
      {49, 225, Cyan, "the minimized window's restore button"},
      {85, 225, Red, "the minimized window's close button"},
      {97, 225, White, "the minimized window's title bar end, 98 wide"},
      {101, 225, Black, "nothing beyond the minimized window"},
   });
   // The title bar's left end is white too, so the search for text starts at x 14 and not at the
   // window's edge.
   EXPECT_TRUE(anyPixelNear(RectI(14, 10, 60, 20), White)) << "the title text";
}

TEST_F(GuiContainersDisplay, ATabBookShowsTheActivePageUnderItsTabs)
{
   GuiControlProfile* tabs = textProfile("TabProfile", GuiControlProfile::LeftJustify);
   // The active tab is expected in mFillColor and the other in mFillColorNA. No sample expects the
   // dark red of mFillColorHL, so a tab drawn in it fails the test.
   tabs->mFillColor = ColorI(0, 0, 128);
   tabs->mFillColorHL = ColorI(128, 0, 0);
   tabs->mFillColorNA = ColorI(128, 128, 128);
   GuiTabBookCtrl* book = makeControl<GuiTabBookCtrl>(mCanvas, RectI(10, 10, 300, 200), tabs);
   // Tabs 100 wide put the first at x 10 to 109 and the second at 110 to 209, which the samples
   // and the click below depend on.
   book->setField("MinTabWidth", "100");
   const char* titles[2] = {"First", "Second"};
   GuiControlProfile* fills[2] = {fillProfile("RedFill", ColorI(255, 0, 0)), fillProfile("GreenFill", ColorI(0, 255, 0))};
   for (S32 i = 0; i < 2; i++)
   {
      GuiTabPageCtrl* page = makeControl<GuiTabPageCtrl>(nullptr, RectI(0, 0, 10, 10), tabs);
      page->setText(titles[i]);
      // The page added last becomes the active one, so the first frame shows the second page.
      book->addObject(page);
      makeControl(page, RectI(10, 10, 100, 50), fills[i]);
   }

   render();
   saveShot("guiTabBook.png");
   expectPixels({
      {100, 30, Grey, "the first tab, not active"},
      {200, 30, Navy, "the second tab, active"},
      {260, 20, Navy, "the book's fill beyond the tabs"},
      {60, 70, Green, "the second page's content below the 24-pixel strip"},
      {15, 40, Navy, "the book around the page's content"},
   });
   EXPECT_TRUE(anyPixelNear(RectI(10, 10, 60, 24), White)) << "the first tab's title";
   EXPECT_TRUE(anyPixelNear(RectI(110, 10, 60, 24), White)) << "the second tab's title";

   GuiEventRecord press;
   press.mousePoint = Point2I(50, 20);
   // The press alone switches the page; no release is sent. 50, 20 lies in the first tab.
   book->onMouseDown(press);
   render();
   expectPixels({
      {100, 30, Navy, "the first tab, now active"},
      {200, 30, Grey, "the second tab, no longer active"},
      {60, 70, Red, "the first page's content"},
   });
}

TEST_F(GuiContainersDisplay, AFrameSetDrawsItsDividersBetweenItsFrames)
{
   GuiFrameSetCtrl* set = makeControl<GuiFrameSetCtrl>(mCanvas, RectI(10, 10, 300, 200));
   set->setField("borderColor", "255 0 0");
   const ColorI colours[4] = {ColorI(0, 0, 255), ColorI(0, 255, 0), ColorI(255, 255, 0), ColorI(0, 255, 255)};
   const char* names[4] = {"BlueFill", "GreenFill", "YellowFill", "CyanFill"};
   for (S32 i = 0; i < 4; i++)
      makeControl(set, RectI(0, 0, 10, 10), fillProfile(names[i], colours[i]));
   // The set starts with one column and one row, so one more offset each makes a 2 x 2 grid for
   // the four frames. The zeros are only placeholders: layoutFrames(true) spreads the offsets
   // evenly. With 4-pixel dividers the columns are (300 - 4) / 2 = 148 wide and the rows (200 - 4)
   // / 2 = 98 high.
   set->columnOffsets().push_back(0);
   set->rowOffsets().push_back(0);
   set->layoutFrames(true);

   render();
   saveShot("guiFrameSet.png");
   // Columns 0 and 152 (band 148-151), rows 0 and 102 (band 98-101), inside the set at 10, 10.
   expectPixels({
      {159, 50, Red, "the column divider"},
      {50, 109, Red, "the row divider"},
      {159, 109, Red, "the crossing"},
      {157, 50, Blue, "the top-left frame's last column"},
      {162, 50, Green, "the top-right frame's first column"},
      {80, 160, Yellow, "the bottom-left frame"},
      {230, 160, Cyan, "the bottom-right frame"},
      {309, 209, Cyan, "the bottom-right frame's last pixel"},
   });
}

TEST_F(GuiContainersDisplay, AFormDrawsItsCaptionBarAboveItsContentArea)
{
   // The # rows and columns separate five cells. The two white ones, used as the bar's end caps,
   // are four rows high and the others six; no sample expects the red or green cell.
   mImages.writeImage("art/bar.png", GuiFixtures::bitmapOf({
                                        "##################################################################",
                                        "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#wwww#bbbbbbbb#wwwwwwwwww#",
                                        "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#wwww#bbbbbbbb#wwwwwwwwww#",
                                        "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#wwww#bbbbbbbb#wwwwwwwwww#",
                                        "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#wwww#bbbbbbbb#wwwwwwwwww#",
                                        "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#####bbbbbbbb############",
                                        "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#####bbbbbbbb############",
                                        "##################################################################",
                                     }));
   GuiControlProfile* profile = textProfile("FormProfile", GuiControlProfile::LeftJustify);
   profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/bar");
   profile->mOpaque = true;
   profile->mFillColor = ColorI(128, 128, 128);
   GuiFormCtrl* form = makeControl<GuiFormCtrl>(mCanvas, RectI(10, 10, 200, 120), profile);
   form->setCaption("Form");
   // Read from the form so that the sample positions follow the caption bar's height.
   const S32 bar = form->getBarSize().y;

   render();
   saveShot("guiForm.png");
   // The bar's cells are 4, 6 and 4 high, centred in the caption bar from x 12 (the border
   // thickness plus one in).
   const S32 barTop = 10 + bar / 2 - 3;
   // With a caption bar 20 high, barTop is 10 + 10 - 3 = 17, half of the 6-pixel middle cell above
   // the centre. The black sample at y 16 also shows that the opaque fill does not reach into the
   // caption bar.
   expectPixels({
      {13, barTop + 1, White, "the bar's left cap"},
      {190, barTop + 2, Blue, "the bar's stretched middle"},
      {205, barTop + 1, White, "the bar's right cap, at the form's right end"},
      {11, barTop - 1, Black, "nothing above the bar"},
      {100, 10 + bar + 60, Grey, "the content area's fill"},
   });
   // The search starts at x 30 to keep clear of the white left cap, which would pass for text.
   EXPECT_TRUE(anyPixelNear(RectI(30, 10, 60, bar), White)) << "the caption right of the bar's inset";
}
