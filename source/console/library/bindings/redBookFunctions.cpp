// CD audio's script functions, and the hook that tells scripts through RedBookCallback when a
// play has finished.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformRedBook.h"
#include "platform/platformString.h"

namespace
{
// Scripts control CD audio through thin wrappers that convert the text arguments and forward to
// RedBook, which holds the device state. Playing, stopping, volume and track count name no device,
// so they depend on what redbookOpen opened. In the other direction, this function is handed to
// RedBook as a hook during static initialisation and passes the end of a play on to scripts.
void callPlayFinishedScript()
{
   // The count of 2 covers the script function's name and its one argument, so it must change if
   // arguments are added.
   Con::executef(2, "RedBookCallback", "PlayFinished");
}

// Installed with the functions' records, before anything can open a device.
const bool playFinishedHookInstalled = (RedBook::setPlayFinishedHook(&callPlayFinishedScript), true);
} // namespace

ConsoleFunctionGroupBegin(Redbook, "Control functions for Redbook audio (ie, CD audio).");

ConsoleFunction(redbookOpen, bool, 1, 2,
                "(string device=NULL) Opens a redbook device.\n"
                "@param device The device's name; without it the first device is opened.\n"
                "@return True on success.")
{
   // Device names are looked up by index from 0, so the default is the first one.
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
   // The count is used only when the call succeeds. A script sees 0 both for a failure and for a
   // count of 0.
   return RedBook::getTrackCount(&count) ? S32(count) : 0;
}

ConsoleFunction(redbookGetVolume, F64, 1, 1, "() Get the volume.\n@return The volume from 0 to 1, 0 on failure.")
{
   F32 volume = 0.0f;
   // A failure and a volume turned fully down both read as 0; redbookGetLastError can tell them
   // apart.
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
   // A negative index is replaced by the device count, which is one past the last valid index.
   // With two devices, 0 and 1 are valid and -1 asks for device 2, so it takes the same path as an
   // index that is too high.
   return index < 0 ? RedBook::getDeviceName(RedBook::getDeviceCount()) : RedBook::getDeviceName(U32(index));
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1,
                "() Get a string explaining the last redbook error.\n@return The text, empty after a success.")
{
   return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
