// CD audio's front end: the device list, the open device, the last-error text and the script
// functions.
#include "platform/platformRedBook.h"

#include <cstring>
#include <strings.h>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/vector.h"
#include "platform/platformString.h"

namespace
{
Vector<RedBookDevice*> sDevices;
RedBookDevice* sCurrentDevice = nullptr;
char sLastError[RedBook::MaxErrorLength + 1] = "";

constexpr const char* NoDeviceOpen = "No device is currently open";
} // namespace

RedBookDevice::~RedBookDevice() = default;

bool RedBookDevice::play(U32)
{
   return false;
}

bool RedBookDevice::getTrackCount(U32*)
{
   return false;
}

bool RedBookDevice::getVolume(F32*)
{
   return false;
}

bool RedBookDevice::setVolume(F32)
{
   return false;
}

void RedBook::installDevice(RedBookDevice* device)
{
   sDevices.push_back(device);
}

void RedBook::destroy()
{
   close();
   for (RedBookDevice* device : sDevices)
      delete device;
   sDevices.clear();
}

void RedBook::setLastError(const char* text)
{
   if (!text || std::strlen(text) > MaxErrorLength)
      text = "Invalid error string passed";
   strFormat(sLastError, sizeof(sLastError), "%s", text);
}

const char* RedBook::getLastError()
{
   return sLastError;
}

bool RedBook::open(RedBookDevice* device)
{
   if (!device)
   {
      setLastError("Invalid device passed");
      return false;
   }
   close();
   sCurrentDevice = device;
   return device->open();
}

bool RedBook::open(const char* name)
{
   if (!name)
   {
      setLastError("Invalid device name");
      return false;
   }
   for (RedBookDevice* device : sDevices)
      if (strcasecmp(device->getName(), name) == 0)
         return open(device);
   setLastError("Failed to find device");
   return false;
}

bool RedBook::close()
{
   if (!sCurrentDevice)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   const bool closed = sCurrentDevice->close();
   sCurrentDevice = nullptr;
   return closed;
}

namespace
{
// Runs the operation on the open device, or fails with the no-device error.
template <typename Operation>
bool onCurrentDevice(Operation operation)
{
   if (!sCurrentDevice)
   {
      RedBook::setLastError(NoDeviceOpen);
      return false;
   }
   return operation(sCurrentDevice);
}
} // namespace

bool RedBook::play(U32 track)
{
   return onCurrentDevice([track](RedBookDevice* device) { return device->play(track); });
}

bool RedBook::stop()
{
   return onCurrentDevice([](RedBookDevice* device) { return device->stop(); });
}

bool RedBook::getTrackCount(U32* count)
{
   return onCurrentDevice([count](RedBookDevice* device) { return device->getTrackCount(count); });
}

bool RedBook::getVolume(F32* volume)
{
   return onCurrentDevice([volume](RedBookDevice* device) { return device->getVolume(volume); });
}

bool RedBook::setVolume(F32 volume)
{
   return onCurrentDevice([volume](RedBookDevice* device) { return device->setVolume(volume); });
}

U32 RedBook::getDeviceCount()
{
   return sDevices.size();
}

const char* RedBook::getDeviceName(U32 index)
{
   if (index >= sDevices.size())
   {
      setLastError("Invalid device index");
      return "";
   }
   return sDevices[index]->getName();
}

RedBookDevice* RedBook::getCurrentDevice()
{
   return sCurrentDevice;
}

void RedBook::handleCallback(U32 kind)
{
   if (kind == PlayFinished)
      Con::executef(2, "RedBookCallback", "PlayFinished");
}

// ---- Script functions --------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Redbook, "Control functions for Redbook audio (ie, CD audio).");

ConsoleFunction(redbookOpen, bool, 1, 2,
                "(string device=NULL) Opens a redbook device.\n"
                "@param device The device's name; without it the first device is opened.\n"
                "@return True on success.")
{
   return RedBook::open(argc > 1 ? argv[1] : RedBook::getDeviceName(0));
}

ConsoleFunction(redbookClose, bool, 1, 1, "() Close the current Redbook device.\n@return True on success.")
{
   return RedBook::close();
}

ConsoleFunction(redbookPlay, bool, 2, 2,
                "(int track) Play the selected track.\n@param track The track, from 0.\n@return True on success.")
{
   return RedBook::play(U32(strToInt(argv[1])));
}

ConsoleFunction(redbookStop, bool, 1, 1, "() Stop playing the current track.\n@return True on success.")
{
   return RedBook::stop();
}

ConsoleFunction(redbookGetTrackCount, S32, 1, 1, "() Return the number of tracks.\n@return The count, 0 on failure.")
{
   U32 count = 0;
   return RedBook::getTrackCount(&count) ? S32(count) : 0;
}

ConsoleFunction(redbookGetVolume, F64, 1, 1, "() Get the volume.\n@return The volume from 0 to 1, 0 on failure.")
{
   F32 volume = 0.0f;
   return RedBook::getVolume(&volume) ? volume : 0.0f;
}

ConsoleFunction(redbookSetVolume, bool, 2, 2,
                "(float volume) Set playback volume.\n@param volume From 0 to 1.\n@return True on success.")
{
   return RedBook::setVolume(strToFloat(argv[1]));
}

ConsoleFunction(redbookGetDeviceCount, S32, 1, 1,
                "() Get the number of redbook devices.\n@return The number of CD audio devices.")
{
   return S32(RedBook::getDeviceCount());
}

ConsoleFunction(redbookGetDeviceName, const char*, 2, 2,
                "(int index) Get name of specified Redbook device.\n@param index The device, from 0.\n"
                "@return Its name, empty for no such device.")
{
   const S32 index = strToInt(argv[1]);
   return index < 0 ? RedBook::getDeviceName(RedBook::getDeviceCount()) : RedBook::getDeviceName(U32(index));
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1,
                "() Get a string explaining the last redbook error.\n@return The text, empty after a success.")
{
   return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
