// The object model started for one GUI test, with a "GuiDefaultProfile", a canvas to wake
// controls on, and helpers that make registered controls and profiles.
#pragma once

#include <gtest/gtest.h>

#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfile.h"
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
