// What the static and animated sprite display tests share: a two-cell image map "cellMap" of
// 32 x 32 cells (cell 0 red on its left half and yellow on its right, cell 1 blue on its left
// half and green on its right), an animation "twoCells" over both cells, each shown for 0.1 s
// (three 32 ms ticks stay on cell 0, the fourth reaches cell 1), and a scene whose sprites cover
// world (0, -5) to (20, 15), pixels (160, 104) to (224, 168).
#pragma once

#include "H2D/display/scene/sceneDisplayFixture.h"
#include "H2D/images/h2dAnimationDatablock.h"
#include "H2D/images/h2dImageMapDatablock.h"

class SpriteCellsDisplay : public SceneDisplayTest<>
{
protected:
   static constexpr U32 Black = 0x000000, Red = 0xFF0000, Yellow = 0xFFFF00, Blue = 0x0000FF, Green = 0x00FF00;

   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      if (HasFatalFailure())
         return;
      mImages.writeImage("cells.png", SceneDisplay::picture(64, 32, [](U32 x, U32) {
                            return x < 16 ? Red : x < 32 ? Yellow : x < 48 ? Blue : Green;
                         }));
      ASSERT_FALSE(HasFatalFailure());
      mImageMap = registered(new h2dImageMapDatablock, "cellMap",
                             {{"imageName", "cells.png"}, {"imageMode", "CELL"}, {"cellWidth", "32"}, {"cellHeight", "32"}});
      ASSERT_NE(mImageMap, nullptr);
      ASSERT_EQ(mImageMap->getFrameCount(), 2u);
      mAnimation = registered(new h2dAnimationDatablock, "twoCells", {{"imageMap", "cellMap"}, {"animationTime", "0.2"}});
      ASSERT_NE(mAnimation, nullptr);
      startScene(SceneDisplay::GlobalTileMap::Kept);
   }

   template <class Sprite>
   Sprite* addSprite()
   {
      return placed(new Sprite, h2dVector(20, 20), h2dVector(10, 5));
   }

   // The sprite's left and right halves, and black just outside its four sides.
   void expectSprite(U32 left, U32 right, const char* what)
   {
      SCOPED_TRACE(what);
      expectPixels({
         {164, 108, left, "top-left"},          {188, 164, left, "left half's bottom"},
         {196, 108, right, "right half's top"}, {220, 164, right, "bottom-right"},
         {156, 136, Black, "left of it"},       {228, 136, Black, "right of it"},
         {192, 100, Black, "above it"},         {192, 172, Black, "below it"},
      });
   }

   h2dImageMapDatablock* mImageMap = nullptr;
   h2dAnimationDatablock* mAnimation = nullptr;
};
