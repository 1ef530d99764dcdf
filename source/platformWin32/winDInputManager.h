// The input managers: the script-visible base class and the DirectInput manager, which loads
// DirectInput, keeps one DInputDevice per attached device as its members, acquires and
// releases them by kind and reads them every frame.
#pragma once

#include "sim/simSet.h"
#include "winapi/dinput.h"
#include "winapi/winLibrary.h"

class InputManager : public SimGroup
{
public:
   DECLARE_CONSOLE_CLASS(InputManager, SimGroup);

   bool isEnabled() const { return mEnabled; }
   virtual bool enable() { return false; }
   virtual void disable() {}
   virtual void process() {}

protected:
   bool mEnabled = false;
};

class DInputManager : public InputManager
{
public:
   DECLARE_CONSOLE_CLASS(DInputManager, InputManager);

   // Any device type or instance.
   static constexpr U8 AnyDevice = 0xFF;

   ~DInputManager() override;

   bool enable() override;
   void disable() override;
   void process() override;

   void enumerateDevices();
   bool activateDevices(U8 deviceType, U8 deviceInstance);
   void deactivateDevices(U8 deviceType, U8 deviceInstance);

   bool activateKeyboard();
   void deactivateKeyboard();
   bool activateMouse();
   void deactivateMouse();
   bool activateJoystick();
   void deactivateJoystick();

   bool isKeyboardActive() const { return mKeyboardActive; }
   bool isMouseActive() const { return mMouseActive; }
   bool isJoystickActive() const { return mJoystickActive; }

   // The joystick's axis count, then a tab and a letter per axis; empty without that joystick.
   const char* getJoystickAxesString(U32 deviceInstance);

   IDirectInput8* getDirectInput() const { return mDInputInterface; }

private:
   // Acquires or releases the devices of one kind, as far as the kind's preference allows.
   bool activateKind(U8 deviceType, U8 deviceInstance, bool preference, bool& active);
   void deactivateKind(U8 deviceType, bool& active);

   HMODULE mDInputLib = nullptr;
   IDirectInput8* mDInputInterface = nullptr;
   bool mKeyboardActive = false;
   bool mMouseActive = false;
   bool mJoystickActive = false;
};
