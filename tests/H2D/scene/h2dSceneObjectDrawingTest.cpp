// Tests of what a scene object sets up for drawing and draws of its own over a recording GL
// library: the blend state and the blend factor names, the blend colour's forms, and the debug
// overlays with their modes.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "H2D/scene/h2dBlendFactorNames.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "gl/glBinding.h"
#include "gl/glRecordingModule.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

namespace
{
using Calls = std::vector<std::string>;

// Fixture for the drawing tests. Two recording modules take the place of the GL and GLU libraries,
// so each GL call becomes a line of text with its numbers in decimal, and a test compares the
// whole sequence of calls, order included.
class SceneObjectDrawing : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // Any library bound before is released first, so the calls below go to the recording
      // modules.
      unbindGLLibrary();
      GLRecording::registerModule("objectDrawingGLU", "wgl");
      GLRecording::registerModule("objectDrawingGL", "wgl");
      ASSERT_TRUE(bindGLLibrary("objectDrawingGL", "objectDrawingGLU"));
      graph = objects.add(new h2dSceneGraph);
      object = objects.add(new h2dSceneObject);
      // A 4 by 2 object centred on (10, 20).
      object->getPhysics().setSize(h2dVector(4, 2));
      object->getPhysics().setPosition(h2dVector(10, 20));
      graph->addToScene(object, false);
      // Calls made during the setup are dropped, so a test starts with an empty record.
      GLRecording::clear();
   }
   void TearDown() override { unbindGLLibrary(); }

   Calls drawDebug()
   {
      GLRecording::clear();
      // Both rectangles span -100 to 100 in x and y, well around the object at (10, 20), so it is
      // not left out for being off view.
      object->renderObject(RectF(-100, -100, 200, 200), RectF(-100, -100, 200, 200));
      return GLRecording::calls();
   }

   static std::string warning(const std::function<void()>& action)
   {
      startConsoleCapture();
      action();
      return takeConsoleCapture();
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dSceneObject* object = nullptr;
};

TEST_F(SceneObjectDrawing, BlendOptionsFollowTheObject)
{
   object->setBlendOptions();
   // 3042 is GL_BLEND, and 770 and 771 are the source and destination factors SRC_ALPHA and
   // ONE_MINUS_SRC_ALPHA. The colour is passed by pointer and recorded as "p", so its values are
   // not compared here.
   EXPECT_EQ(GLRecording::calls(), (Calls{"glEnable 3042", "glBlendFunc 770 771", "glColor4fv p"}));
   GLRecording::clear();
   ObjectModel::call(object, "setBlendingStatus", "0");
   object->setBlendOptions();
   EXPECT_EQ(GLRecording::calls(), (Calls{"glDisable 3042", "glColor4f 1 1 1 1"}));
   GLRecording::clear();
   // The static reset gives the same two calls as an object with blending off: blending disabled
   // and the colour back to opaque white.
   h2dSceneObject::resetBlendOptions();
   EXPECT_EQ(GLRecording::calls(), (Calls{"glDisable 3042", "glColor4f 1 1 1 1"}));
}

TEST_F(SceneObjectDrawing, BlendFactorNamesBothWays)
{
   // A value of -1 marks a name that is not valid on that side. DST_COLOR, for instance, serves
   // only as a source and SRC_COLOR only as a destination. Names match in either case, but not
   // with the GL_ prefix.
   struct Case
   {
      const char* name;
      S32 source, destination;
   };
   const Case cases[] = {
      {"ZERO", 0, 0},
      {"one", 1, 1},
      {"DST_COLOR", 774, -1},
      {"ONE_MINUS_DST_COLOR", 775, -1},
      {"SRC_COLOR", -1, 768},
      {"ONE_MINUS_SRC_COLOR", -1, 769},
      {"src_alpha", 770, 770},
      {"ONE_MINUS_SRC_ALPHA", 771, 771},
      {"DST_ALPHA", 772, 772},
      {"ONE_MINUS_DST_ALPHA", 773, 773},
      {"SRC_ALPHA_SATURATE", 776, -1},
      {"GL_SRC_ALPHA", -1, -1},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(h2dGetSrcBlendFactorValue(c.name), c.source) << c.name;
      EXPECT_EQ(h2dGetDstBlendFactorValue(c.name), c.destination) << c.name;
   }
   EXPECT_STREQ(h2dGetSrcBlendFactorName(776), "SRC_ALPHA_SATURATE");
   // 776 is a source factor only, so as a destination it has no name and gives an empty string.
   EXPECT_STREQ(h2dGetDstBlendFactorName(776), "");
}

TEST_F(SceneObjectDrawing, UnknownFactorNamesAreRefused)
{
   // setBlending replaces an unknown source factor with SRC_ALPHA, unlike setSrcBlendFactor below,
   // which keeps the factor it had.
   EXPECT_EQ(warning([&] { ObjectModel::call(object, "setBlending", "1", "NOPE", "ONE"); }),
             "h2dSceneObject::setBlending() - Invalid srcBlendFactor 'NOPE', defaulting to SRC_ALPHA!\n");
   EXPECT_STREQ(ObjectModel::call(object, "getBlending"), "1 SRC_ALPHA ONE");
   // The destination left out here becomes ONE_MINUS_SRC_ALPHA; the ONE set before is not kept.
   ObjectModel::call(object, "setBlending", "0", "DST_COLOR");
   EXPECT_STREQ(ObjectModel::call(object, "getBlending"), "0 DST_COLOR ONE_MINUS_SRC_ALPHA");
   EXPECT_EQ(warning([&] { ObjectModel::call(object, "setSrcBlendFactor", "NOPE"); }),
             "h2dSceneObject::setSrcBlendFactor() - Invalid srcBlendFactor 'NOPE'; kept!\n");
   // DST_COLOR is a known name, but only for the source side, so it is refused as a destination.
   EXPECT_EQ(warning([&] { ObjectModel::call(object, "setDstBlendFactor", "DST_COLOR"); }),
             "h2dSceneObject::setDstBlendFactor() - Invalid dstBlendFactor 'DST_COLOR'; kept!\n");
   EXPECT_STREQ(ObjectModel::call(object, "getSrcBlendFactor"), "DST_COLOR");
   EXPECT_STREQ(ObjectModel::call(object, "getDstBlendFactor"), "ONE_MINUS_SRC_ALPHA");
   ObjectModel::call(object, "setDstBlendFactor", "one_minus_src_color");
   EXPECT_EQ(object->getDstBlendFactor(), 769u);
}

TEST_F(SceneObjectDrawing, BlendColourForms)
{
   // Three components leave the alpha at 1. Setting with one spelling and reading with the other
   // shows that both reach the same colour.
   ObjectModel::call(object, "setBlendColour", "1", "0", "0");
   EXPECT_STREQ(ObjectModel::call(object, "getBlendColor"), "1.000000 0.000000 0.000000 1.000000");
   ObjectModel::call(object, "setBlendColor", "0 1 0 0.5");
   EXPECT_STREQ(ObjectModel::call(object, "getBlendColour"), "0.000000 1.000000 0.000000 0.500000");
   for (const std::vector<const char*>& args :
        {std::vector<const char*>{"1", "0"}, std::vector<const char*>{"1 0"}, std::vector<const char*>{"1 0 0 1 1"}})
   {
      // Index 1 is left for the object, and the arguments follow from index 2. The rows give two
      // separate values, two in one string and five in one string, none of which makes a colour of
      // three or four parts.
      const char* argv[6] = {"setBlendColour", "", args[0], args.size() > 1 ? args[1] : nullptr};
      startConsoleCapture();
      Con::execute(object, S32(2 + args.size()), argv);
      EXPECT_EQ(takeConsoleCapture(), "h2dSceneObject::setBlendColour() - Invalid Number of parameters!\n");
   }
   // Only the alpha changes. The green set before must survive both this call and the refused
   // ones.
   ObjectModel::call(object, "setBlendAlpha", "0.25");
   EXPECT_STREQ(ObjectModel::call(object, "getBlendColour"), "0.000000 1.000000 0.000000 0.250000");
   EXPECT_STREQ(ObjectModel::call(object, "getBlendAlpha"), "0.25");
}

TEST_F(SceneObjectDrawing, DebugModesFromScript)
{
   EXPECT_EQ(warning([&] { ObjectModel::call(object, "setDebugOn", "1 9"); }),
             "h2dSceneObject::setDebugOn() - Invalid debug mode specified (9); skipped!\n");
   // Each mode is one bit. Mode 1 gives 1 << 1 = 2, and the invalid 9 is skipped without losing
   // the valid mode beside it.
   EXPECT_EQ(object->getDebugModes(), 2u);
   ObjectModel::call(object, "setDebugOn", "0", "7");
   // New modes are added to those already on: 2 with bit 0 (1) and bit 7 (0x80) makes 0x83.
   EXPECT_EQ(object->getDebugModes(), 0x83u);
   EXPECT_EQ(warning([&] { ObjectModel::call(object, "setDebugOn", "1 2 3 4 5 6 7 0 1"); }),
             "h2dSceneObject::setDebugOn() - Invalid number of parameters!\n");
   EXPECT_EQ(warning([&] { ObjectModel::call(object, "setDebugOff", ""); }),
             "h2dSceneObject::setDebugOff() - Invalid number of parameters!\n");
   // All eight modes are switched off in one string, and naming mode 1 twice does not bring it
   // back.
   ObjectModel::call(object, "setDebugOff", "0 1 2 3 4 5 6 7 1");
   EXPECT_EQ(object->getDebugModes(), 0u);
}

TEST_F(SceneObjectDrawing, ModeZeroAloneDrawsNothing)
{
   // Bit 0 on its own gives no GL call at all, not even the glDisable that the other modes start
   // with.
   object->setDebugModes(1);
   EXPECT_EQ(drawDebug(), Calls{});
   object->setDebugModes(1u << 3);
   EXPECT_EQ(drawDebug(), Calls{"glDisable 3042"}) << "mount lines of an object that is not mounted";
}

TEST_F(SceneObjectDrawing, QuadBoundsAndSortPoint)
{
   // The sort point is relative to the half size (2, 1), so (1, -1) lands at 10 + 2 = 12 and 20 -
   // 1 = 19.
   object->setSortPoint(h2dVector(1, -1));
   // Modes 1 and 7 draw the bounds, the quad and the sort point. The object is not rotated, so
   // both outlines share the corners 10 ± 2 and 20 ± 1 and differ only in colour. In GL, glBegin 2
   // is a closed line loop and 1 is separate lines.
   object->setDebugModes((1u << 1) | (1u << 7));
   const Calls expected = {
      "glDisable 3042",
      "glColor3ub 0 255 255",
      "glBegin 2",
      "glVertex2f 8 19",
      "glVertex2f 12 19",
      "glVertex2f 12 21",
      "glVertex2f 8 21",
      "glEnd",
      "glColor3ub 0 128 128",
      "glBegin 2",
      "glVertex2f 8 19",
      "glVertex2f 12 19",
      "glVertex2f 12 21",
      "glVertex2f 8 21",
      "glEnd",
      // The sort point (12, 19) crossed with e = 0.2 × the smaller side, 0.4.
      "glColor3ub 128 0 128",
      "glBegin 1",
      "glVertex2f 11.6 18.6",
      "glVertex2f 12.4 19.4",
      "glVertex2f 11.6 19.4",
      "glVertex2f 12.4 18.6",
      "glEnd",
   };
   EXPECT_EQ(drawDebug(), expected);
}

TEST_F(SceneObjectDrawing, TheGraphsModesAddToTheObjects)
{
   object->setWorldLimit(h2dSceneObject::WorldLimitClamp, h2dVector(-50, -40), h2dVector(50, 40), false);
   // The object's own modes are all off, so the box of its world limit can only come from mode 4
   // of the graph.
   graph->setDebugOn(4, true);
   const Calls expected = {
      "glDisable 3042",   "glColor3ub 255 255 255", "glBegin 2",
      "glVertex2f -50 -40", "glVertex2f 50 -40",    "glVertex2f 50 40",
      "glVertex2f -50 40",  "glEnd",
   };
   EXPECT_EQ(drawDebug(), expected);
}

TEST_F(SceneObjectDrawing, LinkPointsAndContactHistory)
{
   // The link point (1, 0) is scaled by the half size to (12, 20). Its cross reaches 0.4 to each
   // side, giving 11.6 to 12.4 in x and 19.6 to 20.4 in y.
   object->addLinkPoint(h2dVector(1, 0));
   // Mode 6 adds no lines here because the object has had no contacts, so the expected calls are
   // those of the link point alone.
   object->setDebugModes((1u << 2) | (1u << 6));
   const Calls expected = {
      "glDisable 3042",   "glColor3ub 255 255 0", "glBegin 1",          "glVertex2f 11.6 20",
      "glVertex2f 12.4 20", "glVertex2f 12 19.6",   "glVertex2f 12 20.4", "glEnd",
   };
   EXPECT_EQ(drawDebug(), expected);
   EXPECT_TRUE(object->getPhysics().getContactHistoryEnabled()) << "mode 6 records the contacts";
   object->setDebugModes(1u << 2);
   // The object is drawn again without mode 6 before the check, and recording of contacts must
   // then be off again.
   drawDebug();
   EXPECT_FALSE(object->getPhysics().getContactHistoryEnabled());
}
} // namespace
