// The quad batch on Mesa under a virtual X server: queued quads of two textures, at sub-pixel
// places, of many sizes and turned every way, blended over a background, draw exactly the pixels
// of the same quads drawn one by one as the two indexed triangles (top-left, bottom-left,
// top-right) and (bottom-left, top-right, bottom-right), across changes of texture, the draws
// the shared indices bound and the rounds of the vertex storage. The frame is saved as a PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "H2D/scene/h2dQuadBatch.h"
#include "support/engineStart.h"
#include "support/glWindow.h"

namespace
{
constexpr S32 Size = 160;

// A queued quad: its corners (top-left, top-right, bottom-right, bottom-left), its texture and
// its texture-coordinate rectangle.
struct Quad
{
   h2dVector corners[4];
   U32 texture;
   F32 uMin, vMin, uMax, vMax;
};

class QuadBatchDisplay : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      mWindow.open(Size, Size);
      if (HasFatalFailure())
         return;
      glViewport(0, 0, Size, Size);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0.0, Size, Size, 0.0, -1.0, 1.0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      mTextures[0] = makeTexture(1, GL_NEAREST);
      mTextures[1] = makeTexture(2, GL_LINEAR);
   }

   void TearDown() override
   {
      glDeleteTextures(2, mTextures);
      mWindow.close();
   }

   // A 4 x 4 texture whose texels all differ, with alpha from opaque to nearly clear.
   static U32 makeTexture(U32 seed, GLint filter)
   {
      U8 texels[4 * 4 * 4];
      for (U32 i = 0; i < 16; i++)
      {
         texels[i * 4 + 0] = U8(40 + 13 * i * seed);
         texels[i * 4 + 1] = U8(250 - 11 * i);
         texels[i * 4 + 2] = U8(90 * seed + 7 * i);
         texels[i * 4 + 3] = U8(255 - 15 * i);
      }
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
      return name;
   }

   // Quads of every size and angle over the window, their texture changing in runs of random
   // length (one run longer than a draw of the shared indices covers), more than one round of
   // the batch's vertex storage in all.
   std::vector<Quad> makeQuads() const
   {
      std::mt19937 random(20261220);
      std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
      std::vector<Quad> quads;
      U32 texture = 0;
      while (quads.size() < 1500)
      {
         const U32 run = quads.size() == 300 ? 400 : 1 + random() % 40;
         for (U32 i = 0; i < run; i++)
         {
            const F32 cx = unit(random) * Size, cy = unit(random) * Size;
            const F32 hw = 0.3f + unit(random) * 14.0f, hh = 0.3f + unit(random) * 14.0f;
            const F32 angle = unit(random) * 6.2831853f;
            const F32 c = std::cos(angle), s = std::sin(angle);
            Quad quad;
            const F32 local[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
            for (U32 k = 0; k < 4; k++)
               quad.corners[k] =
                  h2dVector(cx + local[k][0] * c - local[k][1] * s, cy + local[k][0] * s + local[k][1] * c);
            quad.texture = mTextures[texture];
            quad.uMin = unit(random) * 0.5f;
            quad.vMin = unit(random) * 0.5f;
            quad.uMax = 0.5f + unit(random) * 0.5f;
            quad.vMax = 0.5f + unit(random) * 0.5f;
            quads.push_back(quad);
         }
         texture ^= 1;
      }
      return quads;
   }

   void clear()
   {
      glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   // The frame's bytes, top row first.
   std::vector<U8> frameBytes()
   {
      glFinish();
      GBitmap* frame = mWindow.readFrame();
      std::vector<U8> bytes(frame->getAddress(0, 0), frame->getAddress(0, 0) + Size * Size * 3);
      delete frame;
      return bytes;
   }

   // The quads one by one as their two indexed triangles, with the state the batch sets.
   void drawAsIndexedTriangles(const std::vector<Quad>& quads)
   {
      static const U16 indices[6] = {0, 1, 2, 1, 2, 3};
      glEnable(GL_TEXTURE_2D);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      for (const Quad& quad : quads)
      {
         const h2dVector* p = quad.corners;
         const F32 vertices[16] = {p[0].x, p[0].y, quad.uMin, quad.vMin, p[3].x, p[3].y, quad.uMin, quad.vMax,
                                   p[1].x, p[1].y, quad.uMax, quad.vMin, p[2].x, p[2].y, quad.uMax, quad.vMax};
         glVertexPointer(2, GL_FLOAT, 16, vertices);
         glTexCoordPointer(2, GL_FLOAT, 16, vertices + 2);
         glBindTexture(GL_TEXTURE_2D, quad.texture);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
         glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
      }
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
   }

   GLWindow mWindow;
   GLuint mTextures[2] = {};
};
} // namespace

TEST_F(QuadBatchDisplay, QueuedQuadsDrawThePixelsOfTheirIndexedTriangles)
{
   const std::vector<Quad> quads = makeQuads();

   clear();
   drawAsIndexedTriangles(quads);
   const std::vector<U8> expected = frameBytes();

   clear();
   h2dQuadBatch batch;
   for (const Quad& quad : quads)
      batch.queueQuad(quad.corners, quad.texture, quad.uMin, quad.vMin, quad.uMax, quad.vMax);
   batch.flush(true);
   const std::vector<U8> drawn = frameBytes();
   mWindow.saveFrame("quadBatchFrame.png");

   // The quads cover most of the background.
   U32 background = 0;
   for (size_t i = 0; i < expected.size(); i += 3)
      background += expected[i] == 51 && expected[i + 1] == 76 && expected[i + 2] == 102;
   EXPECT_LT(background, U32(Size * Size / 4));

   ASSERT_EQ(drawn.size(), expected.size());
   U32 differing = 0;
   for (size_t i = 0; i < drawn.size(); i += 3)
      differing += std::memcmp(&drawn[i], &expected[i], 3) != 0;
   EXPECT_EQ(differing, 0u) << "pixels that differ from the indexed triangles'";
}
