// The GUI editor, its ruler and the inspector drawn on Mesa under a virtual X server: the add
// set's frame, the knobs and guide lines of one and of several selected controls, the grid
// while a control moves, the ruler's marks, and the inspector's captions beside their edit
// controls. Each frame is saved as a PNG to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/containers/guiScrollCtrl.h"
#include "gui/containers/guiWindowSkin.h"
#include "gui/controls/buttons/guiButtonCtrl.h"
#include "gui/display/guiFontDisplayTest.h"
#include "gui/editor/guiEditCtrl.h"
#include "gui/editor/guiEditorRuler.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorField.h"
#include "gui/editor/guiInspectorGroup.h"

namespace
{
constexpr U32 Black = 0x000000, White = 0xFFFFFF, Blue = 0x0000FF, Grey = 0x808080;
// Translucent colours over black: the add set's third ring (alpha 180), the guide lines toward
// the canvas edges (alpha 0.6) and toward the editor's corner (0.3), the grid over the blue box.
constexpr U32 AddSetRing = 0x23476B, GuideNear = 0x009900, GuideFar = 0x004C00, GridOverBlue = 0x2727FD;

class GuiEditorDisplay : public GuiFontDisplayTest
{
protected:
   GuiControlProfile* fillProfile(const char* name, const ColorI& color)
   {
      GuiControlProfile* profile = makeProfile(name);
      profile->mOpaque = true;
      profile->mFillColor = color;
      profile->mModal = true;
      return profile;
   }

   // A screen at (40, 40) 240 x 160 with a blue box at canvas (100, 80) 60 x 40, under an
   // editor that covers the window.
   void buildScreen()
   {
      mDefaultProfile->mModal = true;
      mScreen = makeNamed<GuiControl>(mCanvas, "Screen", RectI(40, 40, 240, 160));
      mBox = makeControl(mScreen, RectI(60, 40, 60, 40), fillProfile("BoxProfile", ColorI(0, 0, 255)));
      // The editor takes the keyboard focus when pressed.
      GuiControlProfile* editorProfile = makeProfile("EditorProfile");
      editorProfile->mCanKeyFocus = true;
      mEditor = makeNamed<GuiEditCtrl>(mCanvas, "Editor", RectI(0, 0, Width, Height), editorProfile);
      mEditor->setRoot(mScreen);
   }

   static GuiEventRecord at(S32 x, S32 y)
   {
      GuiEventRecord event;
      event.mousePoint = Point2I(x, y);
      return event;
   }

   // Whether the colour shows within a pixel of the point (lines and points may land on either
   // side of a pixel edge).
   bool near(S32 x, S32 y, U32 rgb) const { return anyPixelNear(RectI(x - 1, y - 1, 3, 3), rgb); }

   GuiControl* mScreen = nullptr;
   GuiControl* mBox = nullptr;
   GuiEditCtrl* mEditor = nullptr;
};
} // namespace

TEST_F(GuiEditorDisplay, OneSelectedControlShowsBlackKnobsGuidesAndTheAddSetFrame)
{
   buildScreen();
   mEditor->onMouseDown(at(110, 90));
   mEditor->onMouseUp(at(110, 90));
   ASSERT_EQ(mEditor->getSelection().size(), 1u);
   render();
   saveShot("guiEditorOneSelected.png");
   // The box spans x 100..159, y 80..119; its knob centres lie 4 pixels outside.
   expectPixels({
      {130, 100, Blue, "the selected box"},
      {96, 76, Black, "top-left knob's fill"},
      {163, 99, Black, "right knob's fill"},
      {129, 123, Black, "bottom knob's fill"},
      {37, 150, AddSetRing, "the add set's third ring"},
      {20, 60, Black, "outside every guide and frame"},
   });
   EXPECT_TRUE(near(92, 76, White)) << "top-left knob's outline";
   EXPECT_TRUE(near(167, 99, White)) << "right knob's outline";
   EXPECT_TRUE(near(20, 80, GuideNear)) << "guide from the canvas's left edge along the top";
   EXPECT_TRUE(near(100, 20, GuideNear)) << "guide from the canvas's top edge down the left side";
   EXPECT_TRUE(near(100, 220, GuideFar)) << "guide toward the editor's bottom edge";
   EXPECT_TRUE(near(250, 80, GuideFar)) << "guide toward the editor's right edge";
}

TEST_F(GuiEditorDisplay, KnobsTurnWhiteForSeveralAndGreyWithoutFocus)
{
   buildScreen();
   GuiControl* second = makeControl(mScreen, RectI(160, 110, 40, 30), mBox->getControlProfile());
   mEditor->addSelection(mBox);
   render();
   saveShot("guiEditorUnfocused.png");
   expectPixels({{96, 76, Grey, "a knob while the editor has no keyboard focus"}});

   mEditor->setFirstResponder();
   mEditor->addSelection(second);
   render();
   saveShot("guiEditorTwoSelected.png");
   expectPixels({
      {96, 76, White, "the first box's knob, several selected"},
      {196, 146, White, "the second box's knob"},
   });
   EXPECT_TRUE(near(92, 76, Black)) << "black outlines for several";
}

TEST_F(GuiEditorDisplay, TheGridShowsWhileASelectedControlMoves)
{
   buildScreen();
   Con::evaluate("Editor.setSnapToGrid(8);");
   mEditor->onMouseDown(at(110, 90));
   mEditor->onMouseUp(at(110, 90));
   render();
   // Screen origin (40, 40): grid points at multiples of 8 inside it, here over the box.
   EXPECT_FALSE(near(104, 88, GridOverBlue)) << "no grid while idle";

   mEditor->onMouseDown(at(110, 90));
   ASSERT_EQ(mEditor->getMouseMode(), GuiEditCtrl::MovingSelection);
   render();
   saveShot("guiEditorGrid.png");
   EXPECT_TRUE(near(104, 88, GridOverBlue)) << "a grid point over the box";
   EXPECT_TRUE(near(40 + 16, 40 + 16, 0x2727C7)) << "a grid point over the screen";
   EXPECT_FALSE(near(40 + 12, 40 + 12, 0x2727C7)) << "nothing between grid points";
   mEditor->onMouseUp(at(110, 90));
}

TEST_F(GuiEditorDisplay, TheRulerMarksEveryTenPixelsFollowingItsScrollControl)
{
   makeControl<GuiEditorRuler>(mCanvas, RectI(10, 10, 200, 12));
   GuiEditorRuler* shifted = makeControl<GuiEditorRuler>(mCanvas, RectI(10, 40, 200, 12));
   GuiScrollCtrl* scroll = makeNamed<GuiScrollCtrl>(mCanvas, "Scrolled", RectI(0, 100, 100, 100));
   GuiControl* content = makeControl(scroll, RectI(0, 0, 400, 400));
   shifted->setField("refCtrl", "Scrolled");
   content->storePosition(Point2I(-25, 0));
   mCanvas->preRenderControls();
   render();
   saveShot("guiEditorRuler.png");
   expectPixels({
      {10, 12, Black, "the mark at 0 is the longest"},
      {15, 18, White, "between marks"},
      {20, 18, Black, "the mark at 10"},
      {20, 14, White, "the mark at 10 is short"},
      {30, 15, Black, "the mark at 20 is longer"},
      {110, 12, Black, "the mark at 100 is the longest"},
      // Content at x -25: the coordinate 100 lands at 75, 110 at 85.
      {10 + 75, 42, Black, "the scrolled mark at 100"},
      {10 + 85, 42, White, "the scrolled mark at 110 is short"},
      {10 + 85, 48, Black, "the scrolled mark at 110"},
   });
}

TEST_F(GuiEditorDisplay, TheInspectorDrawsCaptionsLeftOfTheMiddle)
{
   textProfile("GuiInspectorFieldProfile", GuiControlProfile::LeftJustify);
   // Groups are rollouts, drawn from a skin: three blue header cells, then a frame of nine
   // cells whose top row (as high as the header) is blue and the rest black.
   std::vector<std::string> skin{std::string(32, '#')};
   GuiFixtures::appendBand(skin, {{4, 20, 'b'}, {4, 20, 'b'}, {4, 20, 'b'}});
   GuiFixtures::appendBand(skin, {{2, 20, 'b'}, {2, 20, 'b'}, {2, 20, 'b'}});
   GuiFixtures::appendBand(skin, {{2, 2, 'k'}, {2, 2, 'k'}, {2, 2, 'k'}});
   GuiFixtures::appendBand(skin, {{2, 2, 'k'}, {2, 2, 'k'}, {2, 2, 'k'}});
   for (std::string& row : skin)
      row.resize(32, '#');
   mImages.writeImage("art/rollout.png", GuiFixtures::bitmapOf(skin));
   GuiControlProfile* group = textProfile("GuiInspectorGroupProfile", GuiControlProfile::LeftJustify);
   group->setDataField(StringTable::insert("bitmap"), nullptr, "art/rollout");
   GuiControlProfile* edit = textProfile("GuiInspectorTextEditProfile", GuiControlProfile::LeftJustify);
   edit->mOpaque = true;
   edit->mFillColor = ColorI(128, 128, 128);
   edit->mFontColors[0] = ColorI(0, 0, 0);

   GuiButtonCtrl* target = makeNamed<GuiButtonCtrl>(nullptr, "Target", RectI(5, 6, 70, 20));
   target->setDataField(StringTable::insert("note"), nullptr, "hello");
   GuiInspector* inspector = makeControl<GuiInspector>(mCanvas, RectI(0, 0, 300, 20));
   inspector->inspectObject(target);
   ASSERT_FALSE(inspector->getGroups().empty());
   mCanvas->preRenderControls();
   render();
   saveShot("guiInspector.png");

   GuiInspectorGroup* first = inspector->getGroups()[0];
   GuiInspectorField* row = first->findField("internalName");
   ASSERT_NE(row, nullptr);
   const Point2I corner = row->localToCanvas(Point2I(0, 0));
   const S32 column = row->captionColumn();
   const S32 height = row->getExtent().y;
   EXPECT_TRUE(anyPixelNear(RectI(corner.x, corner.y, column - 6, height), White))
      << "caption '" << row->getCaption() << "' left of the column";
   EXPECT_EQ(pixelsDifferingIn(RectI(corner.x + column - 5, corner.y + 1, 5, height - 2), Black), 0u)
      << "the caption ends 6 pixels before the column";
   EXPECT_TRUE(anyPixelNear(RectI(corner.x + column + 2, corner.y + 2, 20, height - 4), Grey))
      << "the edit control right of the column";
   target->deleteObject();
}
