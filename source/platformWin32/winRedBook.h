// The CD audio devices of the platform: one per CD-ROM drive, played through the media control
// commands, its volume carried by an auxiliary CD audio device.
#pragma once

#include "platform/platformRedBook.h"
#include "winapi/winCdAudio.h"

class Win32RedBookDevice : public RedBookDevice
{
public:
   ~Win32RedBookDevice() override;

   bool open() override;
   bool close() override;
   bool play(U32 track) override;
   bool stop() override;
   bool getTrackCount(U32* count) override;
   bool getVolume(F32* volume) override;
   bool setVolume(F32 volume) override;

   MCIDEVICEID getDeviceId() const { return mDeviceId; }

private:
   // Finds the auxiliary device that carries the CD volume and remembers its volume.
   void setupVolume();
   // Gives back the volume found at set-up.
   void restoreVolume();
   // Sets the last error to the command's text; true for a success.
   bool succeeded(MCIERROR error);
   // Not acquired: the error, and false.
   bool checkAcquired();

   MCIDEVICEID mDeviceId = 0;
   UINT mAuxDevice = 0;
   DWORD mOriginalVolume = 0;
   bool mVolumeReady = false;
};

namespace RedBook
{
// The main window's notice of a media command: a successful end of play on the open device
// calls the script back.
void handleMciNotify(WPARAM result, LPARAM deviceId);
} // namespace RedBook
