// The debug overlays of scene objects drawn through a scene window on Mesa under a virtual X
// server: a turned object's quad in cyan inside its upright bounds in teal, and the world limit
// of the graph's debug modes as a white frame. The frame is saved as a PNG to look at.
#include <gtest/gtest.h>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "gui/display/guiPixelProbe.h"

namespace
{
constexpr U32 Black = 0x000000, Cyan = 0x00FFFF, Teal = 0x008080, White = 0xFFFFFF;

class SceneObjectDebugDisplay : public GuiDisplayTest
{
protected:
   void SetUp() override
   {
      GuiDisplayTest::SetUp();
      graph = new h2dSceneGraph;
      ASSERT_TRUE(graph->registerObject());
      // World (-50, -37.5) to (50, 37.5) over 320 x 240 pixels: 3.2 pixels a unit.
      h2dSceneWindow* window = makeControl<h2dSceneWindow>(mCanvas, RectI(0, 0, Width, Height));
      window->setSceneGraph(graph);
      object = new h2dSceneObject;
      ASSERT_TRUE(object->registerObject());
      object->getPhysics().setSize(h2dVector(50, 25));
      graph->addToScene(object, false);
      object->setRotation(30);
      object->updateSpatialConfig(false);
   }
   void TearDown() override
   {
      if (graph)
         graph->deleteObject();
      GuiDisplayTest::TearDown();
   }

   h2dSceneGraph* graph = nullptr;
   h2dSceneObject* object = nullptr;
};
} // namespace

TEST_F(SceneObjectDebugDisplay, TheQuadInsideItsBoundsAndTheWorldLimit)
{
   render();
   EXPECT_EQ(pixelsDifferingIn(RectI(0, 0, Width, Height), Black), 0u) << "no debug mode: nothing drawn";

   object->setDebugModes(1u << 1);
   object->setWorldLimit(h2dSceneObject::WorldLimitClamp, h2dVector(-40, -30), h2dVector(40, 30), false);
   graph->setDebugOn(4, true);
   render();
   saveShot("sceneObjectDebugOverlays.png");
   // The bounds of the turned 50 x 25 quad reach 27.9 units across and 23.3 down from the centre:
   // pixels 71 to 249 across, 45 to 195 down. The limit's frame is at pixels 32, 288, 24 and 216.
   EXPECT_TRUE(anyPixelNear(RectI(100, 43, 20, 5), Teal)) << "the bounds' top edge";
   EXPECT_TRUE(anyPixelNear(RectI(68, 100, 6, 20), Teal)) << "the bounds' left edge";
   EXPECT_TRUE(anyPixelNear(RectI(100, 60, 60, 60), Cyan)) << "the quad's upper left side inside its bounds";
   EXPECT_TRUE(anyPixelNear(RectI(30, 100, 5, 20), White)) << "the world limit's left side";
   EXPECT_TRUE(anyPixelNear(RectI(150, 214, 20, 5), White)) << "the world limit's bottom side";
   expectPixels({{160, 120, Black, "the object's middle is not filled"}, {10, 10, Black, "outside the limit"}});
}
