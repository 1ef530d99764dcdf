// The texturing methods of a detail draw and the depth writes of sorted meshes, over a recording
// GL library: which detail-map method a draw takes (by multitexture, texture units and the
// detail's fade) and what GL work it adds; and a sorted mesh that always writes depth keeping
// depth writes on through its translucent material.
#include <algorithm>

#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "gl/glBinding.h"
#include "gl/glExtensions.h"
#include "gl/glRecordingModule.h"
#include "shapeInstanceFixture.h"
#include "support/textureStart.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"

namespace
{
class ShapeTexturing : public ShapeInstanceFixture
{
protected:
   void SetUp() override
   {
      ShapeInstanceFixture::SetUp();
      TextureStart::startWithoutWindow();
      unbindGLLibrary();
      GLRecording::registerModule("shapeTexturingGLU", "wgl");
      GLRecording::registerModule("shapeTexturingGL", "wgl");
      ASSERT_TRUE(bindGLLibrary("shapeTexturingGL", "shapeTexturingGLU"));
      // The materials' pictures beside the shapes.
      std::filesystem::create_directories("shapes");
      for (const char* name : {"shapes/stone.png", "shapes/grain.png"})
      {
         GBitmap picture(4, 4, false, RGB);
         FileStream file;
         ASSERT_TRUE(file.open(name, FileStream::Write));
         ASSERT_TRUE(picture.writePNG(file));
      }
   }

   // The library offers multitexture and texture combine with the units, or neither.
   static void offerMultitexture(bool offered, S32 units)
   {
      GLRecording::setExtensions(offered ? "GL_ARB_multitexture GL_EXT_texture_env_combine" : "");
      GLRecording::setIntegerAnswer(units);
      initGLExtensions();
   }
   void TearDown() override
   {
      ShapeInstanceFixture::TearDown();
      TextureStart::stop();
      offerMultitexture(false, 0);
      unbindGLLibrary();
   }

   // The calls of one draw of detail 0 at the fraction.
   std::vector<std::string> drawCalls(TSShapeInstance& instance, F32 fraction)
   {
      instance.setCurrentDetail(0, fraction);
      instance.animate();
      GLRecording::clear();
      instance.render();
      return GLRecording::calls();
   }

   static size_t countOf(const std::vector<std::string>& calls, const std::string& call)
   {
      return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(call, 0) == 0; });
   }

   // The calls made while the selector call (glActiveTextureARB or glClientActiveTextureARB) had
   // the unit selected, up to the first call starting with until; unit 0 is selected at first.
   static std::vector<std::string> callsOnUnit(const std::vector<std::string>& calls, const std::string& selector,
                                               S32 unit, const std::string& until = "")
   {
      std::vector<std::string> found;
      const std::string prefix = selector + " ";
      S32 selected = 0;
      for (const std::string& call : calls)
      {
         if (!until.empty() && call.rfind(until, 0) == 0)
            break;
         if (call.rfind(prefix, 0) == 0)
            selected = std::stoi(call.substr(prefix.size())) - 33984;
         else if (selected == unit)
            found.push_back(call);
      }
      return found;
   }
};
} // namespace

TEST(DetailMethod, ChosenByMultitextureUnitsAndFade)
{
   using namespace TSRenderState;
   struct Case
   {
      bool allowed;
      F32 fade;
      bool multitexture;
      S32 units;
      S32 method, baseUnit, detailUnit;
   };
   const Case cases[] = {
      {false, 1, true, 4, NoDetailMap, 0, 0},        {true, 1, false, 4, DetailMapTwoPass, 0, 0},
      {true, 1, true, 2, DetailMapOneUnit, 0, 1},    {true, 1, true, 1, DetailMapTwoPass, 0, 0},
      {true, 0.6f, true, 3, DetailMapTwoUnits, 1, 0}, {true, 0.6f, true, 2, DetailMapTwoPass, 0, 0},
      {true, 0.95f, true, 4, DetailMapTwoPass, 0, 0}, {true, 0.9f, true, 3, DetailMapTwoUnits, 1, 0},
   };
   for (const Case& c : cases)
   {
      const DetailMethod method = chooseDetailMethod(c.allowed, c.fade, c.multitexture, c.units);
      EXPECT_EQ(method.method, c.method) << c.allowed << " " << c.fade << " " << c.multitexture << " " << c.units;
      EXPECT_EQ(method.baseUnit, c.baseUnit);
      EXPECT_EQ(method.detailUnit, c.detailUnit);
   }
}

TEST_F(ShapeTexturing, EachMethodDrawsItsWay)
{
   // Unit 1 is 0x84C1, unit 2 0x84C2; the second pass blends with (GL_DST_COLOR, GL_SRC_COLOR).
   const std::string unit1 = "glActiveTextureARB 33985", unit2 = "glActiveTextureARB 33986";
   const std::string secondPass = "glBlendFunc 774 768";
   struct Case
   {
      bool detailMap, multitexture;
      S32 units;
      F32 fraction;
      bool usesUnit1, usesUnit2, twoPass;
   };
   const Case cases[] = {
      {false, true, 4, 1, false, false, false}, // no detail map: method 4
      {true, true, 4, 1, true, false, false},   // fully shown: method 5 on unit 1
      {true, true, 4, 0.3f, true, true, false}, // fading (0.6): method 6 over three units
      {true, false, 0, 1, false, false, true},  // no multitexture: method 7
   };
   for (const Case& c : cases)
   {
      offerMultitexture(c.multitexture, c.units);
      TSShapeInstance* instance =
         instanceOf(c.detailMap ? ShapeWriter::detailMappedCube() : ShapeWriter::cube(), c.detailMap ? "mapped" : "plain", true);
      ASSERT_NE(instance, nullptr);
      EXPECT_EQ(instance->getMaxDetailMapDetail(), c.detailMap ? 0 : -1);
      const std::vector<std::string> calls = drawCalls(*instance, c.fraction);
      const std::string label = std::to_string(c.detailMap) + " " + std::to_string(c.multitexture) + " " +
                                std::to_string(c.fraction);
      EXPECT_EQ(countOf(calls, unit1) > 0, c.usesUnit1) << label;
      EXPECT_EQ(countOf(calls, unit2) > 0, c.usesUnit2) << label;
      EXPECT_EQ(countOf(calls, secondPass) > 0, c.twoPass) << label;
      EXPECT_EQ(countOf(calls, "glDrawElements"), c.twoPass ? 2u : 1u) << label;
      // The detail map's scale reaches the texture matrix, and is put back after the draw.
      EXPECT_EQ(countOf(calls, "glScalef 4 4 4"), c.detailMap ? 1u : 0u) << label;
      EXPECT_EQ(countOf(calls, "glScalef 1 1 1"), c.detailMap ? 1u : 0u) << label;
      const auto lastUnit = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& call) {
         return call.rfind("glActiveTextureARB", 0) == 0;
      });
      if (c.usesUnit1)
      {
         ASSERT_NE(lastUnit, calls.rend());
         EXPECT_EQ(*lastUnit, "glActiveTextureARB 33984") << "the draw leaves unit 0 active: " << label;
      }
      mInstance.reset();
   }
   EXPECT_EQ(TSRenderState::data().detailTextureScale, 1.0f);
}

TEST_F(ShapeTexturing, SortedMeshKeepsDepthWritesOnWhenItAlwaysWritesDepth)
{
   for (bool always : {true, false})
   {
      ShapeWriter::ShapeModel model = ShapeWriter::sorted();
      model.meshes.back().alwaysWriteDepth = always;
      TSShapeInstance* instance = instanceOf(model, always ? "always" : "sometimes", true);
      ASSERT_NE(instance, nullptr);
      std::vector<std::string> depthAndDraws;
      for (const std::string& call : drawCalls(*instance, 1))
         if (call.rfind("glDepthMask", 0) == 0)
            depthAndDraws.push_back(call);
         else if (call.rfind("glDrawElements", 0) == 0)
            depthAndDraws.push_back("draw");
      // The opaque frame, then the translucent pane's two primitives of the walk.
      const std::vector<std::string> expected =
         always ? std::vector<std::string>{"glDepthMask 1", "draw", "glDepthMask 1", "glDepthMask 0", "glDepthMask 1",
                                           "draw", "draw", "glDepthMask 0", "glDepthMask 1"}
                : std::vector<std::string>{"glDepthMask 1", "draw", "glDepthMask 0", "draw", "draw", "glDepthMask 1"};
      EXPECT_EQ(depthAndDraws, expected) << always;
      mInstance.reset();
   }
}

TEST_F(ShapeTexturing, MethodSixLightsOnlyLitMaterialsOnItsThirdUnit)
{
   // GL_TEXTURE_ENV_MODE set to GL_COMBINE_EXT or GL_MODULATE; GL_TEXTURE_COORD_ARRAY.
   const std::string combine = "glTexEnvi 8960 8704 34160", modulate = "glTexEnvi 8960 8704 8448";
   const std::string primaryColourSource = "glTexEnvi 8960 34177 34167";
   offerMultitexture(true, 4);
   for (bool selfLit : {false, true})
   {
      ShapeWriter::ShapeModel model = ShapeWriter::detailMappedCube();
      if (selfLit)
         model.materials[0].flags |= TSMaterialList::SelfIlluminating;
      TSShapeInstance* instance = instanceOf(model, selfLit ? "selfLit" : "lit", true);
      ASSERT_NE(instance, nullptr);
      const std::vector<std::string> calls = drawCalls(*instance, 0.3f);
      ASSERT_EQ(TSRenderState::data().detailMapMethod, TSRenderState::DetailMapTwoUnits);

      // Before the draw, unit 2 gets a texture (without one its combiner would not run; the
      // screen test sees it work) and ends set up for the material: lit materials times the
      // primary (lit) colour.
      const std::vector<std::string> beforeDraw = callsOnUnit(calls, "glActiveTextureARB", 2, "glDrawElements");
      EXPECT_EQ(countOf(beforeDraw, "glBindTexture 3553 "), 1u) << selfLit;
      EXPECT_EQ(countOf(beforeDraw, "glEnable 3553"), 1u) << selfLit;
      const auto lastMode = std::find_if(beforeDraw.rbegin(), beforeDraw.rend(), [&](const std::string& call) {
         return call == combine || call == modulate;
      });
      ASSERT_NE(lastMode, beforeDraw.rend()) << selfLit;
      EXPECT_EQ(*lastMode, selfLit ? modulate : combine);
      EXPECT_EQ(countOf(beforeDraw, primaryColourSource), 1u) << "set up lit, then switched when self-lit";

      // The unit reads no coordinates, so it gets no coordinate array; after the draw its
      // texture is taken off and texturing turned off.
      EXPECT_EQ(countOf(callsOnUnit(calls, "glClientActiveTextureARB", 2), "glEnableClientState 32888"), 0u);
      const std::vector<std::string> all = callsOnUnit(calls, "glActiveTextureARB", 2);
      EXPECT_EQ(countOf(all, "glBindTexture 3553 "), 2u);
      EXPECT_EQ(all.back(), "glTexEnvi 8960 8704 8448") << "the unit is put back to modulate";
      EXPECT_EQ(countOf(all, "glDisable 3553"), 1u);
      mInstance.reset();
   }
}
