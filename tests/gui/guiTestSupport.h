// The object model started for one GUI test, with a "GuiDefaultProfile", a canvas to wake
// controls on, and helpers that make registered controls and profiles.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "gui/guiBitmapFixtures.h"
#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "sim/simManager.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"
#include "support/simStart.h"

class GuiTest : public testing::Test
{
protected:
   void SetUp() override
   {
      mDefaultProfile = makeProfile("GuiDefaultProfile");
      mCanvas = new GuiCanvas;
      ASSERT_TRUE(mCanvas->registerObject());
      mCanvas->resize(Point2I(0, 0), Point2I(640, 480));
      mCanvas->awaken();
   }

   // Deletes the controls, then the profiles and cursors, before the test takes down what
   // they hold (textures, fonts).
   void deleteGuiObjects()
   {
      for (SimGroup* group : {Sim::getGuiGroup(), Sim::getGuiDataGroup()})
         while (!group->empty())
            group->last()->deleteObject();
      mCanvas = nullptr;
      mDefaultProfile = nullptr;
   }

   static GuiControlProfile* makeProfile(const char* name)
   {
      GuiControlProfile* profile = new GuiControlProfile;
      EXPECT_TRUE(profile->registerObject(name));
      return profile;
   }

   // A registered control of class T at the bounds, a child of the parent when one is given.
   template <class T = GuiControl>
   static T* makeControl(GuiControl* parent, const RectI& bounds, GuiControlProfile* profile = nullptr)
   {
      T* control = new T;
      control->changeProfile(profile);
      EXPECT_TRUE(control->registerObject());
      control->resize(bounds.point, bounds.extent);
      if (parent)
         parent->addObject(control);
      return control;
   }

   SimStarted mSim;
   GuiControlProfile* mDefaultProfile = nullptr;
   GuiCanvas* mCanvas = nullptr;
};

// A GUI test whose profiles and cursors load textures, without a window, from image files the
// test writes into its own folder (found by names relative to it).
class GuiTextureTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      ResourceManager::create();
      registerBitmapResourceTypes();
      TextureStart::startWithoutWindow();
      mPrevious = std::filesystem::current_path();
      std::filesystem::current_path(mFolder.path());
   }
   void TearDown() override
   {
      std::filesystem::current_path(mPrevious);
      deleteGuiObjects();
      TextureStart::stop();
      ResourceManager::destroy();
   }

   // Writes the bitmap (deleted here) as a PNG file of that name and lets the resource
   // manager find it.
   void writeImage(const std::string& name, GBitmap* bitmap)
   {
      ASSERT_TRUE(GuiFixtures::writePng(bitmap, mFolder.writeFile(name, "")));
      gResourceManager->addPath(mFolder.path().c_str());
   }

   TempFolder mFolder;
   std::filesystem::path mPrevious;
};
