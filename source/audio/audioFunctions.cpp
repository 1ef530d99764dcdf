// The script functions of the audio layer: starting and stopping the driver, creating and
// playing sounds from profiles and descriptions, source and listener parameters by OpenAL enum
// name, and the channel volumes. Sounds are named by the integer value of their handle.
#include <cstdio>

#include "audio/alConstants.h"
#include "audio/audio.h"
#include "audio/audioDataBlocks.h"
#include "audio/audioEnumNames.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "core/resManager.h"
#include "gl/alEntryPoints.h"
#include "math/mMatrix.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

using namespace AudioEnumNames;

namespace
{
// The resource manager that last had the sound extensions registered.
ResourceManager* gManagerWithSoundExtensions = nullptr;

// Sound files are loaded only through AudioBuffer::find, which makes their instances itself.
ResourceInstance* createNoSound(Stream&)
{
   // Nothing is read from the stream; OpenALInitDriver hands this function to the resource manager
   // for the two sound extensions.
   return nullptr;
}

AudioHandle handleArg(const char* text)
{
   // Handles reach scripts as signed numbers, so that of a looping sound is negative: 0x80000005
   // is given out as -2147483643, and the cast turns that number back into the same bits.
   return AudioHandle(strToInt(text));
}

// A transform without rotation at the point.
MatrixF placedAt(const Point3F& point)
{
   MatrixF transform;
   transform.setPosition(point);
   return transform;
}

// Up to three coordinates from argv[first] on; the ones missing are 0.
Point3F pointFromArgs(S32 argc, const char** argv, S32 first)
{
   Point3F point;
   F32* coordinates[3] = {&point.x, &point.y, &point.z};
   // Ends at three coordinates or at the last argument, whichever comes first: with argc 4 and
   // first 2 only x and y are read.
   for (S32 i = 0; i < 3 && first + i < argc; i++)
      *coordinates[i] = strToFloat(argv[first + i]);
   return point;
}

// Three numbers from one "x y z" text; the ones missing are 0.
Point3F pointFromText(const char* text)
{
   Point3F point;
   // sscanf stops at the first piece that is not a number, so the text "5 6" sets x and y and
   // leaves z alone.
   std::sscanf(text, "%g %g %g", &point.x, &point.y, &point.z);
   return point;
}

// Three numbers from the short ("x y z") or long (x, y, z) form after the name at argv[2].
bool threeFloatArgs(S32 argc, const char** argv, S32 shortCount, Point3F& point)
{
   // shortCount is the argument count of the one-text form and so also tells where the values
   // begin. For 4, argc 4 reads the text in argv[3] and argc 6 reads argv[3] to argv[5]; argc 5
   // fits neither form and leaves the point untouched.
   if (argc == shortCount)
      point = pointFromText(argv[shortCount - 1]);
   else if (argc == shortCount + 2)
      point = pointFromArgs(argc, argv, shortCount - 1);
   else
      return false;
   return true;
}

const char* threeFloatResult(F32 x, F32 y, F32 z)
{
   // The text needs the console's buffer because a local array would be gone once the function
   // returns. snprintf gets the same size of 64, so very long numbers are cut short instead of
   // running past the end.
   char* text = Con::getReturnBuffer(64);
   std::snprintf(text, 64, "%7.3f %7.3f %7.3f", x, y, z);
   return text;
}

// The enum of the name for the request, or -1 after the error "<function>: invalid enum name".
ALenum enumArg(const char* function, const char* name, U32 flags)
{
   // The flags limit the search to names that suit the calling function, so a known name of the
   // wrong kind is reported like an unknown one: AL_POSITION fails for alxSourcef, which asks for
   // Float.
   ALenum value = lookup(name, flags);
   if (value == -1)
      Con::errorf("%s: invalid enum name '%s'", function, name);
   return value;
}
} // namespace

// The functions below turn script text into typed values and pass them on to the audio layer or
// OpenAL. When a name is refused, enumArg has already written the error, so the function only
// returns its neutral value.
ConsoleFunctionGroupBegin(Audio, "Functions dealing with the OpenAL audio layer.");

ConsoleFunction(OpenALInitDriver, bool, 1, 1, "() Use the OpenALInitDriver function to initialize the OpenAL driver.")
{
   if (!alxOpen())
      return false;
   // The remembered pointer keeps a repeated call from registering twice with the same manager,
   // while a new manager gets the extensions as well. Without a manager the step is left to a
   // later call.
   if (gResourceManager && gResourceManager != gManagerWithSoundExtensions)
   {
      gResourceManager->registerExtension(".wav", createNoSound);
      gResourceManager->registerExtension(".ogg", createNoSound);
      gManagerWithSoundExtensions = gResourceManager;
   }
   return true;
}

ConsoleFunction(OpenALShutdownDriver, void, 1, 1,
                "() Use the OpenALShutdownDriver function to stop every sound and close the OpenAL driver.")
{
   // Movies decode sound on threads of their own: those stop, and their sound goes, before
   // the driver does.
   Audio::runDriverClosingHook();
   alxClose();
}

ConsoleFunction(OpenALRegisterExtensions, void, 1, 1,
                "() Use the OpenALRegisterExtensions function to do nothing; it is kept for old scripts.")
{
}

ConsoleFunction(alGetString, const char*, 2, 2,
                "( ALEnum ) Use the alGetString function to get the text OpenAL gives for a context enum.")
{
   ALenum value = enumArg("alGetString", argv[1], Get | Context);
   if (value == -1)
      return "";
   const ALchar* text = alGetString(value);
   // OpenAL gives a null pointer for a query it refuses; the script then gets an empty text.
   return text ? text : "";
}

ConsoleFunction(alxGetWaveLen, S32, 2, 2,
                "( fileName ) Use the alxGetWaveLen function to get the play length of a sound file in "
                "milliseconds.")
{
   // The local Resource holds on to the buffer while its length is asked for.
   Resource<AudioBuffer> buffer = AudioBuffer::find(argv[1]);
   if (buffer.isNull())
      return 0;
   return alxGetBufferLength(buffer->getALBuffer());
}

ConsoleFunction(alxCreateSource, S32, 2, 6,
                "(profile, [x,y,z]) or (description, filename, [x,y,z] Use the alxCreateSource function to "
                "create a sound without starting it.")
{
   AudioProfile* profile = nullptr;
   // A profile is looked for first because the meaning of the next argument depends on it: after a
   // profile argv[2] is x, after a description it is the file name and the coordinates start at
   // argv[3].
   if (Sim::findObject(argv[1], profile))
   {
      // No coordinates means no transform, which differs from a transform at the origin: a 3D
      // sound played from a buffer is then placed relative to the listener.
      if (argc == 2)
         return S32(alxCreateSourceForProfile(profile, nullptr));
      MatrixF transform = placedAt(pointFromArgs(argc, argv, 2));
      return S32(alxCreateSourceForProfile(profile, &transform));
   }
   AudioDescription* description = nullptr;
   if (!Sim::findObject(argv[1], description))
   {
      Con::printf("Unable to locate audio profile/description '%s'", argv[1]);
      return 0;
   }
   if (argc == 3)
      return S32(alxCreateSourceFor(description, argv[2], nullptr, nullptr));
   MatrixF transform = placedAt(pointFromArgs(argc, argv, 3));
   return S32(alxCreateSourceFor(description, argv[2], &transform, nullptr));
}

ConsoleFunction(alxSourcef, void, 4, 4,
                "( handle , ALEnum , value ) Use the alxSourcef function to set a float parameter of a sound.")
{
   ALenum parameter = enumArg("cAudio_alxSourcef", argv[2], Source | Set | Float);
   if (parameter != -1)
      alxSourcef(handleArg(argv[1]), parameter, strToFloat(argv[3]));
}

ConsoleFunction(alxSource3f, void, 4, 6,
                "( handle , ALEnum , x , y , z ) Use the alxSource3f function to set a three-float parameter "
                "of a sound.")
{
   ALenum parameter = enumArg("cAudio_alxSource3f", argv[2], Source | Set | Float3);
   if (parameter == -1)
      return;
   Point3F point;
   // The enum is checked before the argument count, so a call wrong in both ways reports only the
   // enum.
   if (!threeFloatArgs(argc, argv, 4, point))
   {
      Con::errorf("cAudio_alxSource3f: wrong number of args");
      return;
   }
   alxSource3f(handleArg(argv[1]), parameter, point.x, point.y, point.z);
}

ConsoleFunction(alxSourcei, void, 4, 4,
                "( handle , ALEnum , value ) Use the alxSourcei function to set an integer parameter of a "
                "sound.")
{
   ALenum parameter = enumArg("cAudio_alxSourcei", argv[2], Source | Set | Int);
   if (parameter != -1)
      alxSourcei(handleArg(argv[1]), parameter, strToInt(argv[3]));
}

ConsoleFunction(alxGetSourcef, F64, 3, 3,
                "( handle , ALEnum ) Use the alxGetSourcef function to get a float parameter of a sound.")
{
   ALenum parameter = enumArg("cAudio_alxGetSourcef", argv[2], Source | Get | Float);
   if (parameter == -1)
      return 0.0f;
   // Set beforehand, so that the script gets 0 if the call writes nothing.
   ALfloat value = 0.0f;
   alxGetSourcef(handleArg(argv[1]), parameter, &value);
   return value;
}

ConsoleFunction(alxGetSource3f, const char*, 3, 3,
                "( handle , ALEnum ) Use the alxGetSource3f function to get a three-float parameter of a "
                "sound.")
{
   ALenum parameter = enumArg("cAudio_alxGetSource3f", argv[2], Source | Get | Float3);
   if (parameter == -1)
      return "0 0 0";
   ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
   alxGetSource3f(handleArg(argv[1]), parameter, &x, &y, &z);
   return threeFloatResult(x, y, z);
}

ConsoleFunction(alxGetSourcei, S32, 3, 3,
                "( handle , ALEnum ) Use the alxGetSourcei function to get an integer parameter of a sound.")
{
   ALenum parameter = enumArg("cAudio_alxGetSourcei", argv[2], Source | Get | Int);
   if (parameter == -1)
      return 0;
   ALint value = 0;
   alxGetSourcei(handleArg(argv[1]), parameter, &value);
   return value;
}

ConsoleFunction(alxPlay, S32, 2, 5,
                "( profile [or handle] [x , y , z (with profile)] ) Use the alxPlay function to start a "
                "created sound, or to create and start the sound of a profile.")
{
   // A single argument that reads as a number other than 0 is taken as a handle. As 0 is no sound,
   // a name that converts to 0 goes on to the profile search.
   if (argc == 2 && strToInt(argv[1]) != 0)
      return S32(alxPlayHandle(handleArg(argv[1])));
   AudioProfile* profile = nullptr;
   if (!Sim::findObject(argv[1], profile))
   {
      Con::printf("Unable to locate audio profile '%s'", argv[1]);
      return 0;
   }
   // With a profile name alone the position stays at the origin and a transform is still passed,
   // unlike in alxCreateSource. A 3D profile then plays at the world origin; one that is not 3D is
   // placed relative to the listener all the same.
   Point3F position;
   if (argc == 3)
      position = pointFromText(argv[2]);
   else if (argc == 5)
      position = pointFromArgs(argc, argv, 2);
   MatrixF transform = placedAt(position);
   return S32(alxPlayProfile(profile, &transform));
}

ConsoleFunction(alxStop, void, 2, 2, "( handle ) Use the alxStop function to stop a sound and forget it.")
{
   AudioHandle handle = handleArg(argv[1]);
   if (handle)
      alxStop(handle);
}

ConsoleFunction(alxStopAll, void, 1, 1, "() Use the alxStopAll function to stop every sound.")
{
   alxStopAll();
}

ConsoleFunction(alxIsPlaying, bool, 2, 5, "( handle ) Use the alxIsPlaying function to tell whether a sound plays.")
{
   AudioHandle handle = handleArg(argv[1]);
   return handle && alxIsPlaying(handle);
}

ConsoleFunction(alxListenerf, void, 3, 3,
                "( AlEnum , value ) Use the alxListenerf function to set a float parameter of the listener.")
{
   // AL_GAIN is accepted here but AL_PITCH is not, since its row lacks the Listener flag.
   ALenum parameter = enumArg("alxListenerf", argv[1], Listener | Set | Float);
   if (parameter != -1)
      alxListenerf(parameter, strToFloat(argv[2]));
}

ConsoleFunction(alListener3f, void, 3, 5,
                "( ALEnum , x , y , z) Use the alListener3f function to set a three-float parameter of the "
                "listener.")
{
   ALenum parameter = enumArg("alListener3f", argv[1], Listener | Set | Float3);
   if (parameter == -1)
      return;
   Point3F point;
   // There is no handle argument, so the counts are one lower than in alxSource3f: argc 3 takes
   // the text in argv[2], argc 5 takes argv[2] to argv[4], and argc 4 is refused.
   if (!threeFloatArgs(argc, argv, 3, point))
   {
      Con::errorf("alListener3f: wrong number of arguments");
      return;
   }
   alListener3f(parameter, point.x, point.y, point.z);
}

ConsoleFunction(alxGetListenerf, F64, 2, 2,
                "( ALEnum ) Use the alxGetListenerf function to get a float parameter of the listener.")
{
   ALenum parameter = enumArg("alxGetListenerf", argv[1], Listener | Get | Float);
   return parameter == -1 ? 0.0f : alxGetListenerf(parameter);
}

ConsoleFunction(alGetListener3f, const char*, 2, 2,
                "( ALEnum ) Use the alGetListener3f function to get a three-float parameter of the listener.")
{
   ALenum parameter = enumArg("alGetListener3f", argv[1], Listener | Get | Float3);
   if (parameter == -1)
      return "0 0 0";
   ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
   alGetListener3f(parameter, &x, &y, &z);
   return threeFloatResult(x, y, z);
}

ConsoleFunction(alGetListeneri, S32, 2, 2,
                "( ALEnum ) Use the alGetListeneri function to get an integer parameter of the listener.")
{
   // A listener query asks for a listener parameter.
   ALenum parameter = enumArg("alGetListeneri", argv[1], Listener | Get | Int);
   if (parameter == -1)
      return 0;
   ALint value = 0;
   alGetListeneri(parameter, &value);
   return value;
}

ConsoleFunction(alxGetChannelVolume, F64, 2, 2,
                "( channelID ) Use the alxGetChannelVolume function to get the volume of a channel.")
{
   // As an unsigned number a negative channel becomes very large, so one comparison refuses both
   // ends: -1 turns into 4294967295, and the message converts it back to -1.
   U32 channel = U32(strToInt(argv[1]));
   if (channel >= Audio::ChannelCount)
   {
      Con::errorf("alxGetChannelVolume: invalid channel '%d'", S32(channel));
      return 0.0f;
   }
   return alxGetChannelVolume(channel);
}

ConsoleFunction(alxSetChannelVolume, bool, 3, 3,
                "( channelD , volume ) Use the alxSetChannelVolume function to set the volume of a channel.")
{
   U32 channel = U32(strToInt(argv[1]));
   F32 volume = strToFloat(argv[2]);
   // A volume outside 0 to 1 is moved to the nearer end instead of being refused, so 1.5 sets 1;
   // only a bad channel makes the function return false.
   volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
   if (channel >= Audio::ChannelCount)
   {
      Con::errorf("alxSetChannelVolume: channel '%d' out of range [0, %d]", S32(channel), S32(Audio::ChannelCount));
      return false;
   }
   alxSetChannelVolume(channel, volume);
   alxSetChannelGain(S32(channel));
   return true;
}

ConsoleFunction(alxGetStreamPosition, F64, 2, 2,
                "( handle ) Use the alxGetStreamPosition function to get the seconds a stream has played.")
{
   AudioHandle handle = handleArg(argv[1]);
   // -1 stands for no stream named, because 0 is a real position at the start of one.
   return handle ? alxGetStreamPosition(handle) : -1.0f;
}

ConsoleFunction(alxGetStreamDuration, F64, 2, 2,
                "( handle ) Use the alxGetStreamDuration function to get the length of a stream in seconds.")
{
   AudioHandle handle = handleArg(argv[1]);
   return handle ? alxGetStreamDuration(handle) : -1.0f;
}

ConsoleFunctionGroupEnd(Audio);
