// The platform's CD audio devices: the drive list at start-up, open, play by track range,
// track count and the volume through the auxiliary device.
#include "platformWin32/winRedBook.h"

#include <cstring>
#include <vector>

#include "platformWin32/platformWin32.h"

namespace
{
constexpr const char* NotAcquired = "Device has not been acquired";
constexpr const char* VolumeNotReady = "Volume failed to initialize";
constexpr DWORD MaxVolume = 0xFFFF;

// Asks the device for one MCI_STATUS item. Track 0 means the whole disc, as no MCI_TRACK flag is
// then sent and dwTrack is ignored. The value is written even when the command fails, so callers
// check the returned error before using it.
MCIERROR trackStatus(MCIDEVICEID device, DWORD item, DWORD track, DWORD* value)
{
   MCI_STATUS_PARMS status = {};
   status.dwItem = item;
   status.dwTrack = track;
   const UINT flags = MCI_WAIT | MCI_STATUS_ITEM | (track ? UINT(MCI_TRACK) : 0u);
   const MCIERROR error = mciSendCommand(device, MCI_STATUS, flags, uintptr_t(&status));
   *value = DWORD(status.dwReturn);
   return error;
}
} // namespace

Win32RedBookDevice::~Win32RedBookDevice()
{
   if (mAcquired)
      close();
}

// A success also clears the last error, so the text left after several commands is that of the
// last one passed through here.
bool Win32RedBookDevice::succeeded(MCIERROR error)
{
   if (error == 0)
   {
      RedBook::setLastError("");
      return true;
   }
   char text[256];
   RedBook::setLastError(mciGetErrorString(error, text, sizeof(text)) ? text : "Failed to get MCI error string!");
   return false;
}

bool Win32RedBookDevice::checkAcquired()
{
   if (!mAcquired)
      RedBook::setLastError(NotAcquired);
   return mAcquired;
}

bool Win32RedBookDevice::open()
{
   if (mAcquired)
   {
      RedBook::setLastError("Device is already open.");
      return false;
   }
   MCI_OPEN_PARMS request = {};
   request.lpstrDeviceType = MCI_DEVTYPE_CD_AUDIO;
   MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, uintptr_t(&request));
   // The first try asks for the device exclusively; when that is refused, a shareable open
   // follows, and only the second try's error is reported.
   if (error)
      error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_SHAREABLE, uintptr_t(&request));
   if (!succeeded(error))
      return false;
   // play() adds a track's length to its start, which needs plain numbers; the packed
   // minute/second/frame format could not be summed like that.
   MCI_SET_PARMS format = {};
   format.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
   if (!succeeded(mciSendCommand(request.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT, uintptr_t(&format))))
   {
      // mDeviceId is not set yet, so close() could not release this device. The result is ignored
      // to keep the format error as the last error.
      mciSendCommand(request.wDeviceID, MCI_CLOSE, 0, 0);
      return false;
   }
   mDeviceId = request.wDeviceID;
   mAcquired = true;
   // A missing volume device does not fail the open: the result is still true, with the volume
   // error left as the last error.
   setupVolume();
   return true;
}

bool Win32RedBookDevice::close()
{
   if (!checkAcquired())
      return false;
   // Must come before mAcquired is cleared, since stop() refuses a device that is not acquired.
   // The close command's result then replaces its error text.
   stop();
   const bool closed = succeeded(mciSendCommand(mDeviceId, MCI_CLOSE, 0, 0));
   mAcquired = false;
   restoreVolume();
   return closed;
}

// Tracks count from 0 here and from 1 in MCI: on a disc of 10 tracks, 0 to 9 are accepted and 9
// plays MCI track 10.
bool Win32RedBookDevice::play(U32 track)
{
   if (!checkAcquired())
      return false;
   U32 count = 0;
   if (!getTrackCount(&count))
      return false;
   if (track >= count)
   {
      RedBook::setLastError("Track index is out of range");
      return false;
   }
   DWORD start = 0, length = 0;
   if (!succeeded(trackStatus(mDeviceId, MCI_STATUS_POSITION, track + 1, &start)) ||
       !succeeded(trackStatus(mDeviceId, MCI_STATUS_LENGTH, track + 1, &length)))
      return false;
   MCI_PLAY_PARMS request = {};
   // With MCI_NOTIFY the play command returns at once, and its end reaches this window as
   // MM_MCINOTIFY, which the window procedure hands to handleMciNotify.
   request.dwCallback = reinterpret_cast<uintptr_t>(winState.appWindow);
   request.dwFrom = start;
   request.dwTo = start + length;
   return succeeded(mciSendCommand(mDeviceId, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, uintptr_t(&request)));
}

bool Win32RedBookDevice::stop()
{
   if (!checkAcquired())
      return false;
   return succeeded(mciSendCommand(mDeviceId, MCI_STOP, 0, 0));
}

bool Win32RedBookDevice::getTrackCount(U32* count)
{
   if (!checkAcquired())
      return false;
   DWORD tracks = 0;
   if (!succeeded(trackStatus(mDeviceId, MCI_STATUS_NUMBER_OF_TRACKS, 0, &tracks)))
      return false;
   *count = tracks;
   return true;
}

bool Win32RedBookDevice::getVolume(F32* volume)
{
   if (!checkAcquired())
      return false;
   DWORD value = 0;
   // The low word holds the left channel and the high word the right; only the left is reported,
   // so 0x80004000 reads as about 0.25.
   if (!mVolumeReady || auxGetVolume(mAuxDevice, &value) != 0)
   {
      RedBook::setLastError(VolumeNotReady);
      return false;
   }
   *volume = F32(value & MaxVolume) / F32(MaxVolume);
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::setVolume(F32 volume)
{
   if (!checkAcquired())
      return false;
   if (!mVolumeReady)
   {
      RedBook::setLastError(VolumeNotReady);
      return false;
   }
   // Out-of-range volumes are clamped, so a negative volume is silence rather than full volume.
   const F32 clamped = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
   // 0.5 gives 32768, but 1.0 gives 65536, one more than 16 bits hold, hence the limit below.
   DWORD value = DWORD(clamped * 65536.0f);
   if (value > MaxVolume)
      value = MaxVolume;
   // The same level goes to both channels: 0x8000 becomes 0x80008000.
   if (auxSetVolume(mAuxDevice, value | (value << 16)) != 0)
   {
      RedBook::setLastError(VolumeNotReady);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

void Win32RedBookDevice::setupVolume()
{
   RedBook::setLastError("");
   // The last CD audio device that carries a volume.
   for (UINT device = auxGetNumDevs(); device-- > 0;)
   {
      AUXCAPS caps = {};
      // The volume is read last, so mOriginalVolume is requested only from a CD audio device that
      // supports volume.
      if (auxGetDevCaps(device, &caps, sizeof(caps)) != 0 || caps.wTechnology != AUXCAPS_CDAUDIO ||
          !(caps.dwSupport & AUXCAPS_VOLUME) || auxGetVolume(device, &mOriginalVolume) != 0)
         continue;
      mAuxDevice = device;
      mVolumeReady = true;
      return;
   }
   RedBook::setLastError(VolumeNotReady);
}

void Win32RedBookDevice::restoreVolume()
{
   if (!mVolumeReady)
      return;
   auxSetVolume(mAuxDevice, mOriginalVolume);
   // Cleared so that a second call cannot write the old volume again; the next open() looks for
   // the device afresh.
   mVolumeReady = false;
}

void RedBook::init()
{
   const DWORD size = GetLogicalDriveStrings(0, nullptr);
   std::vector<char> roots(size + 1, 0);
   if (GetLogicalDriveStrings(DWORD(roots.size()), roots.data()) == 0)
      return;
   // The roots lie end to end, each with its own terminator, and an empty string ends the list:
   // after "C:\" the step is 4 characters.
   for (const char* root = roots.data(); *root; root += std::strlen(root) + 1)
      if (GetDriveType(root) == DRIVE_CDROM)
      {
         Win32RedBookDevice* device = new Win32RedBookDevice;
         device->setName(root);
         installDevice(device);
      }
}

void RedBook::handleMciNotify(WPARAM result, LPARAM deviceId)
{
   auto* device = dynamic_cast<Win32RedBookDevice*>(getCurrentDevice());
   // A play that was stopped or replaced reports another result and makes no callback, nor does a
   // notice carrying another device's id.
   if (result == MCI_NOTIFY_SUCCESSFUL && device && device->getDeviceId() == MCIDEVICEID(deviceId))
      handleCallback(PlayFinished);
}
