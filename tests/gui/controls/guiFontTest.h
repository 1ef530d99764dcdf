// GUI tests of text controls without a window: textures are held back from GL, fonts are real
// (DejaVu Sans from FreeType) with their cache files in the test's own folders, and profiles
// name that font.
#pragma once

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/frameAllocator.h"
#include "dgl/gFont.h"
#include "gui/guiTestSupport.h"

// The platform fonts' shared drawing surface (platformWin32/winFont.h, whose GDI names clash
// with the bitmap formats').
void initFontSurface();
void shutdownFontSurface();

class GuiFontTest : public GuiTextureTest
{
protected:
   void SetUp() override
   {
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
      initFontSurface();
      GuiTextureTest::SetUp();
      registerFontResourceType();
      const char* dataHome = std::getenv("XDG_DATA_HOME");
      mOldDataHome = dataHome ? dataHome : "";
      setenv("XDG_DATA_HOME", mImages->makeFolder("data").c_str(), 1);
      mImages->makeFolder("fonts");
      Con::setVariable("$GUI::fontCacheDirectory", "fonts");
   }
   // The fonts hold sheet textures: the resource manager goes before the texture manager.
   void TearDown() override
   {
      deleteGuiObjects();
      mImages->close();
      TextureStart::stop();
      mImages.reset();
      shutdownFontSurface();
      if (mOldDataHome.empty())
         unsetenv("XDG_DATA_HOME");
      else
         setenv("XDG_DATA_HOME", mOldDataHome.c_str(), 1);
   }

   // A profile of 14-point DejaVu Sans.
   static GuiControlProfile* fontProfile(const char* name)
   {
      GuiControlProfile* profile = makeProfile(name);
      profile->setDataField(StringTable::insert("fontType"), nullptr, "DejaVu Sans");
      profile->mFontSize = 14;
      profile->mCanKeyFocus = true;
      return profile;
   }

   std::string mOldDataHome;
};
