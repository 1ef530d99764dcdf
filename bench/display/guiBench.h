// Shared by the benchmarks that draw GUI controls: the engine services a canvas needs (strings,
// console, textures, resources, fonts, the object tree) started over a current GL context, a
// canvas of the window's size, and the font profiles the controls draw with.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "dgl/textureManager.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"
#include "sim/simManager.h"

void initFontSurface();
void shutdownFontSurface();

namespace GuiBench
{
// Starts the services and an awake canvas of that size on construction, stops them on
// destruction. The font cache files go to a folder of the run's own, removed at the end.
class Engine
{
public:
   Engine(S32 width, S32 height)
   {
      if (!mkdtemp(mCacheFolder))
         return;
      setenv("XDG_DATA_HOME", mCacheFolder, 1);
      StringTable::create();
      Con::init();
      FrameAllocator::init(FrameAllocator::DefaultSize);
      Platform::setWindowSize(width, height);
      Platform::setWindowActive(true);
      TextureManager::create();
      ResourceManager::create();
      registerFontResourceType();
      initFontSurface();
      Sim::init();
      Con::setVariable("$GUI::fontCacheDirectory", mCacheFolder);
      GuiControlProfile* defaultProfile = new GuiControlProfile;
      defaultProfile->registerObject("GuiDefaultProfile");
      canvas = new GuiCanvas;
      canvas->registerObject();
      canvas->resize(Point2I(0, 0), Point2I(width, height));
      canvas->awaken();
      dgl::setClipRect(RectI(0, 0, width, height));
      isReady = true;
   }

   ~Engine()
   {
      if (!isReady)
         return;
      canvas->deleteObject();
      for (GuiControlProfile* profile : mProfiles)
         profile->releaseReference();
      Sim::shutdown();
      shutdownFontSurface();
      ResourceManager::destroy();
      TextureManager::preDestroy();
      TextureManager::destroy();
      std::filesystem::remove_all(mCacheFolder);
   }

   Engine(const Engine&) = delete;
   Engine& operator=(const Engine&) = delete;

   // A profile of 14-point DejaVu Sans in white, held until the end; none (with a message) when
   // the face is not installed.
   GuiControlProfile* fontProfile(const char* name)
   {
      GuiControlProfile* profile = new GuiControlProfile;
      profile->registerObject(name);
      profile->setDataField(StringTable::insert("fontType"), nullptr, "DejaVu Sans");
      profile->mFontSize = 14;
      profile->mFontColors[0] = ColorI(255, 255, 255);
      profile->addReference();
      mProfiles.push_back(profile);
      if (profile->mFont.isNull())
      {
         std::fprintf(stderr, "the face DejaVu Sans is not installed\n");
         return nullptr;
      }
      return profile;
   }

   bool isReady = false;
   GuiCanvas* canvas = nullptr;

private:
   char mCacheFolder[32] = "/tmp/guiBenchXXXXXX";
   std::vector<GuiControlProfile*> mProfiles;
};
} // namespace GuiBench
