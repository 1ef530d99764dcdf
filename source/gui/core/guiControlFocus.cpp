// GuiControl keyboard focus: the first responder chain and the TAB order among controls whose
// profile has tab set. The searches share one scratch control and one found flag, as they walk
// the tree recursively from the canvas.
#include "gui/core/guiControl.h"

#include "gui/core/guiProfile.h"

namespace
{
GuiControl* sLastFocusable = nullptr;
bool sFoundCurrent = false;

bool hasProfileFlag(GuiControlProfile* profile, bool GuiControlProfile::*flag)
{
   return profile && profile->*flag;
}
} // namespace

void GuiControl::resetFocusSearch()
{
   sLastFocusable = nullptr;
   sFoundCurrent = false;
}

GuiControl* GuiControl::firstFocusable()
{
   for (SimObject* object : *this)
      if (GuiControl* found = static_cast<GuiControl*>(object)->firstFocusable())
      {
         mFirstResponder = found;
         return found;
      }
   if (hasProfileFlag(mProfile, &GuiControlProfile::mTabable) && mAwake && mVisible)
      return this;
   return nullptr;
}

GuiControl* GuiControl::lastFocusable(bool firstCall)
{
   if (firstCall)
      sLastFocusable = nullptr;
   if (hasProfileFlag(mProfile, &GuiControlProfile::mTabable))
      sLastFocusable = this;
   for (SimObject* object : *this)
      static_cast<GuiControl*>(object)->lastFocusable(false);
   mFirstResponder = sLastFocusable;
   return sLastFocusable;
}

GuiControl* GuiControl::nextFocusable(GuiControl* current, bool firstCall)
{
   if (firstCall)
      sFoundCurrent = false;
   if (this == current)
      sFoundCurrent = true;
   else if (sFoundCurrent && hasProfileFlag(mProfile, &GuiControlProfile::mTabable) && mAwake && mVisible && mActive)
      return this;
   GuiControl* found = nullptr;
   for (SimObject* object : *this)
      if ((found = static_cast<GuiControl*>(object)->nextFocusable(current, false)) != nullptr)
         break;
   mFirstResponder = found;
   return found;
}

GuiControl* GuiControl::prevFocusable(GuiControl* current, bool firstCall)
{
   if (firstCall)
      sLastFocusable = nullptr;
   if (this == current)
      return sLastFocusable;
   if (hasProfileFlag(mProfile, &GuiControlProfile::mTabable) && mAwake && mVisible && mActive)
      sLastFocusable = this;
   GuiControl* found = nullptr;
   for (SimObject* object : *this)
      if ((found = static_cast<GuiControl*>(object)->prevFocusable(current, false)) != nullptr)
         break;
   mFirstResponder = found;
   return found;
}

void GuiControl::setFirstResponder()
{
   GuiControl* parent = getParent();
   if (mAwake && mVisible && hasProfileFlag(mProfile, &GuiControlProfile::mCanKeyFocus) && parent)
   {
      parent->setFirstResponder(this);
      markDirty();
   }
}

void GuiControl::setFirstResponder(GuiControl* child)
{
   if (child && hasProfileFlag(child->mProfile, &GuiControlProfile::mCanKeyFocus))
      mFirstResponder = child;
   if (GuiControl* parent = getParent())
      parent->setFirstResponder(child);
}

void GuiControl::makeFirstResponder(bool value)
{
   if (value)
      setFirstResponder();
   else
      clearFirstResponder();
}

void GuiControl::clearFirstResponder()
{
   for (GuiControl* parent = getParent(); parent && parent->mFirstResponder == this; parent = parent->getParent())
      parent->mFirstResponder = nullptr;
}

void GuiControl::onLoseFirstResponder()
{
   markDirty();
}
