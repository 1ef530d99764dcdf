// Render state through the library: the cull rule, the blend and comparison tables, depth
// range, viewport and scissor, textures on their stages, lights, and the state a reset keeps.
#include "durnixFixture.h"

#include <cmath>
#include <cstdio>

namespace
{
#define STATE_FUNCTIONS(X)                                                                                          \
   X(glEnable) X(glDisable) X(glIsEnabled) X(glBlendFunc) X(glAlphaFunc) X(glDepthFunc) X(glDepthRange)            \
   X(glCullFace) X(glFrontFace) X(glClear) X(glClearColor) X(glViewport) X(glScissor) X(glLightf) X(glLightfv)      \
   X(glRecti) X(glColor3f) X(glColor4f) X(glBegin) X(glEnd) X(glVertex2f) X(glTexCoord2f) X(glGenTextures)          \
   X(glBindTexture) X(glTexImage2D) X(glTexParameteri) X(glTexEnvi) X(glTexParameterf) X(glTexEnvf)

struct StateFunctions
{
#define STATE_MEMBER(name) decltype(&::name) name = GL_FUNCTION(name);
   STATE_FUNCTIONS(STATE_MEMBER)
#undef STATE_MEMBER
};

class DurnixRenderStateTest : public DurnixLibraryTest
{
protected:
   void SetUp() override
   {
      DurnixLibraryTest::SetUp();
      create();
      gl().glMatrixMode(GL_PROJECTION);
      gl().glOrtho(0, 640, 0, 480, -1, 1);
      gl().glMatrixMode(GL_MODELVIEW);
      traceLines.clear();
      debugText.clear();
   }

   std::vector<std::string> traceStarting(const std::string& prefix)
   {
      std::vector<std::string> lines;
      for (const std::string& line : traceLines)
         if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
      return lines;
   }

   // Presents the frame; the window's pixel at GL position (x, y) without its unused byte.
   void present()
   {
      gl().wglSwapBuffers(&dc);
      gl().glFinish();
   }

   U32 pixelAt(S32 x, S32 y)
   {
      return frame[size_t(479 - y) * 640 + size_t(x)] & 0xFFFFFF;
   }

   StateFunctions s;
};

TEST_F(DurnixRenderStateTest, CullRuleFollowsCullFaceAndFrontFace)
{
   s.glEnable(GL_CULL_FACE);
   s.glFrontFace(GL_CW);
   s.glCullFace(GL_FRONT);
   s.glFrontFace(GL_CCW);
   s.glCullFace(GL_FRONT_AND_BACK);
   s.glDisable(GL_CULL_FACE);
   EXPECT_EQ(traceStarting("SetRenderState(22,"),
             (std::vector<std::string>{"SetRenderState(22, 0x2)", "SetRenderState(22, 0x3)", "SetRenderState(22, 0x2)",
                                       "SetRenderState(22, 0x3)", "SetRenderState(22, 0x3)", "SetRenderState(22, 0x1)"}));
   EXPECT_EQ(s.glIsEnabled(GL_CULL_FACE), 0);
}

TEST_F(DurnixRenderStateTest, BlendFactorsAndComparisonsFollowTheirTables)
{
   s.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   s.glBlendFunc(GL_DST_COLOR, GL_DST_COLOR);   // a colour of the destination is no destination factor
   s.glBlendFunc(GL_ONE, GL_SRC_COLOR);
   EXPECT_EQ(traceLines, (std::vector<std::string>{"SetRenderState(19, 0x5)", "SetRenderState(20, 0x6)",
                                                   "SetRenderState(19, 0x9)", "SetRenderState(19, 0x2)",
                                                   "SetRenderState(20, 0x3)"}));
   traceLines.clear();
   for (GLenum func = GL_NEVER; func <= GL_ALWAYS; func++)
      s.glDepthFunc(func);
   s.glDepthFunc(0x1234);
   EXPECT_EQ(traceStarting("SetRenderState(23, "),
             (std::vector<std::string>{"SetRenderState(23, 0x1)", "SetRenderState(23, 0x2)", "SetRenderState(23, 0x3)",
                                       "SetRenderState(23, 0x4)", "SetRenderState(23, 0x5)", "SetRenderState(23, 0x6)",
                                       "SetRenderState(23, 0x7)", "SetRenderState(23, 0x8)"}));
   traceLines.clear();
   s.glAlphaFunc(GL_NEVER + 4, 0.5f);
   // References beyond 0..1 are clamped; NaN compares as 0.
   s.glAlphaFunc(GL_NEVER + 4, 7.0f);
   s.glAlphaFunc(GL_NEVER + 4, std::nanf(""));
   EXPECT_EQ(traceLines, (std::vector<std::string>{"SetRenderState(25, 0x5)", "SetRenderState(24, 0x7f)",
                                                   "SetRenderState(25, 0x5)", "SetRenderState(24, 0xff)",
                                                   "SetRenderState(25, 0x5)", "SetRenderState(24, 0x0)"}));
   s.glEnable(GL_BLEND);
   EXPECT_EQ(s.glIsEnabled(GL_BLEND), 1);
}

TEST_F(DurnixRenderStateTest, DepthRangeViewportAndClear)
{
   s.glDepthRange(0.5, 0.5);
   EXPECT_EQ(traceStarting("SetViewport(").back(), "SetViewport(0, 0, 640, 480, 0.499, 0.501)");
   traceLines.clear();
   s.glViewport(0, 100, 640, 300);
   s.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   // The new viewport reaches the device before the clear, which clears only inside it.
   const std::vector<std::string> expected = {"SetViewport(0, 80, 640, 300, 0.499, 0.501)", "Clear(0, 0x3, 0x00000000, 1, 0)"};
   std::vector<std::string> seen = traceStarting("SetViewport(");
   seen.push_back(traceStarting("Clear(").back());
   EXPECT_EQ(seen, expected);
}

TEST_F(DurnixRenderStateTest, ScissorBoxCutsTheDrawingWithoutMovingIt)
{
   s.glEnable(GL_SCISSOR_TEST);
   s.glScissor(100, 100, 200, 100);
   for (U32 pass = 0; pass < 3; pass++)
   {
      s.glColor3f(1, 0, 0);
      s.glRecti(0, 0, 640, 480);
      s.glColor3f(0, 1, 0);
      s.glRecti(150, 150, 160, 160);
      // Applying the box again starts from GL's projection: nothing compounds.
      s.glScissor(100, 100, 200, 100);
   }
   EXPECT_EQ(traceStarting("SetViewport(").back(), "SetViewport(100, 280, 200, 100, 0, 1)");
   present();
   EXPECT_EQ(pixelAt(101, 101), 0xFF0000u);
   EXPECT_EQ(pixelAt(298, 198), 0xFF0000u);
   EXPECT_EQ(pixelAt(99, 150), 0u);
   EXPECT_EQ(pixelAt(150, 201), 0u);
   EXPECT_EQ(pixelAt(155, 155), 0x00FF00u);
   EXPECT_EQ(pixelAt(149, 155), 0xFF0000u);
   EXPECT_EQ(pixelAt(160, 155), 0xFF0000u);
   // Turning the test off draws over the whole viewport again.
   s.glDisable(GL_SCISSOR_TEST);
   s.glColor3f(0, 0, 1);
   s.glRecti(0, 0, 640, 480);
   present();
   EXPECT_EQ(pixelAt(5, 5), 0x0000FFu);
   EXPECT_EQ(pixelAt(155, 155), 0x0000FFu);
}

TEST_F(DurnixRenderStateTest, HalfPixelShiftFollowsTheViewportWhicheverIsSetFirst)
{
   // A control's clip rectangle: a y-down 2D projection in pixels of a 200 x 100 viewport that
   // differs from the one drawn in before, set in either order.
   auto drawControl = [&](bool viewportFirst) {
      s.glViewport(0, 0, 640, 480);
      s.glColor3f(0, 0, 0);
      s.glRecti(0, 0, 640, 480);
      traceLines.clear();
      if (viewportFirst)
         s.glViewport(100, 50, 200, 100);
      gl().glMatrixMode(GL_PROJECTION);
      gl().glLoadIdentity();
      gl().glOrtho(0, 200, 100, 0, 0, 1);
      gl().glMatrixMode(GL_MODELVIEW);
      if (!viewportFirst)
         s.glViewport(100, 50, 200, 100);
      s.glColor3f(1, 0, 0);
      s.glRecti(10, 10, 50, 30);
      present();
      return traceStarting("SetTransform(3,").back();
   };
   const std::string projectionFirst = drawControl(false);
   const std::vector<U32> frameProjectionFirst = frame;
   const std::string viewportFirst = drawControl(true);
   EXPECT_EQ(projectionFirst, viewportFirst);
   EXPECT_EQ(frame, frameProjectionFirst);
   // Half a pixel of this viewport: 1/200 of clip space left and 1/100 up.
   char expected[160];
   std::snprintf(expected, sizeof(expected), "SetTransform(3, %g 0 0 0, 0 %g 0 0, 0 0 %g 0, %g %g %g 1)", 2.0f / 200,
                 2.0f / -100, -1.0f, -1.0f - 1.0f / 200, 1.0f + 1.0f / 100, 0.0f);
   EXPECT_EQ(viewportFirst, expected);
   // The rectangle covers its 40 x 20 pixels exactly, last column and row included: window
   // columns 110..149, GL rows 120..139 (the viewport's top row is GL row 149).
   struct Probe
   {
      S32 x, y;
      U32 pixel;
   };
   const Probe probes[] = {{110, 130, 0xFF0000u}, {149, 130, 0xFF0000u}, {109, 130, 0u}, {150, 130, 0u},
                           {130, 120, 0xFF0000u}, {130, 139, 0xFF0000u}, {130, 119, 0u}, {130, 140, 0u}};
   for (const Probe& probe : probes)
      EXPECT_EQ(pixelAt(probe.x, probe.y), probe.pixel) << probe.x << ", " << probe.y;
}

TEST_F(DurnixRenderStateTest, TextureIsPutOnItsStageBeforeTheDraw)
{
   GLuint name = 0;
   s.glGenTextures(1, &name);
   s.glBindTexture(GL_TEXTURE_2D, name);
   const U8 texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
   s.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
   s.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   s.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   s.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
   s.glEnable(GL_TEXTURE_2D);
   traceLines.clear();
   s.glBegin(GL_QUADS);
   const F32 corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
   for (const auto& corner : corners)
   {
      s.glTexCoord2f(corner[0], corner[1]);
      s.glVertex2f(100 + corner[0] * 100, 100 + corner[1] * 100);
   }
   s.glEnd();
   EXPECT_EQ(countTrace("Capture()"), 1u);   // the changed sampler settings go into the block
   EXPECT_EQ(countTrace("Apply()"), 1u);     // and the replace block goes on the stage
   EXPECT_EQ(countTrace("SetFVF(0x152)"), 1u);
   present();
   EXPECT_EQ(pixelAt(125, 125), 0xFF0000u);
   EXPECT_EQ(pixelAt(175, 125), 0x00FF00u);
   EXPECT_EQ(pixelAt(125, 175), 0x0000FFu);
   EXPECT_EQ(pixelAt(175, 175), 0xFFFFFFu);
}

// A float parameter that no integer holds (NaN, beyond the range) names nothing, as 0 does.
TEST_F(DurnixRenderStateTest, FloatParametersOutsideTheIntegerRangeNameNothing)
{
   GLuint name = 0;
   s.glGenTextures(1, &name);
   s.glBindTexture(GL_TEXTURE_2D, name);
   traceLines.clear();
   debugText.clear();
   s.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 0);
   s.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, 0);
   const std::vector<std::string> traceOfZero = traceLines;
   const std::string textOfZero = debugText;
   for (F32 value : {std::nanf(""), 1e30f, -1e30f, 2147483648.0f})
   {
      traceLines.clear();
      debugText.clear();
      s.glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, value);
      s.glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, value);
      EXPECT_EQ(traceLines, traceOfZero) << value;
      EXPECT_EQ(debugText, textOfZero) << value;
   }
}

TEST_F(DurnixRenderStateTest, LightNumbersAreCheckedAndTheStencilTestRefused)
{
   const GLfloat position[4] = {0, 0, 1, 1};
   s.glLightf(GL_LIGHT0 + 8, GL_SPOT_CUTOFF, 45);
   s.glLightfv(GL_LIGHT0 + 100, GL_POSITION, position);
   EXPECT_EQ(countTrace("SetLight("), 0u);
   s.glLightf(GL_LIGHT0 + 1, GL_SPOT_CUTOFF, 45);
   s.glEnable(GL_LIGHT0 + 1);
   EXPECT_EQ(traceStarting("SetLight("), std::vector<std::string>{"SetLight(1)"});
   EXPECT_EQ(s.glIsEnabled(GL_LIGHT0 + 1), 1);
   s.glEnable(GL_STENCIL_TEST);
   s.glDisable(GL_STENCIL_TEST);
   s.glIsEnabled(0x1234);
   s.glIsEnabled(0x1234);
   // The line and polygon styles the engine asks about every frame are never on.
   for (GLenum cap : {0x0B20u, 0x0B24u, 0x0B41u, 0x0B42u})
   {
      s.glEnable(cap);
      EXPECT_EQ(s.glIsEnabled(cap), 0) << cap;
   }
   EXPECT_EQ(debugText, "Wrapper: Light not supported: 4008\n"
                        "Wrapper: Light not supported: 4064\n"
                        "Wrapper: glEnable on this cap not supported: b90\n"
                        "Wrapper: unsupported glIsEnabled query: 1234"
                        "Wrapper: glEnable on this cap not supported: b20\n"
                        "Wrapper: glEnable on this cap not supported: b24\n"
                        "Wrapper: glEnable on this cap not supported: b41\n"
                        "Wrapper: glEnable on this cap not supported: b42\n");
}

TEST_F(DurnixRenderStateTest, FrameAfterAResetDrawsAsTheFrameBefore)
{
   auto drawFrame = [&] {
      s.glClearColor(0, 0, 0.5f, 1);
      s.glClear(GL_COLOR_BUFFER_BIT);
      s.glEnable(GL_BLEND);
      s.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      s.glViewport(0, 0, 320, 240);
   };
   drawFrame();
   s.glColor4f(1, 0, 0, 0.5f);
   s.glRecti(10, 10, 600, 400);
   present();
   // Half red over the dark blue clear colour.
   const U32 before = pixelAt(100, 100), clearBefore = pixelAt(250, 220);
   EXPECT_EQ(clearBefore, 0x000080u);
   EXPECT_NEAR(S32(before >> 16), 128, 1);
   EXPECT_NEAR(S32(before & 0xFF), 64, 1);

   testHost.cooperativeLevel = D3DERR_DEVICENOTRESET;
   EXPECT_EQ(gl().wd3dCopyContext(nullptr, nullptr, 0), 0);
   gl().glFinish();
   // Nothing is set again by the program: the library sent its state after the reset.
   s.glClear(GL_COLOR_BUFFER_BIT);
   s.glRecti(10, 10, 600, 400);
   present();
   EXPECT_EQ(pixelAt(100, 100), before);
   EXPECT_EQ(pixelAt(250, 220), clearBefore);
}
} // namespace
