// GuiVectorFieldCtrl drawn on Mesa under a virtual X server: a faint green added over what lies
// beneath its area, nothing outside it. The frame is saved as a PNG to look at.
#include <gtest/gtest.h>

#include "gui/display/guiPixelProbe.h"
#include "gui/utility/guiVectorFieldCtrl.h"

namespace
{
constexpr U32 Grey = 0x808080;
// Grey plus a tenth of the green 128: the constant blend colour scales the fill, the frame
// beneath is added whole.
constexpr U32 GreenOverGrey = 0x808D80;

using GuiVectorFieldDisplay = GuiDisplayTest;

TEST_F(GuiVectorFieldDisplay, TheControlAddsAFaintGreenOverItsArea)
{
   mCanvas->resize(Point2I(0, 0), Point2I(Width, Height));
   GuiVectorFieldCtrl* field = new GuiVectorFieldCtrl;
   field->resize(Point2I(20, 30), Point2I(100, 80));
   ASSERT_TRUE(field->registerObject());
   mCanvas->addObject(field);
   glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   mCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, Width, Height));
   saveShot("guiVectorField.png");
   expectPixels({
      {21, 31, GreenOverGrey, "inside, top left"},
      {118, 108, GreenOverGrey, "inside, bottom right"},
      {70, 70, GreenOverGrey, "inside, middle"},
      {18, 70, Grey, "left of it"},
      {70, 112, Grey, "below it"},
      {130, 40, Grey, "right of it"},
   });
}
} // namespace
