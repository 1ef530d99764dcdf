// A scene of coloured quads drawn through scene windows on Mesa under a virtual X server: the
// quads land where the camera puts them, the front layer covers the back one, and moving or
// zooming the camera, or placing the window inside another control, moves them on the screen.
// Each test saves its frame as a PNG to look at.
#include <gtest/gtest.h>

#include "H2D/scene/colouredQuadObject.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "gui/display/guiFontDisplayTest.h"

namespace
{
constexpr U32 Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;

class SceneWindowDisplay : public GuiFontDisplayTest
{
protected:
   void SetUp() override
   {
      GuiFontDisplayTest::SetUp();
      graph = new h2dSceneGraph;
      ASSERT_TRUE(graph->registerObject());
      // World (-50, -37.5) to (50, 37.5) over 320 x 240 pixels: 3.2 pixels a unit.
      quad(1, 1, 0, 0, -50, -37.5f, 25); // red, at the top-left corner
      quad(5, 0, 1, 0, 0, 0, 25);        // green, from the centre, on a back layer
      quad(0, 0, 0, 1, 10, 10, 25);      // blue, in front, over the green's lower right
   }
   void TearDown() override
   {
      if (graph)
         graph->deleteObject();
      GuiFontDisplayTest::TearDown();
   }

   void quad(U32 layer, F32 red, F32 green, F32 blue, F32 x, F32 y, F32 size)
   {
      ColouredQuadObject* object = new ColouredQuadObject(red, green, blue);
      ASSERT_TRUE(object->registerObject());
      object->setLayer(layer);
      object->place(x, y, size, size);
      graph->addToScene(object, false);
      mObjects.push_back(object);
   }

   h2dSceneWindow* window(const RectI& bounds, GuiControl* parent)
   {
      h2dSceneWindow* control = makeControl<h2dSceneWindow>(parent, bounds);
      control->setSceneGraph(graph);
      return control;
   }

   h2dSceneGraph* graph = nullptr;
   std::vector<ColouredQuadObject*> mObjects;
};
} // namespace

TEST_F(SceneWindowDisplay, QuadsLandWhereTheCameraPutsThem)
{
   h2dSceneWindow* control = window(RectI(0, 0, Width, Height), mCanvas);
   render();
   saveShot("sceneWindowFresh.png");
   // Red (-50, -37.5)-(-25, -12.5) covers pixels 0..79, 0..79; green (0, 0)-(25, 25) covers
   // 160..239, 120..199; blue (10, 10)-(35, 35) covers 192..271, 152..231 and is in front.
   expectPixels({
      {2, 2, Red, "red's top-left"},          {77, 77, Red, "red's bottom-right"},
      {82, 82, Black, "past red"},            {162, 122, Green, "green's top-left"},
      {188, 190, Green, "green beside blue"}, {200, 160, Blue, "blue over green"},
      {268, 228, Blue, "blue's bottom-right"}, {158, 118, Black, "before green"},
      {275, 235, Black, "past blue"},
   });

   // Hidden in this window only: the green under it shows, and the object stays visible.
   control->setDontRenderObject(mObjects.back());
   render();
   expectPixels({{200, 160, Green, "green where blue was"}, {250, 210, Black, "nothing where blue alone was"}});
   EXPECT_TRUE(mObjects.back()->getVisible());
}

TEST_F(SceneWindowDisplay, MovingAndZoomingTheCameraMovesTheQuads)
{
   h2dSceneWindow* control = window(RectI(0, 0, Width, Height), mCanvas);
   // Centred on the green quad's centre (12.5, 12.5), at zoom 2: 6.4 pixels a unit.
   control->setCurrentCameraPosition(12.5f, 12.5f, 100, 75);
   control->setCurrentCameraZoom(2);
   render();
   saveShot("sceneWindowZoomed.png");
   // The view is (-12.5, -6.25) to (37.5, 31.25): green from pixel (80, 40) to (240, 200),
   // blue from (144, 104) on; red is out of view.
   expectPixels({
      {82, 42, Green, "green's top-left"},     {140, 190, Green, "green's lower left"},
      {150, 110, Blue, "blue's top-left"},     {300, 230, Blue, "blue reaching the edge"},
      {78, 38, Black, "above-left of green"},  {5, 5, Black, "red out of view"},
   });
}

TEST_F(SceneWindowDisplay, AWindowInsideAnotherControlDrawsInItsOwnRectangle)
{
   GuiControl* frame = makeControl<GuiControl>(mCanvas, RectI(40, 30, 240, 180));
   h2dSceneWindow* control = window(RectI(40, 30, 160, 120), frame);
   // The whole fresh view over 160 x 120 pixels at (80, 60): 1.6 pixels a unit.
   render();
   saveShot("sceneWindowNested.png");
   expectPixels({
      {82, 62, Red, "red at the window's corner"},      {118, 98, Red, "red's far corner"},
      {162, 122, Green, "green from the window's centre"}, {180, 140, Blue, "blue over green"},
      {78, 58, Black, "outside the window"},            {245, 185, Black, "past the window's corner"},
   });
   EXPECT_EQ(graph->getCurrentStats().objectsActualRender, 3u);
   control->setRenderMasks(~0u & ~1u, ~0u);
   render();
   expectPixels({{180, 140, Green, "layer 0 hidden: green shows"}, {82, 62, Red, "red still drawn"}});
}

TEST_F(SceneWindowDisplay, TheDebugBannerCoversTenLinesWithTextOnLinesTwoToNine)
{
   h2dSceneWindow* control = window(RectI(0, 0, Width, Height), mCanvas);
   const F32 text[4] = {1, 1, 1, 1};
   const F32 banner[4] = {0.5f, 0, 0.5f, 1};
   control->setDebugBanner("DejaVu Sans Mono", 10, text, banner);
   ASSERT_NE(control->getDebugFont(), nullptr);
   graph->setDebugOn(0, true);
   render();
   saveShot("sceneWindowBanner.png");
   const S32 line = S32(control->getDebugFont()->getHeight());
   const S32 bannerHeight = 10 * line + 16;
   constexpr U32 Purple = 0x800080;
   expectPixels({
      {316, 2, Purple, "the banner's top right"},
      {316, bannerHeight - 1, Purple, "the banner's last row"},
      {316, bannerHeight + 1, Black, "below the banner"},
   });
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, 8 + 2 * line), Purple), 0u) << "lines 0 and 1 stay empty";
   EXPECT_GT(pixelsDifferingIn(RectI(8, 8 + 2 * line, 200, line), Purple), 20u) << "line 2 holds text";
   EXPECT_GT(pixelsDifferingIn(RectI(8, 8 + 9 * line, 200, line), Purple), 20u) << "line 9 holds text";
}
