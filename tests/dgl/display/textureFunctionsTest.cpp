// The "OpenGLTex" script functions run as script text on a GL window: mip reductions clamped and
// taking effect on the next upload, the compression hint and anisotropy reaching GL, the shape
// texture holds cleared, the cache flushed with its events, and the messages of each function.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "dgl/display/glWindowTest.h"
#include "dgl/textureHandle.h"
#include "support/consoleCapture.h"

namespace
{
// Each test runs script text through Con::evaluate and then checks what it changed:
// TextureManager's static settings, GL's own state, the entries behind new handles, or the
// captured console output. Mip reductions are read when a texture is uploaded, so those checks
// create a fresh handle after each setting, whereas anisotropy acts on the texture bound at the
// time of the call. The settings are static and outlive a fixture, so TearDown puts them back
// before the base class closes down. The test of wrong argument counts relies on those restored
// values.
class TextureFunctions : public GLWindowTest
{
protected:
   // The values are written directly instead of through the script functions, so the cleanup does
   // not depend on the code under test. Without it, a reduction left by one test would shrink the
   // textures of the next.
   void TearDown() override
   {
      for (S32* reduction :
           {&TextureManager::smGeneralReduction, &TextureManager::smSkyReduction, &TextureManager::smInteriorReduction})
         *reduction = 0;
      TexturePrefs::textureAnisotropy = 0;
      TextureManager::smCompressionHint = GL_FASTEST;
      GLWindowTest::TearDown();
   }

   // The result is whatever the script passes to return, as text; that is why the counts of
   // clearTextureHolds() are compared with strings.
   static std::string run(const std::string& script) { return Con::evaluate(script.c_str()); }

   // An 8 x 8 RGB bitmap: four levels once extruded (8, 4, 2, 1).
   static GBitmap* eightByEight() { return new GBitmap(8, 8, false, RGB); }
};
} // namespace

TEST_F(TextureFunctions, MipReductionsAreClampedAndChooseTheFirstUploadedLevel)
{
   struct Case
   {
      const char* function;
      S32* reduction;
      TextureKind kind;
   };
   const Case cases[] = {
      {"setOpenGLMipReduction", &TextureManager::smGeneralReduction, TextureKindShape},
      {"setOpenGLSkyMipReduction", &TextureManager::smSkyReduction, TextureKindSky},
      {"setOpenGLInteriorMipReduction", &TextureManager::smInteriorReduction, TextureKindInterior},
   };
   for (const Case& c : cases)
   {
      const std::string name = c.function;
      // The accepted range is 0 to 5: 9 becomes 5, -3 becomes 0, and a number given as a string is
      // converted.
      run(name + "(9);");
      EXPECT_EQ(*c.reduction, 5) << name;
      run(name + "(-3);");
      EXPECT_EQ(*c.reduction, 0) << name;
      run(name + "(\"2\");");
      EXPECT_EQ(*c.reduction, 2) << name;
      // A reduction of 2 skips the levels of width 8 and 4, so the first one uploaded is 2 wide.
      TextureHandle two(nullptr, eightByEight(), c.kind);
      EXPECT_EQ(two.getEntry()->downloadedWidth, 2u) << name;

      // Four levels with a reduction of 5 upload from the last level: one 1 x 1 level.
      run(name + "(5);");
      TextureHandle one(nullptr, eightByEight(), c.kind);
      EXPECT_EQ(one.getEntry()->downloadedWidth, 1u) << name;
      EXPECT_EQ(one.getEntry()->downloadedHeight, 1u) << name;
      glBindTexture(GL_TEXTURE_2D, one.getGLName());
      // Starting at -1 separates a query that wrote nothing from GL's answer of 0 for a level that
      // does not exist.
      GLint width = 0, secondLevelWidth = -1;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &secondLevelWidth);
      EXPECT_EQ(width, 1) << name;
      EXPECT_EQ(secondLevelWidth, 0) << name;
      // Resetting matters for the check after the loop: a general reduction still at 5 would make
      // the shape texture 1 wide instead of 8.
      run(name + "(0);");
   }
   // Another kind's reduction leaves a kind alone.
   run("setOpenGLSkyMipReduction(3);");
   TextureHandle shape(nullptr, eightByEight(), TextureKindShape);
   EXPECT_EQ(shape.getEntry()->downloadedWidth, 8u);
}

TEST_F(TextureFunctions, TheCompressionHintIsStoredAndGivenToGL)
{
   const struct
   {
      const char* argument;
      // Names match whatever their case but need the GL_ prefix; anything else, the empty string
      // included, falls back to GL_DONT_CARE.
      U32 hint;
   } cases[] = {{"GL_NICEST", GL_NICEST}, {"gl_fastest", GL_FASTEST}, {"GL_dont_care", GL_DONT_CARE},
                {"nicest", GL_DONT_CARE}, {"", GL_DONT_CARE}};
   for (const auto& c : cases)
   {
      run(std::string("setOpenGLTextureCompressionHint(\"") + c.argument + "\");");
      EXPECT_EQ(TextureManager::smCompressionHint, c.hint) << c.argument;
      // Querying this hint without the extension would raise a GL error, which the check at the
      // end of the test would then report.
      if (gGLExtensionState.arbTextureCompression)
      {
         GLint hint = 0;
         glGetIntegerv(GL_TEXTURE_COMPRESSION_HINT_ARB, &hint);
         EXPECT_EQ(U32(hint), c.hint) << c.argument;
      }
   }
   EXPECT_EQ(glGetError(), 0u);
}

TEST_F(TextureFunctions, AnisotropyIsClampedStoredAndSetOnTheBoundTexture)
{
   ASSERT_TRUE(gGLExtensionState.extTextureFilterAnisotropic) << "the GL driver offers no anisotropic filtering";
   const F32 maximum = gGLExtensionState.maxAnisotropy;
   // With a maximum of at least 2, the level 0.5 asks for 1 or more, so the lower clamp does not
   // hide its effect.
   ASSERT_GE(maximum, 2.0f);
   TextureHandle handle(nullptr, eightByEight(), TextureKindPlain);
   // The function changes the bound texture, so this one has to stay bound through the loop for
   // the query to see each new value.
   glBindTexture(GL_TEXTURE_2D, handle.getGLName());
   const struct
   {
      const char* argument;
      // The stored level is limited to between 0 and the driver's maximum, so -2 is kept as 0 and
      // 1000 as the maximum.
      F32 level;
   } cases[] = {{"0.5", 0.5f}, {"1", 1.0f}, {"-2", 0.0f}, {"1000", maximum}};
   for (const auto& c : cases)
   {
      run(std::string("setOpenGLAnisotropy(") + c.argument + ");");
      EXPECT_FLOAT_EQ(TexturePrefs::textureAnisotropy, c.level) << c.argument;
      EXPECT_FLOAT_EQ(Con::getFloatVariable("$pref::OpenGL::textureAnisotropy"), c.level) << c.argument;
      GLfloat set = 0;
      glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
      // GL keeps at most its maximum, and 1 (no anisotropy) at least.
      EXPECT_FLOAT_EQ(set, std::clamp(maximum * c.level, 1.0f, maximum)) << c.argument;
      EXPECT_EQ(glGetError(), 0u) << c.argument;
   }
}

TEST_F(TextureFunctions, ClearTextureHoldsFreesUnheldShapeTexturesAndCountsThem)
{
   TextureHandle held("held", eightByEight(), TextureKindShape);
   {
      // The inner scope drops this texture's only handle, yet its entry stays in the cache, which
      // leaves exactly one unheld texture to clear.
      TextureHandle released("released", eightByEight(), TextureKindShape);
   }
   ASSERT_NE(TextureManager::getFirstEntry(), nullptr);
   // The result counts the textures freed, not the entries visited: the held one is left out, and
   // a second call finds nothing more to free.
   EXPECT_EQ(run("return clearTextureHolds();"), "1");
   EXPECT_EQ(run("return clearTextureHolds();"), "0");
   // The held one lost its place in the cache: it goes when its last handle does.
   EXPECT_FALSE(held.getEntry()->keptInCache);
   held.release();
   // An empty entry list shows that both textures are gone, the first freed by the clearing and
   // the second by the release of its last handle.
   EXPECT_EQ(TextureManager::getFirstEntry(), nullptr);
}

TEST_F(TextureFunctions, FlushTextureCacheKillsAndResurrectsWithTheEvents)
{
   std::vector<U32> events;
   const U32 key = TextureManager::registerEventCallback(
      [](U32 event, void* data) { static_cast<std::vector<U32>*>(data)->push_back(event); }, &events);
   TextureHandle kept(nullptr, eightByEight(), TextureKindKeepBitmap);
   // The old name is only required to be nonzero. It is not compared with the name after the
   // flush, because GL may hand out the same number again.
   const U32 before = kept.getGLName();
   ASSERT_NE(before, 0u);
   run("flushTextureCache();");
   EXPECT_EQ(events, (std::vector<U32>{TextureEventKill, TextureEventResurrectStart, TextureEventResurrectDone}));
   EXPECT_NE(kept.getGLName(), 0u);
   EXPECT_FALSE(TextureManager::isKilled());
   TextureManager::unregisterEventCallback(key);
}

TEST_F(TextureFunctions, WrongArgumentCountsPrintTheUsageAndChangeNothing)
{
   // Functions that take one argument are called with none or two, and those that take none are
   // called with one.
   const struct
   {
      const char* call;
      const char* usage;
   } cases[] = {
      {"setOpenGLMipReduction();", "usage: (int reductionVal)"},
      {"setOpenGLSkyMipReduction(1, 2);", "usage: (int reductionVal)"},
      {"setOpenGLInteriorMipReduction();", "usage: (int reductionVal)"},
      {"setOpenGLTextureCompressionHint();", "usage: (string hint)"},
      {"setOpenGLAnisotropy(1, 2);", "usage: (float level)"},
      {"clearTextureHolds(1);", "usage: ()"},
      {"flushTextureCache(1);", "usage: ()"},
   };
   std::vector<U32> events;
   const U32 key = TextureManager::registerEventCallback(
      [](U32 event, void* data) { static_cast<std::vector<U32>*>(data)->push_back(event); }, &events);
   for (const auto& c : cases)
   {
      // Capture restarts for each call, so a message left by an earlier case cannot satisfy the
      // checks of this one.
      startConsoleCapture();
      run(c.call);
      const std::string lines = takeConsoleCapture();
      // The text before the first bracket is the function's name, which the error line has to
      // begin with.
      const std::string function = std::string(c.call).substr(0, std::string(c.call).find('('));
      EXPECT_NE(lines.find(function + " - wrong number of arguments."), std::string::npos) << lines;
      EXPECT_NE(lines.find(c.usage), std::string::npos) << lines;
   }
   EXPECT_EQ(TextureManager::smGeneralReduction, 0);
   EXPECT_EQ(TextureManager::smCompressionHint, U32(GL_FASTEST));
   // No event may have arrived, which shows that flushTextureCache(1) was turned down before it
   // touched the cache.
   EXPECT_TRUE(events.empty());
   TextureManager::unregisterEventCallback(key);
}

TEST_F(TextureFunctions, TheFunctionsAreDocumentedAsOneGroup)
{
   startConsoleCapture();
   run("dumpConsoleFunctions(false, true);");
   const std::string lines = takeConsoleCapture();
   const size_t group = lines.find("@name OpenGLTex");
   ASSERT_NE(group, std::string::npos);
   // The search for the closing mark starts at the group's name, so an earlier group's end is not
   // taken for this one's.
   const size_t end = lines.find("@}", group);
   // Only the text between the two marks is searched, so a function documented under another group
   // would fail the test.
   const std::string inside = lines.substr(group, end - group);
   EXPECT_NE(inside.find("Functions controlling OpenGL parameters."), std::string::npos);
   for (const char* function : {"setOpenGLMipReduction", "setOpenGLSkyMipReduction", "setOpenGLInteriorMipReduction",
                                "setOpenGLTextureCompressionHint", "setOpenGLAnisotropy", "clearTextureHolds",
                                "flushTextureCache"})
      EXPECT_NE(inside.find(function), std::string::npos) << function;
}
