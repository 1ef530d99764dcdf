// Binding the OpenAL entry-point table: the defaults without a library, OpenAL Soft on its null
// output, and virtual libraries that lack a core entry or offer the EAX entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gl/alBinding.h"
#include "gl/alEntryPoints.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

namespace
{
// The pointer an entry is called through now.
PROC currentPointer(const ALEntryInfo& entry)
{
   PROC pointer;
   // The offset counts bytes from the start of the call table. Copying the bytes reads the slot as
   // a plain PROC, whatever function type it was declared with.
   std::memcpy(&pointer, reinterpret_cast<const char*>(&ALTable::gCall) + entry.offset, sizeof(pointer));
   return pointer;
}

std::vector<const ALEntryInfo*> allEntries()
{
   std::vector<const ALEntryInfo*> entries;
   // Core entries come first, then the EAX ones, so a check over this list covers both tables.
   for (U32 i = 0; i < ALTable::CoreEntryCount; i++)
      entries.push_back(&ALTable::CoreEntries[i]);
   for (U32 i = 0; i < ALTable::EAXEntryCount; i++)
      entries.push_back(&ALTable::EAXEntries[i]);
   return entries;
}

void expectEveryEntryOnItsDefault()
{
   // Compares pointers and calls nothing, so it is usable for entries whose arguments would
   // matter. The entry's name is added to a failure.
   for (const ALEntryInfo* entry : allEntries())
      EXPECT_EQ(currentPointer(*entry), entry->defaultFunction) << entry->name;
}

// Stands in for both EAXSet and EAXGet. The result is the property plus one, so it differs from
// the default's 0 and shows that the argument arrived.
ALenum fakeEAX(const GUID*, ALuint property, ALuint, ALvoid*, ALuint)
{
   return ALenum(property + 1);
}

// OpenAL Soft's own alGetProcAddress, which the fake below asks for everything but EAX.
void* (*gRealGetProcAddress)(const ALchar*) = nullptr;

void* getProcAddressWithEAX(const ALchar* name)
{
   // Other names go on to the real lookup, so gRealGetProcAddress has to be set before this is
   // called; registerOpenALSoftWithout does that.
   if (std::strcmp(name, "EAXSet") == 0 || std::strcmp(name, "EAXGet") == 0)
      return reinterpret_cast<void*>(&fakeEAX);
   return gRealGetProcAddress(name);
}

class OpenALBinding : public testing::Test
{
protected:
   void SetUp() override
   {
      // Sound goes nowhere: no sound card is needed.
      setenv("ALSOFT_DRIVERS", "null", 1);
      EngineStart::startConsole();
      // Starts each test from the defaults, whatever was bound before it.
      unbindOpenAL();
   }
   void TearDown() override
   {
      // Unbinding comes first, so that the call table no longer points into the library when
      // FreeLibrary lets go of it.
      unbindOpenAL();
      WinLibrary::unregisterVirtualModule("openal32");
      if (mRealLibrary)
         FreeLibrary(mRealLibrary);
   }

   // Makes "OpenAl32.dll" load as a virtual library with OpenAL Soft's core entries, without
   // the one named `missing`, and with `getProcAddress` in place of its own lookup when given.
   void registerOpenALSoftWithout(const char* missing, FARPROC getProcAddress = nullptr)
   {
      // Loaded once per test and kept, so a second registration in the same test reuses the handle
      // and TearDown frees it once.
      if (!mRealLibrary)
         mRealLibrary = LoadLibraryA("libopenal.so.1");
      ASSERT_NE(mRealLibrary, nullptr);
      gRealGetProcAddress = reinterpret_cast<void* (*)(const ALchar*)>(GetProcAddress(mRealLibrary, "alGetProcAddress"));
      // Rebuilt on each call, so an entry left out or replaced last time is back to normal.
      mSymbols.clear();
      for (U32 i = 0; i < ALTable::CoreEntryCount; i++)
      {
         const char* name = ALTable::CoreEntries[i].name;
         if (missing && std::strcmp(name, missing) == 0)
            continue;
         // Only core names are looked up here. The EAX entries are never among the symbols and can
         // be found only through alGetProcAddress.
         FARPROC function = GetProcAddress(mRealLibrary, name);
         if (getProcAddress && std::strcmp(name, "alGetProcAddress") == 0)
            function = getProcAddress;
         mSymbols.push_back({name, function});
      }
      ASSERT_TRUE(WinLibrary::registerVirtualModule("openal32", mSymbols.data(), U32(mSymbols.size())));
   }

   // Stays null in tests that never call registerOpenALSoftWithout, and TearDown then has nothing
   // to free.
   HMODULE mRealLibrary = nullptr;
   std::vector<WinSymbol> mSymbols;
};
} // namespace

TEST_F(OpenALBinding, UnboundEntriesAnswerTheirDefaults)
{
   expectEveryEntryOnItsDefault();
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
   EXPECT_EQ(alcCreateContext(nullptr, nullptr), nullptr);
   EXPECT_EQ(alcGetCurrentContext(), nullptr);
   EXPECT_EQ(alcGetContextsDevice(nullptr), nullptr);
   EXPECT_EQ(alcMakeContextCurrent(nullptr), AL_FALSE);
   // The two error queries and alGetEnumValue have nonzero defaults, each its own; the other
   // results checked here are null, zero or false.
   EXPECT_EQ(alGetError(), 0xA003);
   EXPECT_EQ(alGetEnumValue("AL_GAIN"), 0xA002);
   EXPECT_EQ(alcGetError(nullptr), 0xA001);
   EXPECT_EQ(alIsEnabled(AL_DISTANCE_MODEL), AL_FALSE);
   EXPECT_EQ(alGetBoolean(AL_DISTANCE_MODEL), AL_FALSE);
   EXPECT_EQ(alIsExtensionPresent("EAX2.0"), AL_FALSE);
   EXPECT_EQ(alIsSource(1), AL_FALSE);
   EXPECT_EQ(alIsBuffer(1), AL_FALSE);
   EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), 0);
   EXPECT_EQ(alGetString(AL_VERSION), nullptr);
   EXPECT_EQ(alGetProcAddress("alEnable"), nullptr);
   EXPECT_EQ(alGetFloat(AL_GAIN), 0.0f);
   EXPECT_EQ(alGetDouble(AL_GAIN), 0.0);
   EXPECT_EQ(EAXSet(nullptr, 1, 2, nullptr, 0), 0);
   EXPECT_EQ(EAXGet(nullptr, 1, 2, nullptr, 0), 0);

   // Entries without a result do nothing, and leave what they were given untouched.
   ALuint sources[2] = {7, 8};
   // The ids keep their 7 and 8, so a caller can't take an untouched array as a sign that sources
   // were made.
   alGenSources(2, sources);
   EXPECT_EQ(sources[0], 7u);
   EXPECT_EQ(sources[1], 8u);
   ALfloat gain = 0.5f;
   alGetListenerf(AL_GAIN, &gain);
   EXPECT_EQ(gain, 0.5f);
}

TEST_F(OpenALBinding, OpenALSoftBindsAndPlaysOnItsNullOutput)
{
   startConsoleCapture();
   ASSERT_TRUE(bindOpenAL());
   // The EAX entries are optional: their absence is reported, yet the binding succeeds.
   EXPECT_EQ(takeConsoleCapture(), " Missing OpenAL Extension function 'EAXSet'\n"
                                   " Missing OpenAL Extension function 'EAXGet'\n");
   for (U32 i = 0; i < ALTable::CoreEntryCount; i++)
      EXPECT_NE(currentPointer(ALTable::CoreEntries[i]), ALTable::CoreEntries[i].defaultFunction)
         << ALTable::CoreEntries[i].name;

   ALCdevice* device = alcOpenDevice(nullptr);
   ASSERT_NE(device, nullptr);
   ALCcontext* context = alcCreateContext(device, nullptr);
   ASSERT_NE(context, nullptr);
   EXPECT_EQ(alcMakeContextCurrent(context), AL_TRUE);
   EXPECT_EQ(alcGetCurrentContext(), context);
   EXPECT_EQ(alcGetContextsDevice(context), device);
   EXPECT_NE(alGetString(AL_VERSION), nullptr);
   // The default would answer 0xA002, so getting AL_GAIN back shows that the call reaches the
   // library.
   EXPECT_EQ(alGetEnumValue("AL_GAIN"), AL_GAIN);

   // 4410 samples at 44100 Hz last a tenth of a second and take 8820 bytes, the size read back
   // below.
   const std::vector<ALshort> samples(4410, 1000);
   ALuint buffer = 0;
   ALuint source = 0;
   alGenBuffers(1, &buffer);
   alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size() * sizeof(ALshort)), 44100);
   ALint size = 0;
   alGetBufferi(buffer, AL_SIZE, &size);
   EXPECT_EQ(size, ALint(samples.size() * sizeof(ALshort)));
   alGenSources(1, &source);
   EXPECT_EQ(alIsSource(source), AL_TRUE);
   alSourcef(source, AL_GAIN, 0.25f);
   ALfloat gain = 0.0f;
   alGetSourcef(source, AL_GAIN, &gain);
   EXPECT_EQ(gain, 0.25f);
   alSourceQueueBuffers(source, 1, &buffer);
   alSourcePlay(source);
   ALint state = 0;
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   // The sound is so short that it may have ended before the state is read, so both states pass.
   EXPECT_TRUE(state == AL_PLAYING || state == AL_STOPPED) << state;
   alSourceStop(source);
   alGetSourcei(source, AL_SOURCE_STATE, &state);
   EXPECT_EQ(state, AL_STOPPED);
   // Read while the context is still current, this covers the calls made since it was set up.
   EXPECT_EQ(alGetError(), AL_NO_ERROR);

   // The source goes first, because OpenAL refuses to delete a buffer that is still attached to a
   // source.
   alDeleteSources(1, &source);
   alDeleteBuffers(1, &buffer);
   // The context is released before it is destroyed, and the device is closed last, once no
   // context is left on it.
   alcMakeContextCurrent(nullptr);
   alcDestroyContext(context);
   EXPECT_EQ(alcCloseDevice(device), AL_TRUE);
   EXPECT_EQ(alcGetError(nullptr), ALC_NO_ERROR);

   unbindOpenAL();
   expectEveryEntryOnItsDefault();
   EXPECT_EQ(alGetError(), 0xA003);
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
}

TEST_F(OpenALBinding, LibraryLackingACoreEntryFailsAndRestoresTheDefaults)
{
   // Entries with both the al and the alc prefix are tried, as either kind has to make the binding
   // fail.
   const char* const missingEntries[] = {"alEnable", "alcSuspendContext", "alcGetError"};
   for (const char* missing : missingEntries)
   {
      registerOpenALSoftWithout(missing);
      startConsoleCapture();
      EXPECT_FALSE(bindOpenAL()) << missing;
      // The whole output is compared: one line for the one missing entry, and none about EAX.
      EXPECT_EQ(takeConsoleCapture(), std::string(" Missing OpenAL function '") + missing + "'\n");
      // The other core entries were available, so this shows that a failed binding leaves no part
      // of them in the table.
      expectEveryEntryOnItsDefault();
      EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
      EXPECT_EQ(alGetError(), 0xA003);
   }
}

TEST_F(OpenALBinding, EmptyLibraryReportsEveryCoreEntry)
{
   // The library can be loaded but has no symbols at all.
   ASSERT_TRUE(WinLibrary::registerVirtualModule("openal32", nullptr, 0));
   startConsoleCapture();
   EXPECT_FALSE(bindOpenAL());
   std::string expected;
   // One line per core entry in table order, so the search has to go on after the first miss.
   for (U32 i = 0; i < ALTable::CoreEntryCount; i++)
      expected += std::string(" Missing OpenAL function '") + ALTable::CoreEntries[i].name + "'\n";
   EXPECT_EQ(takeConsoleCapture(), expected);
   expectEveryEntryOnItsDefault();
}

TEST_F(OpenALBinding, EAXEntriesComeThroughTheLibrarysOwnLookup)
{
   registerOpenALSoftWithout(nullptr, reinterpret_cast<FARPROC>(&getProcAddressWithEAX));
   startConsoleCapture();
   ASSERT_TRUE(bindOpenAL());
   EXPECT_EQ(takeConsoleCapture(), "");
   // 4 + 1 and 9 + 1 from fakeEAX show that both entries were bound through the replaced lookup.
   EXPECT_EQ(EAXSet(nullptr, 4, 0, nullptr, 0), 5);
   EXPECT_EQ(EAXGet(nullptr, 9, 0, nullptr, 0), 10);

   // Binding again starts from the defaults: without the lookup's EAX entries they stay unbound.
   registerOpenALSoftWithout(nullptr);
   startConsoleCapture();
   ASSERT_TRUE(bindOpenAL());
   EXPECT_EQ(takeConsoleCapture(), " Missing OpenAL Extension function 'EAXSet'\n"
                                   " Missing OpenAL Extension function 'EAXGet'\n");
   // With the old binding left in place this would still be 5.
   EXPECT_EQ(EAXSet(nullptr, 4, 0, nullptr, 0), 0);
}
