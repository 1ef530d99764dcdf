// The object model started for one GUI test, with a "GuiDefaultProfile", a canvas to wake
// controls on, and helpers that make registered controls and profiles; and a folder of image
// files the test writes for profiles and cursors to load.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
#include "gui/guiBitmapFixtures.h"
#include "sim/simManager.h"
#include "support/simStart.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"

// Base is the test class underneath: testing::Test, or a fixture with a window.
template <class Base>
class GuiTestOn : public Base
{
protected:
   void SetUp() override
   {
      Base::SetUp();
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

   // As makeControl, registered under a name (which links the name's script namespace).
   template <class T>
   static T* makeNamed(GuiControl* parent, const char* name, const RectI& bounds, GuiControlProfile* profile = nullptr)
   {
      T* control = new T;
      control->changeProfile(profile);
      EXPECT_TRUE(control->registerObject(name));
      control->resize(bounds.point, bounds.extent);
      if (parent)
         parent->addObject(control);
      return control;
   }

   SimStarted mSim;
   GuiControlProfile* mDefaultProfile = nullptr;
   GuiCanvas* mCanvas = nullptr;
};

using GuiTest = GuiTestOn<testing::Test>;

// The resource manager over a temporary folder that is the working folder while the test runs;
// image files written there are found by names relative to it.
class GuiImageFolder
{
public:
   GuiImageFolder()
   {
      ResourceManager::create();
      registerBitmapResourceTypes();
      mPrevious = std::filesystem::current_path();
      std::filesystem::current_path(mFolder.path());
      gResourceManager->setWritablePaths(mFolder.path().c_str());
   }
   ~GuiImageFolder() { close(); }

   // Goes back to the starting folder and destroys the resource manager with the fonts it
   // holds, which must go before the texture manager that holds their sheets.
   void close()
   {
      if (!gResourceManager)
         return;
      std::filesystem::current_path(mPrevious);
      ResourceManager::destroy();
   }
   GuiImageFolder(const GuiImageFolder&) = delete;
   GuiImageFolder& operator=(const GuiImageFolder&) = delete;

   // Makes a folder inside the test's folder and returns its full path.
   std::string makeFolder(const std::string& name) const { return mFolder.makeFolder(name); }

   // The working folder the test started in, where screenshots are left for a person.
   const std::filesystem::path& startFolder() const { return mPrevious; }

   // Writes a file of that name and lets the resource manager find it; its full path.
   std::string writeFile(const std::string& name, const std::string& contents)
   {
      const std::string path = mFolder.writeFile(name, contents);
      gResourceManager->addPath(mFolder.path().c_str());
      return path;
   }

   // Writes the bitmap (deleted here) as a PNG file of that name and lets the resource
   // manager find it.
   void writeImage(const std::string& name, GBitmap* bitmap)
   {
      ASSERT_TRUE(GuiFixtures::writePng(bitmap, mFolder.writeFile(name, "")));
      gResourceManager->addPath(mFolder.path().c_str());
   }

private:
   TempFolder mFolder;
   std::filesystem::path mPrevious;
};

// A GUI test whose profiles and cursors load textures without a window (entries keep their
// bitmaps) from the images the test writes.
class GuiTextureTest : public GuiTest
{
protected:
   void SetUp() override
   {
      mImages = std::make_unique<GuiImageFolder>();
      TextureStart::startWithoutWindow();
      GuiTest::SetUp();
   }
   void TearDown() override
   {
      deleteGuiObjects();
      TextureStart::stop();
      mImages.reset();
   }

   void writeImage(const std::string& name, GBitmap* bitmap) { mImages->writeImage(name, bitmap); }

   std::unique_ptr<GuiImageFolder> mImages;
};
