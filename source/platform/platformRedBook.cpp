// CD audio's front end: the device list, the open device, the last-error text and the hook told
// when a play has finished.
#include "platform/platformRedBook.h"

#include <cstring>
#include <strings.h>

#include "core/vector.h"
#include "platform/platformString.h"

namespace
{
// Keeps the owned CD devices in a list with at most one of them current, and routes playback,
// track-count and volume calls to that one. Opening by name searches the list and hands the match
// to the pointer overload, which closes the previous device before switching. With no current
// device these calls fail and record an error text; otherwise the device's own result is passed
// through and no text is added here.
Vector<RedBookDevice*> sDevices;
RedBookDevice* sCurrentDevice = nullptr;
RedBook::PlayFinishedHook sPlayFinishedHook = nullptr;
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
   // Closing comes first, while the current device still exists; it also clears the pointer that
   // the deletes would otherwise leave dangling.
   close();
   for (RedBookDevice* device : sDevices)
      delete device;
   sDevices.clear();
}

void RedBook::setLastError(const char* text)
{
   // A text of exactly 1023 characters still fits with its NUL; one of 1024, or null, is replaced
   // whole instead of being cut.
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
   // The device is current before its own open runs and stays so when that returns false, so a
   // later close still reaches it.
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
   // Letter case is ignored, and of two devices with the same name the one installed first wins.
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
   // Forgotten even when the device reports a failed close, so a second close fails with the
   // no-device error.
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

void RedBook::setPlayFinishedHook(PlayFinishedHook hook)
{
   sPlayFinishedHook = hook;
}

void RedBook::handleCallback(U32 kind)
{
   // Other kinds are ignored, as is a finished play while no hook is installed.
   if (kind == PlayFinished && sPlayFinishedHook)
      sPlayFinishedHook();
}
