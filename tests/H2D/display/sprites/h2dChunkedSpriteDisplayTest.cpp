// Chunked sprites drawn by a scene window on Mesa under a virtual X server: a 600 x 300 picture
// cut into 3 x 2 pieces of its own colours, with white stripes along its right and bottom
// edges, drawn once and repeated; the datablock's loading, the sprite's script methods and its
// stream level. Each drawing test saves its frame as a PNG.
#include <gtest/gtest.h>

#include "H2D/display/scene/sceneDisplayFixture.h"
#include "H2D/sprites/h2dChunkedPieces.h"
#include "H2D/sprites/h2dChunkedSprite.h"
#include "gl/glExtensions.h"

#include <string>
#include <vector>

using SceneDisplay::mentions;

namespace
{
constexpr U32 Black = 0x000000, White = 0xFFFFFF;
// The colour of each piece, row by row.
constexpr U32 PieceColours[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFF00, 0x00FFFF, 0xFF00FF}};
constexpr U32 PictureWidth = 600, PictureHeight = 300;
// The picture's last 10 columns and last 10 rows are white.
constexpr U32 Stripe = 10;

class ChunkedSpriteDisplay : public SceneDisplayTest<>
{
protected:
   void SetUp() override
   {
      SceneDisplayTest::SetUp();
      if (HasFatalFailure())
         return;
      mImages.writeImage("wide.png", SceneDisplay::picture(PictureWidth, PictureHeight, [](U32 x, U32 y) {
                            const bool stripe = x >= PictureWidth - Stripe || y >= PictureHeight - Stripe;
                            return stripe ? White : PieceColours[y / 256][x / 256];
                         }));
      ASSERT_FALSE(HasFatalFailure());
      Con::evaluate("new h2dChunkedImageDatablock(widePicture) { imageName = \"wide.png\"; };");
      mChunkedImage = dynamic_cast<h2dChunkedImageDatablock*>(Sim::findObject("widePicture"));
      deleteAfterTest(mChunkedImage);
      ASSERT_NE(mChunkedImage, nullptr);

      startScene(SceneDisplay::GlobalTileMap::Dropped);
      ASSERT_FALSE(HasFatalFailure());
      // One world unit a pixel, the origin at the window's centre: the sprite covers world
      // (-150, -75) to (150, 75), pixels (10, 45) to (310, 195), half the picture's size.
      mWindow->setCurrentCameraPosition(0, 0, F32(Width), F32(Height));
      mSprite = placed(new h2dChunkedSprite, h2dVector(300, 150), h2dVector(0, 0));
   }

   // Checks the picture drawn over the window rectangle (left, top, width, height): each piece's
   // colour well inside it and the white stripes at the right and bottom edges.
   void expectPicture(F32 left, F32 top, F32 width, F32 height)
   {
      const F32 scaleX = width / F32(PictureWidth), scaleY = height / F32(PictureHeight);
      const auto at = [&](F32 x, F32 y) { return Point2I(S32(left + x * scaleX), S32(top + y * scaleY)); };
      // Piece centres, each clear of the stripes.
      const F32 columnCentres[3] = {128, 384, 546}, rowCentres[2] = {128, 273};
      for (U32 row = 0; row < 2; row++)
         for (U32 column = 0; column < 3; column++)
         {
            const Point2I point = at(columnCentres[column], rowCentres[row]);
            EXPECT_TRUE(pixelNear(point.x, point.y, PieceColours[row][column]))
               << "piece " << column << "," << row << " at " << point.x << "," << point.y << " read " << std::hex
               << pixel(point.x, point.y);
         }
      const Point2I rightStripe = at(PictureWidth - Stripe / 2, 128), bottomStripe = at(128, PictureHeight - Stripe / 2);
      EXPECT_TRUE(pixelNear(rightStripe.x, rightStripe.y, White)) << "right stripe at " << rightStripe.x;
      EXPECT_TRUE(pixelNear(bottomStripe.x, bottomStripe.y, White)) << "bottom stripe at " << bottomStripe.y;
   }

   h2dChunkedSprite* addSprite()
   {
      return placed(new h2dChunkedSprite);
   }

   // Runs a method of the sprite through the script engine; what the console printed.
   std::string scriptCall(const std::string& call)
   {
      return SceneDisplay::consoleOf(
         [&] { Con::evaluate((std::string(mSprite->getIdString()) + "." + call + ";").c_str()); });
   }

   h2dChunkedImageDatablock* mChunkedImage = nullptr;
   h2dChunkedSprite* mSprite = nullptr;
};

// Where the "2DCS" level starts: after the scene object's level, found as its header bytes.
size_t levelAt(const std::vector<U8>& bytes)
{
   return std::string(bytes.begin(), bytes.end()).find("2DCS");
}
} // namespace

TEST_F(ChunkedSpriteDisplay, APictureOf600By300IsCutIntoSixPiecesWhoseLastOnesShowOnlyThePicture)
{
   const ChunkedTextureHandle& texture = mChunkedImage->getChunkedTexture();
   ASSERT_EQ(texture.getColumnCount(), 3u);
   ASSERT_EQ(texture.getRowCount(), 2u);
   EXPECT_EQ(texture.getWidth(), PictureWidth);
   EXPECT_EQ(texture.getHeight(), PictureHeight);

   // Placed over a quad of the picture's own size, each piece covers its pixels.
   const h2dVector quad[4] = {h2dVector(0, 0), h2dVector(600, 0), h2dVector(600, 300), h2dVector(0, 300)};
   Vector<h2dChunkPiece> pieces;
   h2dLayoutChunkPieces(texture, quad, pieces);
   ASSERT_EQ(pieces.size(), 6u);
   struct Expected
   {
      U32 column, row;
      F32 x, y, width, height, uMax, vMax;
   };
   // The last pieces' share of their textures: all of it where GL takes any size, else the part
   // of the power of two (88 of 128, 44 of 64).
   const bool anySize = gGLExtensionState.textureNonPowerOfTwo;
   const F32 lastU = anySize ? 1.0f : 88.0f / 128, lastV = anySize ? 1.0f : 44.0f / 64;
   const Expected expected[] = {
      {0, 0, 0, 0, 256, 256, 1, 1},          {1, 0, 256, 0, 256, 256, 1, 1},
      {2, 0, 512, 0, 88, 256, lastU, 1},     {0, 1, 0, 256, 256, 44, 1, lastV},
      {1, 1, 256, 256, 256, 44, 1, lastV},   {2, 1, 512, 256, 88, 44, lastU, lastV},
   };
   for (U32 i = 0; i < 6; i++)
   {
      const h2dChunkPiece& piece = pieces[i];
      const Expected& e = expected[i];
      SCOPED_TRACE(testing::Message() << "piece " << e.column << "," << e.row);
      EXPECT_EQ(piece.column, e.column);
      EXPECT_EQ(piece.row, e.row);
      EXPECT_FLOAT_EQ(piece.corner.x, e.x);
      EXPECT_FLOAT_EQ(piece.corner.y, e.y);
      EXPECT_FLOAT_EQ(piece.across.x, e.width);
      EXPECT_FLOAT_EQ(piece.across.y, 0);
      EXPECT_FLOAT_EQ(piece.down.x, 0);
      EXPECT_FLOAT_EQ(piece.down.y, e.height);
      EXPECT_FLOAT_EQ(piece.uMax, e.uMax);
      EXPECT_FLOAT_EQ(piece.vMax, e.vMax);
   }

   // A second datablock of the same picture shares its chunked texture.
   Con::evaluate("new h2dChunkedImageDatablock(samePicture) { imageName = \"wide.png\"; };");
   h2dChunkedImageDatablock* same = dynamic_cast<h2dChunkedImageDatablock*>(Sim::findObject("samePicture"));
   ASSERT_NE(same, nullptr);
   EXPECT_EQ(same->getChunkedTexture().getTexture(), texture.getTexture());
   same->deleteObject();
}

TEST_F(ChunkedSpriteDisplay, DrawsThePictureOverTheObjectOnceOrInEveryRepeatCell)
{
   // Without a picture nothing is drawn, not even the debug overlays.
   mSprite->setDebugModes(0xFF);
   render("chunkedSpriteEmpty.png");
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);
   mSprite->setDebugModes(0);

   ASSERT_TRUE(mSprite->setChunkedImage("widePicture"));
   render("chunkedSpriteOnce.png");
   expectPicture(10, 45, 300, 150);
   expectPixels({{6, 120, Black, "left of it"}, {314, 120, Black, "right of it"}, {160, 41, Black, "above it"},
                 {160, 199, Black, "below it"}});

   // Repeat (2, 3): six cells, each half the width and a third of the height.
   mSprite->setRepeat(2, 3);
   render("chunkedSpriteRepeated.png");
   for (U32 j = 0; j < 3; j++)
      for (U32 i = 0; i < 2; i++)
      {
         SCOPED_TRACE(testing::Message() << "cell " << i << "," << j);
         expectPicture(10 + 150.0f * F32(i), 45 + 50.0f * F32(j), 150, 50);
      }
}

TEST_F(ChunkedSpriteDisplay, ADatablockWhosePictureDoesNotLoadIsNotAdded)
{
   startConsoleCapture();
   Con::evaluate("new h2dChunkedImageDatablock(missingPicture) { imageName = \"missing.png\"; };");
   EXPECT_TRUE(mentions(takeConsoleCapture(),
                        "h2dChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!"));
   EXPECT_EQ(Sim::findObject("missingPicture"), nullptr);
}

TEST_F(ChunkedSpriteDisplay, ScriptMethodsSetThePictureAndTheRepeats)
{
   EXPECT_EQ(scriptCall("setChunkedImage(\"\")"), "");
   EXPECT_TRUE(mentions(scriptCall("setChunkedImage(\"noSuchPicture\")"),
                        "h2dChunkedSprite::setChunkedImage() - h2dChunkedImageDatablock Datablock is invalid! "
                        "(noSuchPicture)"));
   EXPECT_EQ(mSprite->getChunkedImage(), nullptr);
   EXPECT_EQ(scriptCall("setChunkedImage(widePicture)"), "");
   EXPECT_EQ(mSprite->getChunkedImage(), mChunkedImage);

   struct Case
   {
      const char* call;
      U32 repeatX, repeatY;
      const char* warning;
   };
   const Case cases[] = {
      {"setRepeat(\"4 5\")", 4, 5, nullptr},
      {"setRepeat(2, 3)", 2, 3, nullptr},
      {"setRepeat(\"0 2\")", 1, 2, "h2dChunkedSprite::setRepeat() - Repeats cannot be less than one!"},
      {"setRepeat(-3, 1)", 1, 1, "h2dChunkedSprite::setRepeat() - Repeats cannot be less than one!"},
      {"setRepeat(7, 100000)", 7, 256, "h2dChunkedSprite::setRepeat() - Repeats cannot be more than 256!"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call);
      const std::string printed = scriptCall(c.call);
      EXPECT_EQ(c.warning ? mentions(printed, c.warning) : printed.empty(), true) << printed;
      EXPECT_EQ(mSprite->getRepeatX(), c.repeatX);
      EXPECT_EQ(mSprite->getRepeatY(), c.repeatY);
   }
   for (const char* call : {"setRepeat(3)", "setRepeat(\"1 2 3\")"})
   {
      SCOPED_TRACE(call);
      EXPECT_TRUE(mentions(scriptCall(call), "h2dChunkedSprite::setRepeat() - Invalid number of parameters!"));
      EXPECT_EQ(mSprite->getRepeatX(), 7u);
      EXPECT_EQ(mSprite->getRepeatY(), 256u);
   }
}

TEST_F(ChunkedSpriteDisplay, TheStreamLevelKeepsThePictureAndRepeatsAndCapsReadCounts)
{
   ASSERT_TRUE(mSprite->setChunkedImage("widePicture"));
   mSprite->setRepeat(2, 3);
   const std::vector<U8> bytes = saved(*mSprite);
   const size_t level = levelAt(bytes);
   ASSERT_NE(level, std::string::npos);
   // Header, version 1, the flag, the name's length and text, two counts.
   ASSERT_EQ(bytes.size(), level + 4 + 4 + 1 + 1 + std::strlen("widePicture") + 8);
   EXPECT_EQ(bytes[level + 4], 1u);

   h2dChunkedSprite* copy = addSprite();
   ASSERT_TRUE(loaded(*copy, bytes));
   EXPECT_EQ(copy->getChunkedImage(), mChunkedImage);
   EXPECT_EQ(copy->getRepeatX(), 2u);
   EXPECT_EQ(copy->getRepeatY(), 3u);
   const std::vector<U8> again = saved(*copy);
   EXPECT_EQ(std::string(again.begin() + levelAt(again), again.end()), std::string(bytes.begin() + level, bytes.end()));

   // Counts far too large for drawing are capped when read; a short record changes nothing.
   std::vector<U8> huge = bytes;
   for (size_t i = huge.size() - 8; i < huge.size(); i++)
      huge[i] = 0xFF;
   h2dChunkedSprite* capped = addSprite();
   startConsoleCapture();
   ASSERT_TRUE(loaded(*capped, huge));
   EXPECT_TRUE(mentions(takeConsoleCapture(), "h2dChunkedSprite::setRepeat() - Repeats cannot be more than 256!"));
   EXPECT_EQ(capped->getRepeatX(), 256u);
   EXPECT_EQ(capped->getRepeatY(), 256u);

   h2dChunkedSprite* shortened = addSprite();
   EXPECT_FALSE(loaded(*shortened, std::vector<U8>(bytes.begin(), bytes.end() - 2)));
   EXPECT_EQ(shortened->getChunkedImage(), nullptr);
   EXPECT_EQ(shortened->getRepeatX(), 1u);

   // A sprite without a picture writes the flag 0 and no name; its loaded copy draws nothing.
   h2dChunkedSprite* empty = addSprite();
   const std::vector<U8> emptyBytes = saved(*empty);
   const size_t emptyLevel = levelAt(emptyBytes);
   ASSERT_EQ(emptyBytes.size(), emptyLevel + 4 + 4 + 1 + 8);
   EXPECT_EQ(emptyBytes[emptyLevel + 8], 0u);

   // Deleting the datablock leaves the sprite without a picture.
   mChunkedImage->deleteObject();
   EXPECT_EQ(mSprite->getChunkedImage(), nullptr);
   render("chunkedSpriteDatablockDeleted.png");
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u);
}

TEST_F(ChunkedSpriteDisplay, ASceneFileOfAChunkedSpriteLoadsSavesTheSameBytesAndDrawsAgain)
{
   ASSERT_TRUE(mSprite->setChunkedImage("widePicture"));
   mSprite->setRepeat(2, 1);
   const std::vector<U8> first = savedScene();
   ASSERT_TRUE(loadedScene(first));
   EXPECT_EQ(savedScene(), first);
   // The replaced sprite goes at this tick.
   mGraph->processTick();
   ASSERT_EQ(mGraph->getSceneObjectCount(), 1u);

   render("chunkedSpriteSceneLoaded.png");
   expectPicture(10, 45, 150, 150);
   expectPicture(160, 45, 150, 150);
}
