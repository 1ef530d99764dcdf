// Texture uploads over a GL library that only records its calls, so that textures larger than a
// software driver would hold cost no more than their bitmaps: where GL takes any size a bitmap
// goes up without a copy, a power-of-two copy that would be larger than a bitmap may be is
// refused with an error, and a texture's upload needs at most about twice its bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "dgl/textureHandle.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "gl/glRecordingModule.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"
#include "support/engineStart.h"
#include "support/peakMemory.h"
#include "support/tempFolder.h"

namespace
{
// glGenTextures of the recording library: names counting up from 1.
GLuint gNextName = 1;
void answerGenTextures(GLsizei count, GLuint* names)
{
   for (GLsizei i = 0; i < count; i++)
      names[i] = gNextName++;
}

class TextureUpload : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      mSavedExtensions = gGLExtensionState;
      unbindGLLibrary();
      const WinSymbol answers[] = {{"glGenTextures", reinterpret_cast<FARPROC>(&answerGenTextures)}};
      GLRecording::registerModule("uploadGLU", "wgl");
      GLRecording::registerModule("uploadGL", "wgl", {}, {answers[0]});
      ASSERT_TRUE(bindGLLibrary("uploadGL", "uploadGLU"));
      Platform::setWindowActive(true);
      TextureManager::create();
      GLRecording::clear();
   }
   void TearDown() override
   {
      if (TextureManager::isCreated())
      {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      unbindGLLibrary();
      gGLExtensionState = mSavedExtensions;
   }

   // The recorded level-0 image calls: "glTexImage2D 3553 0 <internal> <width> <height> ...".
   static std::vector<std::string> levelZeroImages()
   {
      std::vector<std::string> found;
      for (const std::string& call : GLRecording::calls())
         if (call.rfind("glTexImage2D 3553 0 ", 0) == 0)
            found.push_back(call);
      return found;
   }

   static std::string levelZeroCall(U32 width, U32 height)
   {
      char text[128];
      std::snprintf(text, sizeof(text), "glTexImage2D 3553 0 %u %u %u 0 %u %u p", U32(GL_RGB8), width, height,
                    U32(GL_RGB), U32(GL_UNSIGNED_BYTE));
      return text;
   }

   GLExtensionState mSavedExtensions;
};
} // namespace

TEST_F(TextureUpload, LargeBitmapsGoUpAsTheyAreOrAreRefusedWhenTheirPaddedCopyWouldBeTooLarge)
{
   // 8193 x 8192 is under the bitmap limit; its power-of-two copy (16384 x 8192) is over it. A
   // movie frame of 8208 x 4112 pads to the same.
   const struct
   {
      const char* what;
      bool anySize;
      U32 width;
      U32 height;
      bool registered;
   } cases[] = {
      {"picture, any size", true, 8193, 8192, false},
      {"picture, powers of two", false, 8193, 8192, false},
      {"movie frame, any size", true, 8208, 4112, true},
      {"movie frame, powers of two", false, 8208, 4112, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      gGLExtensionState.textureNonPowerOfTwo = c.anySize;
      GLRecording::clear();
      ImageFixtures::ConsoleLines capture;
      GBitmap* bitmap = new GBitmap(c.width, c.height, false, RGB);
      ASSERT_NE(bitmap->bits, nullptr);
      TextureHandle handle = c.registered ? TextureHandle(nullptr, bitmap, true)
                                          : TextureHandle(nullptr, bitmap, TextureKindPlain, true);
      ASSERT_FALSE(handle.isNull());
      if (c.anySize)
      {
         EXPECT_NE(handle.getGLName(), 0u);
         EXPECT_EQ(handle.getEntry()->texWidth, c.width);
         EXPECT_EQ(handle.getEntry()->texHeight, c.height);
         ASSERT_EQ(levelZeroImages().size(), 1u);
         EXPECT_EQ(levelZeroImages()[0], levelZeroCall(c.width, c.height));
      }
      else
      {
         EXPECT_EQ(handle.getGLName(), 0u);
         EXPECT_TRUE(levelZeroImages().empty());
         char expected[96];
         std::snprintf(expected, sizeof(expected), "the 16384 x 8192 copy of a %u x %u bitmap would be more than",
                       c.width, c.height);
         EXPECT_TRUE(capture.contains(expected)) << capture.all();
      }
      // A registered bitmap stays with its entry; a refused plain one is let go like an
      // uploaded one, since waiting for the window would not make it fit.
      EXPECT_EQ(handle.getBitmap() != nullptr, c.registered);
   }
}

TEST_F(TextureUpload, ATexturesUploadNeedsAtMostAboutTwiceItsBitmap)
{
   // Plain textures keep one level; shape textures grow a mip chain first, a third more, in
   // place where the allocator can remap the block (the engine's does; the sanitizers' copies
   // it, holding both buffers for a moment, hence the room). The powers-of-two copy of a bitmap
   // 4097 wide is twice its size: with the bitmap, three times, where GL needs it at all.
   const U32 width = 4097, height = 4096;
   const U64 bitmapBytes = U64(width) * height * 3;
   const struct
   {
      const char* what;
      bool anySize;
      TextureKind kind;
      U64 limit;
   } cases[] = {
      {"plain, any size", true, TextureKindPlain, bitmapBytes * 2},
      {"shape, any size", true, TextureKindShape, bitmapBytes * 3},
      {"plain, powers of two", false, TextureKindPlain, bitmapBytes * 4},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      gGLExtensionState.textureNonPowerOfTwo = c.anySize;
      EXPECT_PEAK_MEMORY_WITHIN(c.limit, [&] {
         GBitmap* bitmap = new GBitmap(width, height, false, RGB);
         std::memset(bitmap->getWritableBits(), 0x5A, bitmap->getByteSize());
         TextureHandle handle(nullptr, bitmap, c.kind);
      });
   }
}

TEST_F(TextureUpload, APalettedPngFileBecomesATextureWithinTwiceItsBitmap)
{
   gGLExtensionState.textureNonPowerOfTwo = true;
   TempFolder folder;
   ImageFixtures::PngImage image;
   image.width = 4097;
   image.height = 2048;
   image.colorType = PNG_COLOR_TYPE_PALETTE;
   for (U32 i = 0; i < 256; i++)
      image.palette.push_back({U8(i), U8(255 - i), U8(i * 7)});
   for (U32 y = 0; y < image.height; y++)
   {
      std::vector<U8> row(image.width);
      for (U32 x = 0; x < image.width; x++)
         row[x] = U8(x * 3 + y);
      image.rows.push_back(row);
   }
   folder.writeFile("big.png", ImageFixtures::encodePng(image));
   ResourceManager::create();
   registerBitmapResourceTypes();
   gResourceManager->addPath(folder.path().c_str());
   const std::string name = folder.path() + "/big";
   const U64 bitmapBytes = U64(image.width) * image.height * 3;
   EXPECT_PEAK_MEMORY_WITHIN(bitmapBytes * 2, [&] {
      TextureHandle handle(name.c_str(), TextureKindPlain, true);
      if (handle.isNull())
         std::abort();
   });
   GLRecording::clear();
   TextureHandle handle(name.c_str(), TextureKindPlain, true);
   ASSERT_FALSE(handle.isNull());
   EXPECT_EQ(levelZeroImages(), std::vector<std::string>{levelZeroCall(4097, 2048)});
   handle.release();
   ResourceManager::destroy();
}
