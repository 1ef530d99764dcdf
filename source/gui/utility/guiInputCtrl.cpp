// GuiInputCtrl: taking the mouse and focus, and turning presses into "onInputEvent" calls.
// Going to sleep gives both back through GuiControl's sleep.
#include "gui/utility/guiInputCtrl.h"

#include "console/console.h"
#include "gui/core/guiProfile.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "sim/actionMap.h"

IMPLEMENT_CONSOLE_CLASS(GuiInputCtrl);

namespace
{
// Button presses and axis or hat events carry these object types.
constexpr U16 ButtonObjectType = SI_BUTTON;
constexpr U16 PovObjectType = 3;
} // namespace

bool GuiInputCtrl::onWake()
{
   if (!mProfile)
      if (GuiControlProfile* profile = GuiControlProfile::findByName("GuiInputCtrlProfile"))
         mProfile = profile;
   if (!Parent::onWake())
      return false;
   lockMouse();
   setFirstResponder();
   return true;
}

bool GuiInputCtrl::onInputEvent(const InputEvent& event)
{
   const bool modifierKey = event.objType == SI_KEY && modifierBitOf(event.objInst) != 0;
   if (event.action == SI_MAKE &&
       (event.objType == ButtonObjectType || event.objType == PovObjectType || (event.objType == SI_KEY && !modifierKey)))
   {
      char deviceName[32];
      if (!ActionMap::getDeviceName(event.deviceType, event.deviceInst, deviceName, sizeof(deviceName)))
         return false;
      Con::executef(this, 4, "onInputEvent", deviceName, ActionMap::buildKeyText(event), "1");
      return true;
   }
   if (event.action == SI_BREAK && modifierKey)
   {
      char keyName[32];
      if (!ActionMap::getKeyString(event.objInst, keyName, sizeof(keyName)))
         return false;
      Con::executef(this, 4, "onInputEvent", "keyboard", keyName, "0");
      return true;
   }
   return false;
}
