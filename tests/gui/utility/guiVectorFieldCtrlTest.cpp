// GuiVectorFieldCtrl keeps its warp mesh and its screen capture sized to itself, and goes on
// without its texture image.
#include <gtest/gtest.h>

#include <string>

#include "dgl/gBitmap.h"
#include "dgl/vectorField.h"
#include "gui/guiTestSupport.h"
#include "gui/utility/guiVectorFieldCtrl.h"
#include "support/consoleCapture.h"

namespace
{
using VectorFieldCtrl = GuiTextureTest;

// Makes a vector field control, sized before it is registered, and checks its mesh and screen
// capture with and without the texture image. Registration is covered by the console capture, so a
// missing image shows up in the log.
GuiVectorFieldCtrl* addVectorField(const RectI& bounds)
{
   GuiVectorFieldCtrl* control = new GuiVectorFieldCtrl;
   control->resize(bounds.point, bounds.extent);
   EXPECT_TRUE(control->registerObject());
   return control;
}

// Without an image the field still exists and spans the whole texture, 1 x 1. The capture follows
// each resize.
TEST_F(VectorFieldCtrl, AMissingImageIsReportedAndTheControlStillWorks)
{
   startConsoleCapture();
   GuiVectorFieldCtrl* control = addVectorField(RectI(5, 6, 70, 80));
   EXPECT_NE(takeConsoleCapture().find("Could not locate texture: common/TestMap"), std::string::npos);
   ASSERT_NE(control->getVectorField(), nullptr);
   EXPECT_EQ(control->getVectorField()->getDimensions(), Point2I(16, 21));
   EXPECT_EQ(control->getDynamicTexture().getCaptureExtent(), Point2I(70, 80));
   control->resize(Point2I(1, 2), Point2I(30, 40));
   EXPECT_EQ(control->getDynamicTexture().getCaptureExtent(), Point2I(30, 40));
   EXPECT_EQ(control->getVectorField()->getExtent(), Point2F(1.0f, 1.0f));
}

// The image has to be on disk before the control is made. Its 48 x 20 pixels give an extent of
// 0.75 x 0.625.
TEST_F(VectorFieldCtrl, TheFieldSpansThePartOfTheTextureTheImageFills)
{
   GBitmap* image = new GBitmap(48, 20, false, RGBA);
   mImages->makeFolder("common");
   writeImage("common/TestMap.png", image);
   GuiVectorFieldCtrl* control = addVectorField(RectI(0, 0, 70, 80));
   control->resize(Point2I(0, 0), Point2I(100, 100));
   ASSERT_NE(control->getVectorField(), nullptr);
   // The image is placed in a texture of 64 x 32.
   EXPECT_EQ(control->getVectorField()->getExtent(), Point2F(48.0f / 64.0f, 20.0f / 32.0f));
}
} // namespace
