// The video layer's state and operations: the installed devices, the choice of the current
// one by the preferences, mode changes on it, deactivation with the window, and gamma.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "console/console.h"
#include "console/stringStack.h"
#include "gl/glEntryPoints.h"
#include "math/mMathFn.h"
#include "platform/gameInterface.h"
#include "platformWin32/displayDevice.h"
#include "platformWin32/platformWin32.h"
#include "winapi/winWindow.h"

namespace
{
struct VideoState
{
   Vector<DisplayDevice*> deviceList;
   DisplayDevice* currentDevice = nullptr;
   Resolution currentResolution;
   bool isFullScreen = false;
   bool modeChangeInProgress = false;
   bool needTextureResurrect = false;
   bool reactivating = false;
   bool deactivated = false;
   F32 gammaOffset = 0.0f;
   // Read from the first device that answers, then kept; -1 until then.
   F32 desktopGamma = -1.0f;
};

VideoState gVideo;

// Runs a device call with the window procedure kept from reacting to its messages; what the
// device prints of its steps is routine output.
template <typename Call>
auto duringModeChange(Call call)
{
   Con::RoutineOutput routine;
   gVideo.modeChangeInProgress = true;
   auto result = call();
   gVideo.modeChangeInProgress = false;
   return result;
}

// The desktop gamma plus the script's offset, reading the desktop gamma first when needed;
// false when it cannot be read.
bool applyGamma()
{
   if (gVideo.desktopGamma == -1.0f && !Video::getGammaCorrection(gVideo.desktopGamma))
   {
      gVideo.desktopGamma = -1.0f;
      return false;
   }
   Video::setGammaCorrection(gVideo.desktopGamma + gVideo.gammaOffset);
   return true;
}

// The mode of the preferences for a redirected request; fields the text lacks keep the
// requested ones.
void readPreferredMode(bool fullScreen, U32& width, U32& height, U32& bpp)
{
   const char* text = Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
   S32 w = S32(width), h = S32(height), d = S32(bpp);
   std::sscanf(text, "%d %d %d", &w, &h, &d);
   width = U32(w);
   height = U32(h);
   bpp = U32(d);
}

void removeDevice(DisplayDevice* device)
{
   for (U32 i = 0; i < gVideo.deviceList.size(); ++i)
      if (gVideo.deviceList[i] == device)
      {
         gVideo.deviceList.erase(i);
         break;
      }
   delete device;
}

// Whether the game set any of the preferences that steer between the devices.
bool statesDevicePreference()
{
   for (const char* name : {"$pref::Video::allowOpenGL", "$pref::Video::allowD3D", "$pref::Video::preferOpenGL"})
      if (*Con::getVariable(name))
         return true;
   return false;
}

// Steps to the chosen entry when it keeps the current depth.
bool stepTo(const Resolution& mode)
{
   return mode.bpp == gVideo.currentResolution.bpp && Video::setResolution(mode.w, mode.h, mode.bpp);
}
} // namespace

void Video::warnDeviceNotFound(const char* name)
{
   Con::warnf("\"%s\" display device not found!", name);
}

void Video::init()
{
   gVideo.currentResolution = Resolution(0, 0, 0);
   gVideo.isFullScreen = false;
}

void Video::destroy()
{
   if (gVideo.currentDevice)
      duringModeChange([] {
         gVideo.currentDevice->shutdown();
         return true;
      });
   gVideo.currentDevice = nullptr;
   for (DisplayDevice* device : gVideo.deviceList)
      delete device;
   gVideo.deviceList.clear();
}

bool Video::installDevice(DisplayDevice* device)
{
   if (!device)
      return false;
   gVideo.deviceList.push_back(device);
   return true;
}

DisplayDevice* Video::getDevice(const char* name)
{
   for (DisplayDevice* device : gVideo.deviceList)
      if (std::strcmp(device->mDeviceName, name) == 0)
         return device;
   return nullptr;
}

const char* Video::getDeviceList()
{
   if (gVideo.deviceList.empty())
      return nullptr;
   U32 size = 0;
   for (DisplayDevice* device : gVideo.deviceList)
      size += U32(std::strlen(device->mDeviceName)) + 1;
   char* text = Con::getReturnBuffer(size);
   text[0] = 0;
   for (DisplayDevice* device : gVideo.deviceList)
   {
      if (text[0])
         std::strcat(text, "\t");
      std::strcat(text, device->mDeviceName);
   }
   return text;
}

bool Video::setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen)
{
   const bool wantsOpenGL = strcasecmp(name, "OpenGL") == 0;
   const bool wantsD3D = strcasecmp(name, "D3D") == 0;
   const bool allowD3D = Con::getBoolVariable("$pref::Video::allowD3D", false);
   const bool allowOpenGL = Con::getBoolVariable("$pref::Video::allowOpenGL", false);
   DisplayDevice* requested = getDevice(name);
   DisplayDevice* openGL = getDevice("OpenGL");
   DisplayDevice* d3d = getDevice("D3D");
   if (!requested)
   {
      warnDeviceNotFound(name);
      return false;
   }
   // A size the device refuses is refused before the device in use is shut down, so that the
   // device, its window and its context stay as they were.
   if (gVideo.currentDevice && requested->refusesSize(width, height))
      return false;
   if (gVideo.currentDevice)
   {
      Con::RoutineOutput routine;
      Con::printf("Deactivating the previous display device...");
      Video::releaseTextures();
      gVideo.needTextureResurrect = true;
      gVideo.currentDevice->shutdown();
   }

   // A preference steers between the two devices only while both are installed: a redirect to
   // a missing device would leave the program with none it can start. A game that states none
   // of the three preferences gets the device it asks for: here the Direct3D device draws on
   // the processor, so it is never the one chosen for a game that did not ask for it.
   if (!statesDevicePreference())
      Con::setBoolVariable("$pref::Video::appliedPref", true);
   else if (openGL && d3d && !allowOpenGL)
   {
      if (wantsOpenGL)
      {
         readPreferredMode(fullScreen, width, height, bpp);
         return setDevice("D3D", width, height, bpp, fullScreen);
      }
      removeDevice(openGL);
   }
   else if (d3d && openGL && !allowD3D)
   {
      if (wantsD3D)
      {
         readPreferredMode(fullScreen, width, height, bpp);
         return setDevice("OpenGL", width, height, bpp, fullScreen);
      }
      removeDevice(d3d);
   }
   else if (d3d && wantsOpenGL && !Con::getBoolVariable("$pref::Video::preferOpenGL", false) &&
            !Con::getBoolVariable("$pref::Video::appliedPref", false))
   {
      readPreferredMode(fullScreen, width, height, bpp);
      Con::setBoolVariable("$pref::Video::appliedPref", true);
      return setDevice("D3D", width, height, bpp, fullScreen);
   }
   else
      Con::setBoolVariable("$pref::Video::appliedPref", true);

   Con::routinef("Activating the %s display device...", name);
   gVideo.currentDevice = requested;
   const bool activated =
      duringModeChange([&] { return requested->activate(width, height, bpp, fullScreen); });
   gVideo.deactivated = false;
   if (activated)
   {
      if (gVideo.needTextureResurrect)
      {
         Video::resurrectTextures();
         gVideo.needTextureResurrect = false;
      }
      applyGamma();
      Video::resetCanvas();
   }
   GLint maxTextureSize = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
   if (maxTextureSize > 0)
      Con::routinef("Max Texture Size reported as: %d", maxTextureSize);
   else
      Con::warnf("Max Texture Size reported as: %d !", maxTextureSize);
   return activated;
}

bool Video::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   if (!gVideo.currentDevice)
      return false;
   width = width ? width : 320;
   height = height ? height : 320;
   bpp = bpp ? bpp : 16;
   return duringModeChange([&] { return gVideo.currentDevice->setScreenMode(width, height, bpp, fullScreen, false, true); });
}

bool Video::setResolution(U32 width, U32 height, U32 bpp)
{
   if (!gVideo.currentDevice)
      return false;
   bpp = bpp ? bpp : gVideo.currentResolution.bpp;
   return duringModeChange([&] { return gVideo.currentDevice->setResolution(width, height, bpp); });
}

bool Video::toggleFullScreen()
{
   if (!gVideo.currentDevice)
      return false;
   return duringModeChange([] { return gVideo.currentDevice->toggleFullScreen(); });
}

bool Video::prevResolution()
{
   if (!gVideo.currentDevice || gVideo.currentDevice->mResolutionList.empty())
      return false;
   const Vector<Resolution>& list = gVideo.currentDevice->mResolutionList;
   const Resolution current = gVideo.currentResolution;
   Resolution chosen = list[0];
   for (U32 i = list.size() - 1; i > 0; --i)
      if (list[i].bpp == current.bpp && list[i].w <= current.w && list[i].h != current.h)
      {
         chosen = list[i];
         break;
      }
   return stepTo(chosen);
}

bool Video::nextResolution()
{
   if (!gVideo.currentDevice || gVideo.currentDevice->mResolutionList.empty())
      return false;
   const Vector<Resolution>& list = gVideo.currentDevice->mResolutionList;
   const Resolution current = gVideo.currentResolution;
   Resolution chosen = list[list.size() - 1];
   for (U32 i = 0; i + 1 < list.size(); ++i)
      if (list[i].bpp == current.bpp && list[i].w >= current.w && list[i].h != current.h)
      {
         chosen = list[i];
         break;
      }
   return stepTo(chosen);
}

Resolution Video::getResolution()
{
   return gVideo.currentResolution;
}

bool Video::isFullScreen()
{
   return gVideo.isFullScreen;
}

const char* Video::getResolutionList()
{
   return gVideo.currentDevice ? gVideo.currentDevice->getResolutionList() : nullptr;
}

const char* Video::getDriverInfo()
{
   return gVideo.currentDevice ? gVideo.currentDevice->getDriverInfo() : nullptr;
}

void Video::swapBuffers()
{
   if (gVideo.currentDevice)
      gVideo.currentDevice->swapBuffers();
}

bool Video::getGammaCorrection(F32& gamma)
{
   return gVideo.currentDevice && gVideo.currentDevice->getGammaCorrection(gamma);
}

bool Video::setGammaCorrection(F32 gamma)
{
   return gVideo.currentDevice && gVideo.currentDevice->setGammaCorrection(gamma);
}

bool Video::setVerticalSync(bool on)
{
   return gVideo.currentDevice && gVideo.currentDevice->setVerticalSync(on);
}

bool Video::isD3DActive()
{
   return gVideo.currentDevice && std::strcmp(gVideo.currentDevice->mDeviceName, "D3D") == 0;
}

void Video::deactivate(bool force)
{
   if (gVideo.modeChangeInProgress)
      return;
   const bool shut = force || gVideo.isFullScreen;
   deactivateGame(shut);
   if (gVideo.currentDevice && shut)
      duringModeChange([] {
         Video::releaseTextures();
         gVideo.currentDevice->shutdown();
         ShowWindow(winState.appWindow, SW_MINIMIZE);
         return true;
      });
   gVideo.deactivated = true;
}

void Video::reactivate(bool force)
{
   if (gVideo.modeChangeInProgress)
      return;
   if (gVideo.currentDevice && (force || gVideo.isFullScreen))
   {
      duringModeChange([] {
         gVideo.reactivating = true;
         gVideo.currentDevice->activate(gVideo.currentResolution.w, gVideo.currentResolution.h,
                                        gVideo.currentResolution.bpp, gVideo.isFullScreen);
         gVideo.reactivating = false;
         gVideo.deactivated = false;
         Video::resurrectTextures();
         return true;
      });
      if (gVideo.desktopGamma != -1.0f)
         Video::setGammaCorrection(gVideo.desktopGamma + gVideo.gammaOffset);
   }
   activateGame();
}

void Video::setGammaOffsetFromScript(F32 gamma)
{
   const F32 offset = 0.5f - mClampF(gamma, 0.0f, 1.0f);
   if (offset != gVideo.gammaOffset)
   {
      gVideo.gammaOffset = offset;
      applyGamma();
   }
   gVideo.gammaOffset = offset;
}

void Video::setCurrentMode(const Resolution& mode, bool fullScreen)
{
   gVideo.currentResolution = mode;
   gVideo.isFullScreen = fullScreen;
}

void Video::setFullScreenState(bool fullScreen)
{
   gVideo.isFullScreen = fullScreen;
}

bool Video::needsTextureResurrect()
{
   return gVideo.needTextureResurrect;
}

bool Video::isDeactivated()
{
   return gVideo.deactivated;
}

bool Video::isReactivating()
{
   return gVideo.reactivating;
}

DisplayDevice* Video::currentDevice()
{
   return gVideo.currentDevice;
}

void Video::releaseTextures()
{
   if (Game)
      Game->releaseTextures();
}

void Video::resurrectTextures()
{
   if (Game)
      Game->resurrectTextures();
}

void Video::resetCanvas()
{
   if (Con::isFunction("resetCanvas"))
      Con::evaluate("resetCanvas();");
}
