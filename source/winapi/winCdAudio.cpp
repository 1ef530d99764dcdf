// CD audio: no drive of this system is a CD-ROM; the virtual disc of the tests answers in its
// place.
#include "winapi/winCdAudio.h"

#include <cstring>
#include <string>
#include <vector>

#include "winapi/winMessages.h"

namespace
{
// The whole state of the virtual CD drive, shared by the drive, MCI and aux functions below; a
// default-made one means no disc and a closed device.
struct TestDisc
{
   bool present = false;
   // In milliseconds, the one time format MCI_SET accepts; track 1 is at index 0.
   std::vector<DWORD> trackLengths;
   DWORD volume = 0;
   // A flag, not a count: one MCI_CLOSE ends every shared open.
   bool open = false;
   // Set only while a play asked for MCI_NOTIFY and has not been finished, stopped or closed.
   HWND notifyWindow = nullptr;
   DWORD playFrom = 0;
   DWORD playTo = 0;
};

TestDisc& disc()
{
   static TestDisc instance;
   return instance;
}

constexpr MCIDEVICEID TestDeviceId = 1;
constexpr UINT NoError = 0;
constexpr UINT BadDeviceId = 2;

// The start of a track (from 1) on the virtual disc: the lengths of the tracks before it.
DWORD trackStart(DWORD track)
{
   // With lengths 1000, 2000 and 3000, track 1 starts at 0 and track 3 at 3000. The caller checks
   // that the track exists.
   DWORD start = 0;
   for (DWORD i = 1; i < track; ++i)
      start += disc().trackLengths[i - 1];
   return start;
}

// The track count is answered first because it needs no track; the range check that follows keeps
// the later lookups inside trackLengths.
MCIERROR status(MCI_STATUS_PARMS* request)
{
   const DWORD count = DWORD(disc().trackLengths.size());
   if (request->dwItem == MCI_STATUS_NUMBER_OF_TRACKS)
      request->dwReturn = count;
   else if (request->dwTrack < 1 || request->dwTrack > count)
      return MCIERR_OUTOFRANGE;
   else if (request->dwItem == MCI_STATUS_POSITION)
      request->dwReturn = trackStart(request->dwTrack);
   else if (request->dwItem == MCI_STATUS_LENGTH)
      request->dwReturn = disc().trackLengths[request->dwTrack - 1];
   else
      return MCIERR_OUTOFRANGE;
   return 0;
}
} // namespace

DWORD GetLogicalDriveStrings(DWORD size, char* buffer)
{
   // The explicit length 2 keeps the literal's null, since each root in the list carries its own
   // terminator.
   std::string roots("/", 2);
   if (disc().present)
      roots += std::string(CdAudioTestDrive) + '\0';
   // The list needs one more null at its end. Without a disc the roots take 2 bytes, so a buffer
   // under 3 gets the answer 3, and a successful call returns 2, leaving out the final null.
   if (!buffer || size < roots.size() + 1)
      return DWORD(roots.size() + 1);
   std::memcpy(buffer, roots.data(), roots.size());
   buffer[roots.size()] = 0;
   return DWORD(roots.size());
}

UINT GetDriveType(const char* root)
{
   return disc().present && root && std::strcmp(root, CdAudioTestDrive) == 0 ? DRIVE_CDROM : DRIVE_FIXED;
}

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, uintptr_t flags, uintptr_t parameters)
{
   TestDisc& cd = disc();
   if (message == MCI_OPEN)
   {
      auto* request = reinterpret_cast<MCI_OPEN_PARMS*>(parameters);
      // The device type is compared by value, not as text, and only counts when MCI_OPEN_TYPE is
      // given.
      if (!cd.present || !(flags & MCI_OPEN_TYPE) || request->lpstrDeviceType != MCI_DEVTYPE_CD_AUDIO)
         return MCIERR_INVALID_DEVICE_ID;
      if (cd.open && !(flags & MCI_OPEN_SHAREABLE))
         return MCIERR_DEVICE_OPEN;
      cd.open = true;
      request->wDeviceID = TestDeviceId;
      return 0;
   }
   // Every command except MCI_OPEN needs the disc present, the device open and the id that the
   // open handed out.
   if (!cd.present || !cd.open || device != TestDeviceId)
      return MCIERR_INVALID_DEVICE_ID;
   switch (message)
   {
   case MCI_CLOSE:
      cd.open = false;
      cd.notifyWindow = nullptr;
      return 0;
   case MCI_SET:
      if (reinterpret_cast<MCI_SET_PARMS*>(parameters)->dwTimeFormat != MCI_FORMAT_MILLISECONDS)
         return MCIERR_OUTOFRANGE;
      return 0;
   case MCI_STATUS:
      return status(reinterpret_cast<MCI_STATUS_PARMS*>(parameters));
   case MCI_PLAY:
   {
      auto* request = reinterpret_cast<MCI_PLAY_PARMS*>(parameters);
      // Nothing is played: the range is kept for GetCdAudioTestPlay, and the play lasts until
      // FinishCdAudioTestPlay or a stop.
      cd.playFrom = request->dwFrom;
      cd.playTo = request->dwTo;
      cd.notifyWindow = (flags & MCI_NOTIFY) ? reinterpret_cast<HWND>(request->dwCallback) : nullptr;
      return 0;
   }
   case MCI_STOP:
      // A stopped play sends no notice; its range stays readable.
      cd.notifyWindow = nullptr;
      return 0;
   default:
      return MCIERR_OUTOFRANGE;
   }
}

BOOL mciGetErrorString(MCIERROR error, char* text, UINT size)
{
   const char* message = nullptr;
   switch (error)
   {
   case MCIERR_INVALID_DEVICE_ID:
      message = "The device is not open or is not a CD audio device.";
      break;
   case MCIERR_DEVICE_OPEN:
      message = "The device is already open by another program.";
      break;
   case MCIERR_OUTOFRANGE:
      message = "The value is out of range.";
      break;
   case MCIERR_DEVICE_NOT_READY:
      message = "The device is not ready.";
      break;
   default:
      break;
   }
   if (!message || !text || size == 0)
      return FALSE;
   std::strncpy(text, message, size - 1);
   // strncpy writes no terminator when the message fills the space, so a cut text is ended here.
   text[size - 1] = 0;
   return TRUE;
}

UINT auxGetNumDevs()
{
   return disc().present ? 1 : 0;
}

UINT auxGetDevCaps(UINT device, AUXCAPS* caps, UINT)
{
   // Device numbers start at 0, so only 0 passes with a disc and none without.
   if (device >= auxGetNumDevs() || !caps)
      return BadDeviceId;
   caps->wTechnology = AUXCAPS_CDAUDIO;
   caps->dwSupport = AUXCAPS_VOLUME;
   return NoError;
}

UINT auxGetVolume(UINT device, DWORD* volume)
{
   if (device >= auxGetNumDevs() || !volume)
      return BadDeviceId;
   *volume = disc().volume;
   return NoError;
}

UINT auxSetVolume(UINT device, DWORD volume)
{
   if (device >= auxGetNumDevs())
      return BadDeviceId;
   disc().volume = volume;
   return NoError;
}

void SetCdAudioTestDisc(const DWORD* trackLengths, UINT count, DWORD volume)
{
   // Starting afresh also closes the device and forgets any play and its pending notice; null
   // trackLengths leaves the drive absent.
   disc() = TestDisc{};
   if (!trackLengths)
      return;
   disc().present = true;
   disc().trackLengths.assign(trackLengths, trackLengths + count);
   disc().volume = volume;
}

void GetCdAudioTestPlay(DWORD* from, DWORD* to)
{
   *from = disc().playFrom;
   *to = disc().playTo;
}

void FinishCdAudioTestPlay()
{
   if (HWND window = disc().notifyWindow)
   {
      // Cleared before sending, because the window's handler may start the next play at once, and
      // clearing afterwards would drop that play's notice.
      disc().notifyWindow = nullptr;
      SendMessage(window, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(TestDeviceId));
   }
}
