// Static sprites drawn by a scene window on Mesa under a virtual X server from the frames of a
// two-cell image map: the whole frame, the part a render rectangle picks out, nothing for a
// rectangle outside the object; and the sprites' image map, frame, stream level, copies and a
// scene file holding them, loaded and drawn again. Each drawing test saves its frame as a PNG.
#include <gtest/gtest.h>

#include "H2D/display/sprites/spriteCellsFixture.h"
#include "H2D/sprites/h2dAnimatedSprite.h"
#include "H2D/sprites/h2dStaticSprite.h"

#include <string>
#include <vector>

using SceneDisplay::consoleOf;
using SceneDisplay::mentions;

namespace
{
class StaticSpriteDisplay : public SpriteCellsDisplay
{
protected:
   void SetUp() override
   {
      SpriteCellsDisplay::SetUp();
      if (HasFatalFailure())
         return;
      mSprite = addSprite<h2dStaticSprite>();
   }

   h2dStaticSprite* mSprite = nullptr;
};

// Where the "2DSS" level starts: after the scene object's level, found as its header bytes.
size_t spriteLevelAt(const std::vector<U8>& bytes)
{
   const std::string text(bytes.begin(), bytes.end());
   return text.find("2DSS");
}
} // namespace

TEST_F(StaticSpriteDisplay, DrawsTheWholeFrameOverTheObject)
{
   ASSERT_TRUE(mSprite->setImageMap("cellMap", 1));
   render("staticSpriteFrame1.png");
   expectSprite(Blue, Green, "frame 1");

   ASSERT_TRUE(mSprite->setFrame(0));
   mSprite->setFlipX(true);
   mGraph->processTick();
   render("staticSpriteFrame0Flipped.png");
   expectSprite(Yellow, Red, "frame 0 mirrored");
}

TEST_F(StaticSpriteDisplay, ARenderRectangleDrawsThatPartOfTheFrameOverThatPartOfTheObject)
{
   ASSERT_TRUE(mSprite->setImageMap("cellMap", 0));
   // The central quarter of frame 0 (red, then yellow from its middle) over the object's
   // central quarter, pixels (176, 120) to (208, 152).
   mSprite->setDataField(StringTable::insert("renderRectMin"), nullptr, "-0.5 -0.5");
   mSprite->setDataField(StringTable::insert("renderRectMax"), nullptr, "0.5 0.5");
   render("staticSpriteRenderRect.png");
   expectPixels({
      {180, 124, Red, "quarter's top-left"},
      {188, 148, Red, "quarter's left half"},
      {196, 124, Yellow, "quarter's right half"},
      {204, 148, Yellow, "quarter's bottom-right"},
      {168, 136, Black, "object outside the quarter, left"},
      {216, 136, Black, "object outside the quarter, right"},
      {192, 112, Black, "object above the quarter"},
      {192, 160, Black, "object below the quarter"},
   });

   // The whole frame through the rectangle, as the whole-frame quad draws it.
   mSprite->setRenderRect(Point2F(-1, -1), Point2F(1, 1));
   render("staticSpriteRenderRectWhole.png");
   expectSprite(Red, Yellow, "rectangle -1..1");

   // A corner beyond the object draws nothing.
   mSprite->setRenderRect(Point2F(-1.5f, -1), Point2F(1, 1));
   render("staticSpriteRenderRectOutside.png");
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);
}

TEST_F(StaticSpriteDisplay, ImageMapAndFrameAreCheckedAndKeptOnFailure)
{
   EXPECT_EQ(consoleOf([&] {
                EXPECT_FALSE(mSprite->setImageMap("", 0));
                EXPECT_FALSE(mSprite->setImageMap(nullptr, 0));
             }),
             "");
   EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_FALSE(mSprite->setFrame(0)); }),
                        "h2dStaticSprite::setFrame() - Cannot set Frame without existing h2dImageMapDatablock Datablock!"));

   // By id: the text is stored, the query answers the datablock's name.
   ASSERT_TRUE(mSprite->setImageMap(mImageMap->getIdString(), 1));
   EXPECT_STREQ(mSprite->getImageMapText(), mImageMap->getIdString());
   EXPECT_STREQ(mSprite->getImageMapName(), "cellMap");

   struct Refusal
   {
      const char* name;
      S32 frame;
      const char* warning;
   };
   const Refusal refusals[] = {
      {"noSuchMap", 0, "h2dStaticSprite::setImageMap() - h2dImageMapDatablock Datablock is invalid! (noSuchMap)"},
      {"twoCells", 0, "h2dStaticSprite::setImageMap() - h2dImageMapDatablock Datablock is invalid! (twoCells)"},
      {"cellMap", -1, "h2dStaticSprite::setImageMap() - Invalid Frame #-1 for h2dImageMapDatablock Datablock! (cellMap)"},
      {"cellMap", 2, "h2dStaticSprite::setImageMap() - Invalid Frame #2 for h2dImageMapDatablock Datablock! (cellMap)"},
   };
   for (const Refusal& refusal : refusals)
   {
      SCOPED_TRACE(refusal.warning);
      EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_FALSE(mSprite->setImageMap(refusal.name, refusal.frame)); }),
                           refusal.warning));
      EXPECT_EQ(mSprite->getFrame(), 1);
      EXPECT_EQ(mSprite->getValidImageMap(), mImageMap);
   }
   EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_FALSE(mSprite->setFrame(-1)); }),
                        std::string("h2dStaticSprite::setFrame() - Invalid Frame #-1 for h2dImageMapDatablock "
                                    "Datablock! (") + mSprite->getIdString() + ")"));

   // The 3D class names itself.
   h2dStaticSprite3D* sprite3D = addSprite<h2dStaticSprite3D>();
   EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_FALSE(sprite3D->setImageMap("cellMap", 5)); }),
                        "h2dStaticSprite3D::setImageMap() - Invalid Frame #5 for h2dImageMapDatablock Datablock! (cellMap)"));
}

TEST_F(StaticSpriteDisplay, TheStreamLevelHoldsTheImageMapNameAndFrame)
{
   // Without an image map the level is the flag 0 alone after its header and version.
   const std::vector<U8> empty = saved(*mSprite);
   const size_t level = spriteLevelAt(empty);
   ASSERT_NE(level, std::string::npos);
   EXPECT_EQ(empty.size(), level + 9);
   EXPECT_EQ(empty[level + 4], 3u);
   EXPECT_EQ(empty.back(), 0u);

   ASSERT_TRUE(mSprite->setImageMap("cellMap", 1));
   const std::vector<U8> bytes = saved(*mSprite);
   for (h2dStaticSprite* copy : {static_cast<h2dStaticSprite*>(addSprite<h2dStaticSprite>()),
                                 static_cast<h2dStaticSprite*>(addSprite<h2dStaticSprite3D>())})
   {
      SCOPED_TRACE(copy->getClassName());
      ASSERT_TRUE(mSprite->getClassRep() == copy->getClassRep() ? copy->copy(mSprite, false)
                                                                 : loaded(*copy, bytes));
      EXPECT_STREQ(copy->getImageMapName(), "cellMap");
      EXPECT_EQ(copy->getFrame(), 1);
      // One "2DSS" level, the same bytes from either class.
      const std::vector<U8> again = saved(*copy);
      EXPECT_EQ(std::string(again.begin() + spriteLevelAt(again), again.end()),
                std::string(bytes.begin() + spriteLevelAt(bytes), bytes.end()));
      EXPECT_EQ(std::string(again.begin(), again.end()).find("2DSS", spriteLevelAt(again) + 4), std::string::npos);
   }

   // A static sprite does not copy into an animated one.
   h2dAnimatedSprite* animated = addSprite<h2dAnimatedSprite>();
   EXPECT_TRUE(mentions(consoleOf([&] { EXPECT_FALSE(animated->copy(mSprite, false)); }),
                        "h2dSceneObject::copy() - Cannot Copy; Objects are not the same type! "
                        "(h2dStaticSprite)->(h2dAnimatedSprite)"));
}

TEST_F(StaticSpriteDisplay, CopyToCarriesTheImageMapAndAnimatedSpritesStartAfresh)
{
   ASSERT_TRUE(mSprite->setImageMap("cellMap", 1));
   h2dStaticSprite* target = addSprite<h2dStaticSprite>();
   mSprite->copyTo(target);
   EXPECT_STREQ(target->getImageMapName(), "cellMap");
   EXPECT_EQ(target->getFrame(), 1);

   h2dAnimatedSprite* source = addSprite<h2dAnimatedSprite>();
   ASSERT_TRUE(source->playAnimation("twoCells", false, -1, false));
   for (U32 i = 0; i < 4; i++)
      mGraph->processTick();
   ASSERT_EQ(source->getController().getFrameIndex(), 1u);
   h2dAnimatedSprite* copy = addSprite<h2dAnimatedSprite>();
   source->copyTo(copy);
   EXPECT_STREQ(copy->getController().getAnimationName(), "twoCells");
   EXPECT_EQ(copy->getController().getFrameIndex(), 0u);
}

TEST_F(StaticSpriteDisplay, ASceneFileOfSpritesLoadsAndSavesTheSameBytesAndDrawsAgain)
{
   ASSERT_TRUE(mSprite->setImageMap("cellMap", 1));
   h2dStaticSprite3D* sprite3D = addSprite<h2dStaticSprite3D>();
   ASSERT_TRUE(sprite3D->setImageMap("cellMap", 0));
   sprite3D->setPosition(h2dVector(-30, 5));
   h2dAnimatedSprite* animated = addSprite<h2dAnimatedSprite>();
   ASSERT_TRUE(animated->playAnimation("twoCells", false, -1, false));
   animated->setPosition(h2dVector(-30, -25));
   ASSERT_GE(sprite3D->mount(animated, h2dVector(0.5f, 0), 0.0f, false, false, true, true), 0);
   mGraph->processTick();

   const std::vector<U8> first = savedScene();
   ASSERT_TRUE(loadedScene(first));
   // The file holds the scene's tile map first (loaded as a map of its own), then the sprites.
   ASSERT_EQ(mGraph->getSceneObjectCount(), 4u);
   EXPECT_STREQ(mGraph->getSceneObject(0)->getClassName(), "h2dTileMap");
   EXPECT_EQ(savedScene(), first);
   // The replaced sprites go at this tick.
   mGraph->processTick();

   // The loaded scene draws the static sprite's frame 1 where the first one was.
   render("staticSpriteSceneLoaded.png");
   expectPixels({{164, 108, Blue, "loaded sprite's left half"}, {220, 164, Green, "loaded sprite's right half"}});
   h2dSceneObject* loadedChild = mGraph->getSceneObject(3);
   ASSERT_NE(loadedChild, nullptr);
   EXPECT_STREQ(loadedChild->getClassName(), "h2dStaticSprite3D");
   EXPECT_EQ(loadedChild->getMountParent(), mGraph->getSceneObject(2));
}
