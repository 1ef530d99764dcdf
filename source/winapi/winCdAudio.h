// CD audio: the drives, the media control commands the CD audio device answers and the
// auxiliary audio devices that carry its volume. This system offers no CD audio, so no drive
// is a CD-ROM, every command on the device fails, and there is no auxiliary device; a test may
// put in a virtual disc, which adds a CD-ROM drive, answers the commands and carries a volume.
#pragma once

#include "winapi/winTypes.h"

typedef DWORD MCIERROR;
typedef UINT MCIDEVICEID;

// Drive kinds.
enum : UINT
{
   DRIVE_FIXED = 3,
   DRIVE_CDROM = 5,
};

// Commands, flags and items.
enum : UINT
{
   MCI_OPEN = 0x0803,
   MCI_CLOSE = 0x0804,
   MCI_PLAY = 0x0806,
   MCI_STOP = 0x0808,
   MCI_SET = 0x080D,
   MCI_STATUS = 0x0814,

   MCI_NOTIFY = 0x00000001,
   MCI_WAIT = 0x00000002,
   MCI_FROM = 0x00000004,
   MCI_TO = 0x00000008,
   MCI_TRACK = 0x00000010,
   MCI_OPEN_SHAREABLE = 0x00000100,
   MCI_STATUS_ITEM = 0x00000100,
   MCI_SET_TIME_FORMAT = 0x00000400,
   MCI_OPEN_TYPE_ID = 0x00001000,
   MCI_OPEN_TYPE = 0x00002000,

   MCI_STATUS_LENGTH = 1,
   MCI_STATUS_POSITION = 2,
   MCI_STATUS_NUMBER_OF_TRACKS = 3,
   MCI_FORMAT_MILLISECONDS = 0,
   MCI_DEVTYPE_CD_AUDIO = 516,

   // The notification's wParam when a play reached its end.
   MCI_NOTIFY_SUCCESSFUL = 1,
};

// Errors.
enum : MCIERROR
{
   MCIERR_INVALID_DEVICE_ID = 257,
   MCIERR_DEVICE_NOT_READY = 276,
   MCIERR_OUTOFRANGE = 282,
   MCIERR_DEVICE_OPEN = 263,
};

struct MCI_OPEN_PARMS
{
   uintptr_t dwCallback;
   MCIDEVICEID wDeviceID;
   uintptr_t lpstrDeviceType;
};

struct MCI_GENERIC_PARMS
{
   uintptr_t dwCallback;
};

struct MCI_SET_PARMS
{
   uintptr_t dwCallback;
   DWORD dwTimeFormat;
};

struct MCI_STATUS_PARMS
{
   uintptr_t dwCallback;
   uintptr_t dwReturn;
   DWORD dwItem;
   DWORD dwTrack;
};

struct MCI_PLAY_PARMS
{
   uintptr_t dwCallback;
   DWORD dwFrom;
   DWORD dwTo;
};

// Auxiliary audio devices.
enum : UINT
{
   AUXCAPS_CDAUDIO = 1,
   AUXCAPS_VOLUME = 0x0001,
};

struct AUXCAPS
{
   WORD wTechnology;
   DWORD dwSupport;
};

// The drive roots, each ended by a NUL, the list by one more; the length written (without the
// last NUL), or the length needed when the buffer is too small.
DWORD GetLogicalDriveStrings(DWORD size, char* buffer);
UINT GetDriveType(const char* root);

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, uintptr_t flags, uintptr_t parameters);
// The text of an error; false when the error has none.
BOOL mciGetErrorString(MCIERROR error, char* text, UINT size);

UINT auxGetNumDevs();
UINT auxGetDevCaps(UINT device, AUXCAPS* caps, UINT size);
// The volume: left channel in the low word, right in the high word.
UINT auxGetVolume(UINT device, DWORD* volume);
UINT auxSetVolume(UINT device, DWORD volume);

// ---- The virtual disc (tests) -------------------------------------------------------------------
// Puts in a disc of count tracks of those lengths (milliseconds) in the drive CdAudioTestDrive,
// with one auxiliary CD audio device at the volume; null lengths takes it out.
constexpr const char* CdAudioTestDrive = "/media/cdrom/";
void SetCdAudioTestDisc(const DWORD* trackLengths, UINT count, DWORD volume);
// The range the last play asked for, from and to in milliseconds.
void GetCdAudioTestPlay(DWORD* from, DWORD* to);
// Ends the play in progress: its window is sent MM_MCINOTIFY (successful, the device id).
void FinishCdAudioTestPlay();
