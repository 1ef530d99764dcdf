// Shapes drawn through a display device's vertex buffer, over a recording GL library: the
// buffer is made and filled once, detail 0 draws from it at each object's offset, the merge
// vertices are copied again after their morph, and lower details and translucent instances
// draw the plain way.
#include <algorithm>

#include "gl/glBinding.h"
#include "gl/glExtensions.h"
#include "gl/glRecordingModule.h"
#include "shapeInstanceFixture.h"
#include "support/textureStart.h"

namespace
{
class ShapeVertexBuffer : public ShapeInstanceFixture
{
protected:
   void SetUp() override
   {
      ShapeInstanceFixture::SetUp();
      TextureStart::startWithoutWindow();
      unbindGLLibrary();
      GLRecording::registerModule("shapeBufferGLU", "wgl");
      GLRecording::registerModule("shapeBufferGL", "wgl");
      ASSERT_TRUE(bindGLLibrary("shapeBufferGL", "shapeBufferGLU"));
      gGLExtensionState.vertexBuffer = true;
   }
   void TearDown() override
   {
      ShapeInstanceFixture::TearDown();
      TextureStart::stop();
      gGLExtensionState.vertexBuffer = false;
      unbindGLLibrary();
   }

   // The vertex-buffer calls of one draw of the detail, in order.
   std::vector<std::string> bufferCallsOfDraw(TSShapeInstance& instance, S32 detail)
   {
      instance.setCurrentDetail(detail, 1.0f);
      instance.animate();
      GLRecording::clear();
      instance.render();
      std::vector<std::string> calls;
      for (const std::string& call : GLRecording::calls())
         if (call.find("VertexBufferEXT") != std::string::npos)
            calls.push_back(call);
      return calls;
   }

   static size_t countOf(const char* name)
   {
      const std::vector<std::string>& calls = GLRecording::calls();
      return std::count_if(calls.begin(), calls.end(),
                           [&](const std::string& call) { return call.rfind(name, 0) == 0; });
   }
};
} // namespace

TEST_F(ShapeVertexBuffer, DetailZeroFillsTheBufferOnceAndDrawsFromIt)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::cube(), "cube", true);
   ASSERT_NE(instance, nullptr);
   // The cube's eight vertices in one frame; the buffer handle is the 1 the library answers.
   const std::vector<std::string> first = {
      "glAvailableVertexBufferEXT",   "glAllocateVertexBufferEXT 8 34563 1", "glLockVertexBufferEXT 1 0",
      "glFillVertexBufferEXT 1 0 8", "glUnlockVertexBufferEXT 1",          "glSetVertexBufferEXT 1",
      "glOffsetVertexBufferEXT 1 0"};
   EXPECT_EQ(bufferCallsOfDraw(*instance, 0), first);
   EXPECT_EQ(countOf("glDrawElements"), 1u);
   EXPECT_EQ(countOf("glVertexPointer"), 1u) << "only the fill points the arrays at the vertices";

   const std::vector<std::string> again = {"glSetVertexBufferEXT 1", "glOffsetVertexBufferEXT 1 0"};
   EXPECT_EQ(bufferCallsOfDraw(*instance, 0), again);
   EXPECT_EQ(countOf("glVertexPointer"), 0u);
}

TEST_F(ShapeVertexBuffer, MergeVerticesAreCopiedAgainAfterTheirMorph)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::detailsWithBillboard(), "tower", true);
   ASSERT_NE(instance, nullptr);
   // The tower's six vertices from 0 (its last two merge), the flag's three from 6 (its last one
   // merges).
   const std::vector<std::string> expected = {
      "glAvailableVertexBufferEXT",  "glAllocateVertexBufferEXT 9 34563 1", "glLockVertexBufferEXT 1 0",
      "glFillVertexBufferEXT 1 0 6", "glFillVertexBufferEXT 1 6 3",         "glUnlockVertexBufferEXT 1",
      "glLockVertexBufferEXT 1 0",   "glFillVertexBufferEXT 1 4 2",         "glFillVertexBufferEXT 1 8 1",
      "glUnlockVertexBufferEXT 1",   "glSetVertexBufferEXT 1",              "glOffsetVertexBufferEXT 1 0",
      "glSetVertexBufferEXT 1",      "glOffsetVertexBufferEXT 1 6"};
   EXPECT_EQ(bufferCallsOfDraw(*instance, 0), expected);
}

TEST_F(ShapeVertexBuffer, LowerDetailsAndTranslucentInstancesDrawThePlainWay)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::detailsWithBillboard(), "tower", true);
   ASSERT_NE(instance, nullptr);
   // Detail 1's own primitives, indexing its own arrays: no buffer is made or used for it.
   EXPECT_TRUE(bufferCallsOfDraw(*instance, 1).empty());
   EXPECT_GT(countOf("glVertexPointer"), 0u);
   EXPECT_GT(countOf("glDrawElements"), 0u);

   instance->setAlpha(0.5f);
   EXPECT_TRUE(bufferCallsOfDraw(*instance, 0).empty());
   EXPECT_GT(countOf("glDrawElements"), 0u);
}

TEST_F(ShapeVertexBuffer, KilledTexturesDropTheBufferAndTheNextDrawMakesItAgain)
{
   TSShapeInstance* instance = instanceOf(ShapeWriter::cube(), "cube", true);
   ASSERT_NE(instance, nullptr);
   bufferCallsOfDraw(*instance, 0);
   GLRecording::clear();
   TextureManager::kill();
   EXPECT_EQ(countOf("glFreeVertexBufferEXT 1"), 1u);
   bufferCallsOfDraw(*instance, 0);
   EXPECT_EQ(countOf("glAllocateVertexBufferEXT"), 1u);
   EXPECT_EQ(countOf("glFillVertexBufferEXT"), 1u);
}

TEST_F(ShapeVertexBuffer, AnInstanceWithoutMaterialsDrawsUntextured)
{
   gGLExtensionState.vertexBuffer = false;
   TSShapeInstance* instance = instanceOf(ShapeWriter::cube(), "cube", false);
   ASSERT_NE(instance, nullptr);
   instance->setCurrentDetail(0, 1.0f);
   instance->animate();
   GLRecording::clear();
   instance->render();
   EXPECT_EQ(countOf("glDrawElements"), 1u);
   EXPECT_EQ(countOf("glBindTexture"), 0u);
}
