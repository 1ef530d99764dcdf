// CD audio ("redbook" audio): the devices the platform found, one of them open at a time, and a
// last-error text every operation leaves behind for scripts to read. When a track has played to
// its end the play-finished hook is called; the script bindings install one that calls
// RedBookCallback("PlayFinished").
#pragma once

#include <string>

#include "platform/types.h"

class RedBookDevice
{
public:
   RedBookDevice() = default;
   virtual ~RedBookDevice();
   RedBookDevice(const RedBookDevice&) = delete;
   RedBookDevice& operator=(const RedBookDevice&) = delete;

   // The base does nothing and fails.
   virtual bool open() { return false; }
   virtual bool close() { return false; }
   virtual bool play(U32 track);
   virtual bool stop() { return false; }
   virtual bool getTrackCount(U32* count);
   // Volumes run from 0 to 1.
   virtual bool getVolume(F32* volume);
   virtual bool setVolume(F32 volume);

   bool isAcquired() const { return mAcquired; }
   // The drive's root path.
   const char* getName() const { return mDeviceName.c_str(); }
   void setName(const char* name) { mDeviceName = name ? name : ""; }

protected:
   bool mAcquired = false;
   std::string mDeviceName;
};

namespace RedBook
{
// The longest last-error text kept.
constexpr U32 MaxErrorLength = 1023;

// Lists the platform's CD drives as devices (platform back end).
void init();
// Closes the current device and deletes every device.
void destroy();
// Adds a device; the list owns it.
void installDevice(RedBookDevice* device);

void setLastError(const char* text);
const char* getLastError();

bool open(RedBookDevice* device);
bool open(const char* name);
bool close();
bool play(U32 track);
bool stop();
bool getTrackCount(U32* count);
bool getVolume(F32* volume);
bool setVolume(F32 volume);
U32 getDeviceCount();
// The device's name; the empty text, with an error, for an index past the list.
const char* getDeviceName(U32 index);
// The open device, or none.
RedBookDevice* getCurrentDevice();

// Called when a play on the open device has finished; null calls nothing.
using PlayFinishedHook = void (*)();
void setPlayFinishedHook(PlayFinishedHook hook);

// The platform's notice of an event on the open device: kind 0 is a play that finished, which
// calls the play-finished hook.
enum CallbackKind : U32
{
   PlayFinished = 0,
};
void handleCallback(U32 kind);
} // namespace RedBook
