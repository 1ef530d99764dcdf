// Screen tests of the GUI that draw text with a real font (DejaVu Sans): the font cache and
// the platform fonts' drawing surface kept in the test's own folders, and text profiles.
#pragma once

#include <cstdlib>
#include <string>

#include "core/frameAllocator.h"
#include "gui/display/guiPixelProbe.h"

// The platform fonts' shared drawing surface (platformWin32/winFont.h, whose GDI names clash
// with the bitmap formats').
void initFontSurface();
void shutdownFontSurface();

class GuiFontDisplayTest : public GuiDisplayTest
{
protected:
   void SetUp() override
   {
      if (!FrameAllocator::isInitialized())
         FrameAllocator::init(FrameAllocator::DefaultSize);
      // Font cache files go to the test's own folder.
      const char* dataHome = std::getenv("XDG_DATA_HOME");
      mOldDataHome = dataHome ? dataHome : "";
      setenv("XDG_DATA_HOME", mImages.makeFolder("data").c_str(), 1);
      mImages.makeFolder("fonts");
      Con::setVariable("$GUI::fontCacheDirectory", "fonts");
      GuiDisplayTest::SetUp();
      initFontSurface();
      registerFontResourceType();
   }
   void TearDown() override
   {
      GuiDisplayTest::TearDown();
      shutdownFontSurface();
      if (mOldDataHome.empty())
         unsetenv("XDG_DATA_HOME");
      else
         setenv("XDG_DATA_HOME", mOldDataHome.c_str(), 1);
   }

   // A profile of 14-point DejaVu Sans in white with the justify.
   GuiControlProfile* textProfile(const char* name, S32 justify)
   {
      GuiControlProfile* profile = makeProfile(name);
      profile->setDataField(StringTable::insert("fontType"), nullptr, "DejaVu Sans");
      profile->mFontSize = 14;
      profile->mAlignment = justify;
      profile->mFontColors[0] = ColorI(255, 255, 255);
      return profile;
   }

   std::string mOldDataHome;
};
