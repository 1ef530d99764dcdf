// Scrollers drawn by a scene window on Mesa under a virtual X server from a FULL image map of four
// coloured quarters: the whole picture, repeated, offset, moved on by the tick and folded back
// without a jump, and a source rectangle of it; with their refusals, fields, script methods,
// copies and the "2DSC" stream level. Each drawing test saves its frame as a PNG.
#include <gtest/gtest.h>

#include "H2D/display/scene/sceneDisplayFixture.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dSceneObjectDatablock.h"
#include "H2D/scroller/h2dScroller.h"
#include "support/objectModel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <tuple>
#include <string>
#include <vector>

using ObjectModel::call;
using SceneDisplay::consoleOf;
using SceneDisplay::mentions;

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, Yellow = 0xFFFF00;

class ScrollerDisplay : public SceneDisplayTest<>
{
protected:
   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      if (HasFatalFailure())
         return;
      // 256 x 128: red top-left, green top-right, blue bottom-left, yellow bottom-right quarter.
      mImages.writeImage("quarters.png", SceneDisplay::picture(256, 128, [](U32 x, U32 y) {
                            return y < 64 ? (x < 128 ? Red : Green) : (x < 128 ? Blue : Yellow);
                         }));
      ASSERT_FALSE(HasFatalFailure());
      mImageMap =
         registered(new h2dImageMapDatablock, "quarterMap", {{"imageName", "quarters.png"}, {"imageMode", "FULL"}});
      ASSERT_NE(mImageMap, nullptr);
      mCellMap = registered(new h2dImageMapDatablock, "quarterCells",
                            {{"imageName", "quarters.png"}, {"imageMode", "CELL"}, {"cellWidth", "128"},
                             {"cellHeight", "64"}});
      ASSERT_NE(mCellMap, nullptr);

      startScene(SceneDisplay::GlobalTileMap::Dropped);
      ASSERT_FALSE(HasFatalFailure());
      // The scroller covers world (-40, -20) to (40, 20), pixels (32, 56) to (288, 184).
      mScroller = addScroller();
   }

   h2dScroller* addScroller()
   {
      return placed(new h2dScroller, h2dVector(80, 40), h2dVector(0, 0));
   }

   // The colour at a fraction (0 to 1) across and down the scroller's pixels (32, 56) to (288, 184).
   U32 at(F32 across, F32 down) const { return pixel(32 + S32(256 * across), 56 + S32(128 * down)); }

   // Colours expected at the fractions across the scroller's top half (and its bottom half).
   void expectRow(const std::vector<std::pair<F32, U32>>& top, const std::vector<std::pair<F32, U32>>& bottom)
   {
      glFinish();
      for (const auto& [across, colour] : top)
         EXPECT_TRUE(pixelNear(32 + S32(256 * across), 80, colour))
            << "top at " << across << ": expected " << std::hex << colour << ", read " << at(across, 0.2f);
      for (const auto& [across, colour] : bottom)
         EXPECT_TRUE(pixelNear(32 + S32(256 * across), 160, colour))
            << "bottom at " << across << ": expected " << std::hex << colour << ", read " << at(across, 0.8f);
   }

   h2dImageMapDatablock* mImageMap = nullptr;
   h2dImageMapDatablock* mCellMap = nullptr;
   h2dScroller* mScroller = nullptr;
};
} // namespace

TEST_F(ScrollerDisplay, DrawsThePictureOverTheObjectOnceOrRepeated)
{
   // Nothing at all without an image map.
   render("scrollerNoImageMap.png");
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);

   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   render("scrollerOnce.png");
   expectRow({{0.05f, Red}, {0.45f, Red}, {0.55f, Green}, {0.95f, Green}},
             {{0.05f, Blue}, {0.45f, Blue}, {0.55f, Yellow}, {0.95f, Yellow}});
   expectPixels({{28, 120, Black, "left of it"}, {292, 120, Black, "right of it"}, {160, 52, Black, "above it"},
                 {160, 188, Black, "below it"}});

   // Twice across, three times down: the quarters alternate every quarter of the width, and the
   // top and bottom halves every sixth of the height (the rows sampled fall on a bottom half,
   // 0.56 of the second picture down, and a top half, 0.44 of the third).
   mScroller->setRepeat(2, 3);
   render("scrollerRepeated.png");
   expectRow({{0.1f, Blue}, {0.4f, Yellow}, {0.6f, Blue}, {0.9f, Yellow}}, {{0.1f, Red}, {0.4f, Green}});
   expectPixels({{42, 90, Blue, "first picture's bottom half"}, {42, 110, Red, "second picture's top half"}});
}

TEST_F(ScrollerDisplay, TheScrollPositionOffsetsThePictureAndWrapsIt)
{
   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   // A world distance of 20 across an 80-unit width is a quarter picture.
   call(mScroller, "setScrollPosition", "20", "0");
   EXPECT_FLOAT_EQ(mScroller->getScrollPosition().x, 0.25f);
   render("scrollerOffset.png");
   // The picture from a quarter across, wrapping round to its start.
   expectRow({{0.1f, Red}, {0.3f, Green}, {0.7f, Green}, {0.9f, Red}}, {{0.1f, Blue}, {0.5f, Yellow}, {0.9f, Blue}});

   // Setting one axis keeps the other's stored position.
   call(mScroller, "setScrollPositionY", "10");
   EXPECT_FLOAT_EQ(mScroller->getScrollPosition().x, 0.25f);
   EXPECT_FLOAT_EQ(mScroller->getScrollPosition().y, 0.25f);
   // Positions fold into a single picture.
   call(mScroller, "setScrollPosition", "100 -50");
   EXPECT_NEAR(mScroller->getScrollPosition().x, 0.25f, 1e-5f);
   EXPECT_NEAR(mScroller->getScrollPosition().y, -0.25f, 1e-5f);
}

TEST_F(ScrollerDisplay, TheTickMovesThePictureAtItsSpeedAndFoldsItWithoutAJump)
{
   // 100 units wide, repeated twice, 50 units a second: one picture a second.
   mScroller->setSize(h2dVector(100, 40));
   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   mScroller->setRepeat(2, 1);
   call(mScroller, "setScroll", "50", "0");
   for (U32 i = 0; i < 10; i++)
      mGraph->processTick();
   EXPECT_NEAR(mScroller->getScrollPosition().x, 10 * h2dSceneGraph::TickSeconds, 1e-4f);
   EXPECT_FLOAT_EQ(mScroller->getScrollPosition().y, 0.0f);

   // 0.3 pictures a tick: the stored position passes 1, stays below 2 and is folded a tick later,
   // while the drawn position moves on evenly between and across ticks.
   call(mScroller, "setScrollPosition", "0 0");
   mScroller->setScroll(0.3f * 50 / h2dSceneGraph::TickSeconds, 0);
   F32 lastDrawn = 0.0f;
   F32 highest = 0.0f;
   for (U32 tick = 0; tick < 12; tick++)
   {
      mGraph->processTick();
      highest = mMaxF(highest, mScroller->getScrollPosition().x);
      for (F32 fraction : {1.0f, 0.5f, 0.0f})
      {
         mScroller->interpolateTick(fraction);
         const F32 drawn = mScroller->getRenderPosition().x;
         // The move since the last drawing, across whole pictures: half a tick's step each time.
         F32 moved = drawn - lastDrawn;
         moved -= std::floor(moved + 0.5f);
         EXPECT_NEAR(moved, fraction == 1.0f ? 0.0f : 0.15f, 1e-3f) << "tick " << tick << " fraction " << fraction;
         lastDrawn = drawn;
      }
   }
   EXPECT_GT(highest, 1.0f);
   EXPECT_LT(highest, 2.0f);
   EXPECT_LT(mScroller->getScrollPosition().x, 2.0f);
}

TEST_F(ScrollerDisplay, ScrollingDrawsTheMovedPicture)
{
   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   // Up and to the left at 40 units a second each way.
   call(mScroller, "setScrollPolar", "315", "56.5685425");
   EXPECT_NEAR(mScroller->getScrollX(), -40.0f, 1e-3f);
   EXPECT_NEAR(mScroller->getScrollY(), -40.0f, 1e-3f);
   // Half a picture a second across (40 of 80 units) and down (20 of 40): after 16 ticks
   // (0.512 s) the picture has moved on by 0.256 both ways.
   mScroller->setScroll(40, 20);
   for (U32 i = 0; i < 16; i++)
      mGraph->processTick();
   mScroller->interpolateTick(0.0f);
   EXPECT_NEAR(mScroller->getRenderPosition().x, 16 * h2dSceneGraph::TickSeconds * 0.5f, 1e-4f);
   EXPECT_NEAR(mScroller->getRenderPosition().y, 16 * h2dSceneGraph::TickSeconds * 0.5f, 1e-4f);
   render("scrollerMoved.png");
   // Texture x runs from 0.256: the left quarters until 0.244 across, the right ones until
   // 0.744, then the left again. Down, the top quarters until 0.244, the bottom ones until 0.744.
   const std::tuple<F32, F32, U32> samples[] = {{0.2f, 0.15f, Red},   {0.5f, 0.15f, Green}, {0.9f, 0.15f, Red},
                                                {0.2f, 0.5f, Blue},    {0.5f, 0.5f, Yellow}, {0.9f, 0.5f, Blue},
                                                {0.5f, 0.9f, Green}};
   glFinish();
   for (const auto& [across, down, colour] : samples)
      EXPECT_TRUE(pixelNear(32 + S32(256 * across), 56 + S32(128 * down), colour))
         << across << ", " << down << ": expected " << std::hex << colour << ", read " << at(across, down);
}

TEST_F(ScrollerDisplay, ASourceRectangleDrawsThosePixelsOverTheObject)
{
   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   mScroller->setSourceRect(RectI(0, 0, 64, 32));
   const F32* area = mScroller->getTextureArea();
   EXPECT_FLOAT_EQ(area[0], 0.0f);
   EXPECT_FLOAT_EQ(area[1], 0.0f);
   EXPECT_FLOAT_EQ(area[2], 0.25f);
   EXPECT_FLOAT_EQ(area[3], 0.25f);

   // The green quarter alone, through the script method.
   call(mScroller, "setSourceRect", "128", "0", "128", "64");
   EXPECT_TRUE(mScroller->getUseSourceRect());
   render("scrollerSourceRect.png");
   EXPECT_EQ(pixelsDifferingIn(RectI(36, 60, 248, 120), Green), 0u);

   // A width of 0 turns it off and the whole picture shows again.
   mScroller->setDataField(StringTable::insert("sourceRect"), nullptr, "0 0 0 32");
   EXPECT_FALSE(mScroller->getUseSourceRect());
   render("scrollerSourceRectOff.png");
   expectRow({{0.05f, Red}, {0.95f, Green}}, {{0.05f, Blue}, {0.95f, Yellow}});

   // The flag set on its own over a rectangle never given warns and draws nothing of the picture.
   h2dScroller* fresh = addScroller();
   fresh->setDataField(StringTable::insert("useSourceRect"), nullptr, "1");
   EXPECT_TRUE(mentions(consoleOf([&] { ASSERT_TRUE(fresh->setImageMap("quarterMap")); }),
                        "h2dScroller :: Invalid Source Rect (quarterMap) Ignoring (no rendering will happen!)"));
   EXPECT_FLOAT_EQ(fresh->getTextureArea()[2], 0.0f);
}

TEST_F(ScrollerDisplay, ImageMapsAndRepeatsAreCheckedWithTheirWarnings)
{
   struct Refusal
   {
      const char* name;
      const char* warning;
   };
   const Refusal refusals[] = {
      {"noSuchMap", "h2dScroller::setImageMap() - Invalid h2dImageMapDatablock datablock (noSuchMap)"},
      {"", "h2dScroller::setImageMap() - Invalid h2dImageMapDatablock datablock ()"},
      {"quarterCells",
       "h2dScroller::setImageMap() - h2dImageMapDatablock datablock *must* be in FULL mode! (quarterCells)"},
   };
   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   for (const Refusal& refusal : refusals)
   {
      SCOPED_TRACE(refusal.name);
      EXPECT_TRUE(mentions(consoleOf([&] { call(mScroller, "setImageMap", refusal.name); }), refusal.warning));
      EXPECT_STREQ(call(mScroller, "getImageMap"), "quarterMap");
   }

   EXPECT_TRUE(mentions(consoleOf([&] { call(mScroller, "setRepeat", "0 2"); }),
                        "h2dScroller::setRepeat() - Repeats must be greater than zero!"));
   EXPECT_FLOAT_EQ(mScroller->getRepeatX(), 0.0001f);
   EXPECT_FLOAT_EQ(mScroller->getRepeatY(), 2.0f);

   const char* const forms[][3] = {{"setRepeat", "1 2 3", nullptr}, {"setScroll", "5", nullptr},
                                   {"setScrollPosition", "1 2", "3"}};
   for (const auto& form : forms)
   {
      SCOPED_TRACE(form[0]);
      const std::string printed = form[2] ? consoleOf([&] { call(mScroller, form[0], form[1], form[2]); })
                                          : consoleOf([&] { call(mScroller, form[0], form[1]); });
      EXPECT_TRUE(mentions(printed, std::string("h2dScroller::") + form[0] + "() - Invalid number of parameters!"));
   }
   EXPECT_FLOAT_EQ(mScroller->getRepeatY(), 2.0f);
}

TEST_F(ScrollerDisplay, FieldsAndMethodsReadAndWriteTheSameValues)
{
   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   struct Case
   {
      const char* field;
      const char* setter;
      const char* getter;
      const char* value;
   };
   const Case cases[] = {
      {"repeatX", "setRepeatX", "getRepeatX", "3"},
      {"repeatY", "setRepeatY", "getRepeatY", "1.5"},
      {"scrollX", "setScrollX", "getScrollX", "-7"},
      {"scrollY", "setScrollY", "getScrollY", "12"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.field);
      call(mScroller, c.setter, c.value);
      EXPECT_FLOAT_EQ(F32(std::atof(call(mScroller, c.getter))), F32(std::atof(c.value)));
      EXPECT_FLOAT_EQ(F32(std::atof(mScroller->getDataField(StringTable::insert(c.field), nullptr))),
                      F32(std::atof(c.value)));
      mScroller->setDataField(StringTable::insert(c.field), nullptr, "2");
      EXPECT_FLOAT_EQ(F32(std::atof(call(mScroller, c.getter))), 2.0f);
   }
   // The position fields set and read back pictures, folded into [0, 1); the methods take world
   // units: 10 of 80 units, repeated twice, are a quarter of a picture.
   for (const auto& [value, pictures] : {std::pair{"0.25", 0.25f}, std::pair{"1.75", 0.75f}, std::pair{"-0.5", -0.5f}})
   {
      mScroller->setDataField(StringTable::insert("scrollPositionX"), nullptr, value);
      EXPECT_FLOAT_EQ(F32(std::atof(call(mScroller, "getScrollPositionX"))), pictures) << value;
      const std::string read = mScroller->getDataField(StringTable::insert("scrollPositionX"), nullptr);
      EXPECT_FLOAT_EQ(F32(std::atof(read.c_str())), pictures) << value;
      // Read back and set again, the field keeps its value.
      mScroller->setDataField(StringTable::insert("scrollPositionX"), nullptr, read.c_str());
      EXPECT_FLOAT_EQ(F32(std::atof(call(mScroller, "getScrollPositionX"))), pictures) << value;
   }
   call(mScroller, "setScrollPositionX", "10");
   EXPECT_FLOAT_EQ(F32(std::atof(mScroller->getDataField(StringTable::insert("scrollPositionX"), nullptr))), 0.25f);
   EXPECT_STREQ(mScroller->getDataField(StringTable::insert("imageMap"), nullptr), "quarterMap");

   // The class defaults go into the default scene-object datablock of scrollers made after it is set.
   h2dSceneObjectDatablock* defaults = new h2dSceneObjectDatablock;
   ASSERT_TRUE(defaults->registerObject());
   h2dSceneObjectDatablock::setDefault(defaults);
   h2dScroller* later = addScroller();
   h2dSceneObjectDatablock::setDefault(nullptr);
   for (const char* field : {"repeatX", "repeatY", "scrollX", "scrollY", "scrollPositionX", "scrollPositionY"})
      EXPECT_STREQ(defaults->getDataField(StringTable::insert(field), nullptr),
                   std::string(field).starts_with("repeat") ? "1" : "0")
         << field;
   EXPECT_NE(later, nullptr);
   defaults->deleteObject();
}

TEST_F(ScrollerDisplay, TheStreamLevelCarriesRepeatsSpeedsAndImageMapButNotTheSourceRectangle)
{
   // Without an image map: the level is its header, version 4, four floats and the flag 0.
   const std::vector<U8> empty = saved(*mScroller);
   const size_t level = std::string(empty.begin(), empty.end()).find("2DSC");
   ASSERT_NE(level, std::string::npos);
   EXPECT_EQ(empty.size(), level + 8 + 16 + 1);
   EXPECT_EQ(empty[level + 4], 4u);
   EXPECT_EQ(empty.back(), 0u);

   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   mScroller->setRepeat(2, 3);
   mScroller->setScroll(4, -5);
   mScroller->setSourceRect(RectI(128, 0, 128, 64));
   mScroller->setScrollPosition(20, 0);
   const std::vector<U8> bytes = saved(*mScroller);
   EXPECT_EQ(bytes.size(), level + 8 + 16 + 1 + 1 + strlen("quarterMap"));

   h2dScroller* read = addScroller();
   ASSERT_TRUE(loaded(*read, bytes));
   EXPECT_STREQ(read->getImageMapName(), "quarterMap");
   EXPECT_FLOAT_EQ(read->getRepeatX(), 2.0f);
   EXPECT_FLOAT_EQ(read->getRepeatY(), 3.0f);
   EXPECT_FLOAT_EQ(read->getScrollX(), 4.0f);
   EXPECT_FLOAT_EQ(read->getScrollY(), -5.0f);
   EXPECT_FALSE(read->getUseSourceRect());
   EXPECT_FLOAT_EQ(read->getScrollPosition().x, 0.0f);
   const std::vector<U8> again = saved(*read);
   EXPECT_EQ(std::vector<U8>(again.begin() + S32(level), again.end()),
             std::vector<U8>(bytes.begin() + S32(level), bytes.end()));

   // A record cut short, or holding a value that is not a number, fails and changes nothing.
   h2dScroller* refused = addScroller();
   EXPECT_FALSE(loaded(*refused, std::vector<U8>(bytes.begin(), bytes.end() - 4)));
   std::vector<U8> notANumber = bytes;
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   std::memcpy(&notANumber[level + 8], &nan, sizeof(nan));
   EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_FALSE(loaded(*refused, notANumber)); }),
                        "h2dScroller::loadStream() - Invalid repeat or scroll value!"));
   EXPECT_EQ(refused->getValidImageMap(), nullptr);
   EXPECT_FLOAT_EQ(refused->getRepeatX(), 1.0f);

   // A copy keeps the picture where the source shows it.
   h2dScroller* copy = addScroller();
   mScroller->copyTo(copy);
   EXPECT_STREQ(copy->getImageMapName(), "quarterMap");
   EXPECT_FLOAT_EQ(copy->getRepeatX(), 2.0f);
   EXPECT_FLOAT_EQ(copy->getScrollY(), -5.0f);
   EXPECT_FLOAT_EQ(copy->getScrollPosition().x, mScroller->getScrollPosition().x);
   EXPECT_FALSE(copy->getUseSourceRect());
}

TEST_F(ScrollerDisplay, AStillSinglePictureClampsItsEdgesAndScrollingRepeatsThem)
{
   // Four texels across, red then blue, stretched 64 times: sampled smoothly, an edge pixel
   // takes its colour from the edge texel alone when clamped, and half from the opposite edge's
   // texel when the texture repeats.
   mImages.writeImage("halves.png", SceneDisplay::picture(4, 4, [](U32 x, U32) { return x < 2 ? Red : Blue; }));
   h2dImageMapDatablock* halves = registered(new h2dImageMapDatablock, "halvesMap",
                                             {{"imageName", "halves.png"}, {"imageMode", "FULL"},
                                              {"filterMode", "SMOOTH"}, {"filterPad", "0"}});
   ASSERT_NE(halves, nullptr);
   ASSERT_TRUE(mScroller->setImageMap("halvesMap"));

   render("scrollerClamped.png");
   expectPixels({{32, 120, Red, "left edge, clamped"}, {287, 120, Blue, "right edge, clamped"}});

   // Scrolling across (not yet moved) repeats across only.
   mScroller->setScroll(5, 0);
   render("scrollerRepeatingAcross.png");
   expectPixels({{32, 120, 0x800080, "left edge, repeating"}, {287, 120, 0x800080, "right edge, repeating"}});
   mScroller->setScroll(0, 0);
   render("scrollerClampedAgain.png");
   expectPixels({{32, 120, Red, "left edge, clamped again"}});
   halves->deleteObject();
}

TEST_F(ScrollerDisplay, ASceneOfAScrollerLoadsAndSavesTheSameBytesAndDrawsAgain)
{
   ASSERT_TRUE(mScroller->setImageMap("quarterMap"));
   mScroller->setRepeat(2, 3);
   ASSERT_TRUE(loadedScene(savedScene()));
   // The replaced scroller goes at this tick.
   mGraph->processTick();
   ASSERT_EQ(mGraph->getSceneObjectCount(), 1u);
   h2dScroller* loaded = dynamic_cast<h2dScroller*>(mGraph->getSceneObject(0));
   ASSERT_NE(loaded, nullptr);
   EXPECT_STREQ(loaded->getImageMapName(), "quarterMap");
   EXPECT_FLOAT_EQ(loaded->getRepeatY(), 3.0f);
   render("scrollerSceneLoaded.png");
   expectRow({{0.1f, Blue}, {0.4f, Yellow}, {0.6f, Blue}, {0.9f, Yellow}}, {{0.1f, Red}, {0.4f, Green}});
}
