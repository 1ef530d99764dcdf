// A detail-mapped cube on screen while its detail map fades out, drawn in one pass over three
// texture units: the detail map (black) drawn toward grey by the fade on unit 0, the material's
// red picture times twice that on unit 1, and the lit colour multiplied in on unit 2 for a lit
// material only.
#include "ts/display/shapeScreenTest.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"

namespace
{
using ShapeDetailMapTest = ShapeScreenTest;
// The light model's ambient colour (the GL constant, which the engine itself never sets).
constexpr GLenum LightModelAmbient = 0x0B53;
} // namespace

TEST_F(ShapeDetailMapTest, FadingDetailMapIsLitOnItsThirdUnit)
{
   // The detail map "grain": plain black.
   GBitmap black(4, 4, false, RGB);
   std::fill_n(black.getWritableBits(), 4 * 4 * 3, U8(0));
   FileStream file;
   ASSERT_TRUE(file.open("shapes/grain.png", FileStream::Write));
   ASSERT_TRUE(black.writePNG(file));
   file.close();

   // Lighting with only an ambient term: the draw's material colour of white under an ambient
   // light of 0.5 lights every face at half.
   const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1};
   struct Case
   {
      bool selfLit;
      U32 red;
   };
   // At fraction 0.3 of detail 0 the detail map shows at 0.6: 0.6 x black + 0.4 x grey 0.5 is
   // 0.2, times twice the red picture is red 0.4 (102); lit at half, 0.2 (51).
   const Case cases[] = {{false, 51}, {true, 102}};
   for (const Case& c : cases)
   {
      ShapeWriter::ShapeModel model = ShapeWriter::detailMappedCube();
      if (c.selfLit)
         model.materials[0].flags |= TSMaterialList::SelfIlluminating;
      TSShapeInstance* instance = mShapes.instanceOf(model, c.selfLit ? "selfLit" : "lit", true);
      ASSERT_NE(instance, nullptr);
      instance->setCurrentDetail(0, 0.3f);
      glEnable(GL_LIGHTING);
      glLightModelfv(LightModelAmbient, ambient);
      draw(*instance);
      glDisable(GL_LIGHTING);
      ASSERT_EQ(TSRenderState::data().detailMapMethod, TSRenderState::DetailMapTwoUnits)
         << "the machine's GL offers three units with texture combine";
      saveFrame((mFrameFolder + (c.selfLit ? "/shapeDetailSelfLit.png" : "/shapeDetailLit.png")).c_str());
      for (F32 x : {-0.8f, 0.0f, 0.8f})
      {
         const U32 colour = pixel(columnOf(x), rowOf(x / 2));
         EXPECT_NEAR(S32(colour >> 16), S32(c.red), 3) << c.selfLit << " at " << x;
         EXPECT_EQ(colour & 0xFFFF, 0u) << c.selfLit << " at " << x;
      }
      EXPECT_EQ(pixel(columnOf(1.5f), rowOf(0)), 0x000000u) << "outside the cube";
   }
}
