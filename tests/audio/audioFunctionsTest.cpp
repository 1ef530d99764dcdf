// The audio script functions: driver start-up, creating and playing sounds from profiles and
// descriptions, parameters by enum name with their messages, channel volumes and streams.
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "audio/audioLayerState.h"
#include "audio/gainCurve.h"
#include "audioTestSupport.h"
#include "gl/alEntryPoints.h"
#include "soundFiles.h"
#include "support/consoleCapture.h"

namespace
{
// Runs the audio functions as scripts would, and checks both their result strings and the lines
// they print. SetUp makes two one-second sound files and the datablocks that use them: a plain, a
// placed and a streamed description, and two profiles. Sounds are named by handles that travel
// through the scripts as text, with "0" for a sound that could not be made. A table covers the
// refused names and arguments, and the tests after it cover playing, parameters, channel volumes,
// lengths and driver restarts.
class AudioFunctionsTest : public AudioTest
{
protected:
   void SetUp() override
   {
      // The base fixture comes first, because addFile and eval rely on what it sets up.
      AudioTest::SetUp();
      // 44100 bytes of 16-bit mono at 22050 Hz are exactly one second, which the wave length test
      // counts on.
      mSound = addFile("beep.wav", SoundFiles::pcmWave(1, 16, 22050, 44100));
      mStreamFile = addFile("talk.wav", SoundFiles::pcmWave(1, 16, 22050, 44100));
      eval("datablock AudioDescription(Plain) { volume = 0.8; };");
      eval("datablock AudioDescription(Placed) { volume = 0.8; is3D = true; maxDistance = 1000; };");
      eval("datablock AudioDescription(Streamed) { volume = 0.8; isStreaming = true; };");
      eval("datablock AudioProfile(Beep) { filename = \"" + mSound + "\"; description = Plain; };");
      eval("datablock AudioProfile(PlacedBeep) { filename = \"" + mSound + "\"; description = Placed; };");
   }
   // The console's lines while the script runs, and its result in result.
   std::string printed(const std::string& script, std::string* result = nullptr)
   {
      // Capturing starts right before the script, so lines from the set-up do not get in.
      startConsoleCapture();
      std::string value = eval(script);
      if (result)
         *result = value;
      return takeConsoleCapture();
   }

   std::string mSound;
   std::string mStreamFile;
};

// The message needs only to occur somewhere in the output, while the result must match in full. It
// is empty for scripts that return nothing.
struct BadNameCase
{
   const char* script;
   const char* message;
   const char* result;
};

void PrintTo(const BadNameCase& c, std::ostream* out)
{
   *out << c.script;
}

class AudioFunctionsBadNames : public AudioFunctionsTest, public testing::WithParamInterface<BadNameCase>
{
};
} // namespace

TEST_P(AudioFunctionsBadNames, PrintTheirMessageAndGiveTheirBadNameResult)
{
   const BadNameCase& c = GetParam();
   std::string result;
   // This call also fills result, so it has to come before the comparison below.
   EXPECT_NE(printed(c.script, &result).find(c.message), std::string::npos) << c.script;
   EXPECT_EQ(result, c.result) << c.script;
}

// Each function accepts just the names that fit its own type and target: AL_POSITION is a vector
// and is refused by the float setter, AL_PITCH belongs to sources and is refused by the listener.
// Getters fall back to "0" or "0 0 0" according to the number of values they return. No source
// exists in these cases, and still the name is what gets reported. alxPlay wants a profile, so the
// description Plain is refused when played by name.
INSTANTIATE_TEST_SUITE_P(
   Names, AudioFunctionsBadNames,
   testing::Values(
      BadNameCase{"return alGetString(AL_GAIN);", "alGetString: invalid enum name 'AL_GAIN'", ""},
      BadNameCase{"alxSourcef(1, AL_POSITION, 1);", "cAudio_alxSourcef: invalid enum name 'AL_POSITION'", ""},
      BadNameCase{"alxSource3f(1, AL_GAIN, \"1 2 3\");", "cAudio_alxSource3f: invalid enum name 'AL_GAIN'", ""},
      BadNameCase{"alxSourcei(1, AL_PITCH, 1);", "cAudio_alxSourcei: invalid enum name 'AL_PITCH'", ""},
      BadNameCase{"return alxGetSourcef(1, AL_LOOPING);", "cAudio_alxGetSourcef: invalid enum name 'AL_LOOPING'",
                  "0"},
      BadNameCase{"return alxGetSource3f(1, AL_GAIN);", "cAudio_alxGetSource3f: invalid enum name 'AL_GAIN'",
                  "0 0 0"},
      BadNameCase{"return alxGetSourcei(1, AL_GAIN);", "cAudio_alxGetSourcei: invalid enum name 'AL_GAIN'", "0"},
      BadNameCase{"alxListenerf(AL_PITCH, 1);", "alxListenerf: invalid enum name 'AL_PITCH'", ""},
      BadNameCase{"alListener3f(AL_DIRECTION, \"1 2 3\");", "alListener3f: invalid enum name 'AL_DIRECTION'", ""},
      BadNameCase{"return alxGetListenerf(AL_ORIENTATION);", "alxGetListenerf: invalid enum name 'AL_ORIENTATION'",
                  "0"},
      BadNameCase{"return alGetListener3f(AL_GAIN);", "alGetListener3f: invalid enum name 'AL_GAIN'", "0 0 0"},
      // A listener query asks for a listener parameter, and the listener has no integer ones.
      BadNameCase{"return alGetListeneri(AL_LOOPING);", "alGetListeneri: invalid enum name 'AL_LOOPING'", "0"},
      BadNameCase{"alxSource3f(1, AL_POSITION, 1, 2);", "cAudio_alxSource3f: wrong number of args", ""},
      BadNameCase{"alListener3f(AL_POSITION, 1, 2);", "alListener3f: wrong number of arguments", ""},
      BadNameCase{"return alxGetChannelVolume(40);", "alxGetChannelVolume: invalid channel '40'", "0"},
      BadNameCase{"return alxSetChannelVolume(32, 0.5);", "alxSetChannelVolume: channel '32' out of range [0, 32]",
                  "0"},
      BadNameCase{"return alxCreateSource(NoSuchThing);", "Unable to locate audio profile/description 'NoSuchThing'",
                  "0"},
      BadNameCase{"return alxPlay(\"0\");", "Unable to locate audio profile '0'", "0"},
      BadNameCase{"return alxPlay(Plain, \"1 2 3\");", "Unable to locate audio profile 'Plain'", "0"}));

TEST_F(AudioFunctionsTest, ProfilesAreCreatedStartedAndStoppedByHandle)
{
   // Creating a source does not start it. Playing by handle starts that same sound and returns the
   // same handle, whereas playing a profile by name, further down, creates and starts in one step.
   std::string handle = eval("return alxCreateSource(Beep);");
   ASSERT_NE(handle, "0");
   EXPECT_EQ(eval("return alxIsPlaying(" + handle + ");"), "0");
   EXPECT_EQ(eval("return alxPlay(" + handle + ");"), handle);
   EXPECT_EQ(eval("return alxIsPlaying(" + handle + ");"), "1");
   eval("alxStop(" + handle + ");");
   EXPECT_EQ(eval("return alxIsPlaying(" + handle + ");"), "0");
   EXPECT_EQ(eval("return alxIsPlaying(0);"), "0");

   std::string played = eval("return alxPlay(Beep);");
   ASSERT_NE(played, "0");
   EXPECT_EQ(eval("return alxIsPlaying(" + played + ");"), "1");
   eval("alxStopAll();");
   EXPECT_EQ(eval("return alxIsPlaying(" + played + ");"), "0");
}

TEST_F(AudioFunctionsTest, ADescriptionPlaysAFileNamedBesideIt)
{
   // A description names no file of its own, so the file is passed as the second argument.
   std::string handle = eval("return alxCreateSource(Plain, \"" + mSound + "\");");
   ASSERT_NE(handle, "0");
   EXPECT_EQ(eval("return alxPlay(" + handle + ");"), handle);
   EXPECT_EQ(eval("return alxIsPlaying(" + handle + ");"), "1");
}

TEST_F(AudioFunctionsTest, SourcePositionsReadBackPaddedToSevenCharacters)
{
   std::string handle = eval("return alxPlay(PlacedBeep, 1, 2, 3);");
   ASSERT_NE(handle, "0");
   // Each number is padded to seven characters and followed by a separating space, so "1.000" has
   // two spaces before it and the later ones have three.
   EXPECT_EQ(eval("return alxGetSource3f(" + handle + ", AL_POSITION);"), "  1.000   2.000   3.000");
   // The three coordinates may come in one string, as here, or as separate arguments, as in the
   // alxPlay call above.
   eval("alxSource3f(" + handle + ", AL_POSITION, \"4 5 6\");");
   EXPECT_EQ(eval("return alxGetSource3f(" + handle + ", AL_POSITION);"), "  4.000   5.000   6.000");
   // Without a position a profile plays at the origin.
   std::string origin = eval("return alxPlay(PlacedBeep);");
   EXPECT_EQ(eval("return alxGetSource3f(" + origin + ", AL_POSITION);"), "  0.000   0.000   0.000");
}

TEST_F(AudioFunctionsTest, EnumNamesAreComparedWithoutRegardToCase)
{
   std::string handle = eval("return alxPlay(Beep);");
   eval("alxSourcef(" + handle + ", \"al_gain_linear\", 0.5);");
   // The two names show one volume on two scales: a linear 0.5 passes through the gain curve and
   // reads 0.123 as AL_GAIN. Setting one therefore changes what the other returns.
   EXPECT_EQ(eval("return alxGetSourcef(" + handle + ", \"al_gain\");"), "0.123");
   EXPECT_EQ(eval("return alxGetSourcef(" + handle + ", AL_GAIN_LINEAR);"), "0.5");
   eval("alxSourcei(" + handle + ", AL_CONE_INNER_ANGLE, 90);");
   EXPECT_EQ(eval("return alxGetSourcei(" + handle + ", al_cone_inner_angle);"), "90");
   EXPECT_NE(eval("return alGetString(al_version);"), "");
}

TEST_F(AudioFunctionsTest, TheListenerIsSetAndReadByName)
{
   eval("alxListenerf(AL_GAIN_LINEAR, 0.5);");
   EXPECT_EQ(eval("return alxGetListenerf(AL_GAIN);"), "0.123");
   EXPECT_EQ(eval("return alxGetListenerf(AL_GAIN_LINEAR);"), "0.5");
   eval("alListener3f(AL_POSITION, 7, 8, 9);");
   EXPECT_EQ(eval("return alGetListener3f(AL_POSITION);"), "  7.000   8.000   9.000");
   // A string with two numbers is accepted and the third becomes 0. Two separate arguments, by
   // contrast, are refused as a wrong number.
   eval("alListener3f(AL_VELOCITY, \"1 2\");");
   EXPECT_EQ(eval("return alGetListener3f(AL_VELOCITY);"), "  1.000   2.000   0.000");
}

TEST_F(AudioFunctionsTest, ChannelVolumesAreClampedAndReachPlayingSounds)
{
   // A volume above 1 is cut to 1 and the call still succeeds, so the result "1" here means
   // success and not the volume.
   EXPECT_EQ(eval("return alxSetChannelVolume(3, 2.0);"), "1");
   EXPECT_EQ(eval("return alxGetChannelVolume(3);"), "1");
   std::string handle = eval("return alxPlay(Beep);");
   // The volume changes after the sound has started, so the new value has to be passed on to
   // sources already playing. Beep's description gives no type, and its sound follows channel 0.
   EXPECT_EQ(eval("return alxSetChannelVolume(0, 0.5);"), "1");
   EXPECT_EQ(eval("return alxGetChannelVolume(0);"), "0.5");
   // The source's own volume stays; OpenAL gets the curve of channel volume times it.
   EXPECT_EQ(eval("return alxGetSourcef(" + handle + ", AL_GAIN_LINEAR);"), "0.8");
   ALfloat gain = 0.0f;
   // Goes past the script functions, from the handle to its slot and on to the OpenAL source,
   // because the script only sees the sound's own 0.8.
   alGetSourcef(AudioLayer::gState.slots[AudioLayer::findSlot(AudioHandle(std::stoul(handle)))].source, AL_GAIN, &gain);
   // Channel and source volumes are multiplied first, 0.5 times 0.8 being 0.4, and only the
   // product goes through the curve.
   EXPECT_FLOAT_EQ(gain, GainCurve::linearToGain(0.5f * 0.8f));
}

TEST_F(AudioFunctionsTest, WaveLengthsAndStreamTimes)
{
   EXPECT_EQ(eval("return alxGetWaveLen(\"" + mSound + "\");"), "1000");
   EXPECT_EQ(eval("return alxGetWaveLen(\"nowhere.wav\");"), "0");
   // 299 ms of 32-bit samples, which play as 16-bit ones, last 299 ms.
   std::string wide = addFile("wide.wav", SoundFiles::pcmWave(1, 32, 22050, 6593 * 4));
   EXPECT_EQ(eval("return alxGetWaveLen(\"" + wide + "\");"), "299");
   // A handle of 0 names no stream, and -1 sets that answer apart from a real position of 0.
   EXPECT_EQ(eval("return alxGetStreamPosition(0);"), "-1");
   EXPECT_EQ(eval("return alxGetStreamDuration(0);"), "-1");
   std::string stream = eval("return alxCreateSource(Streamed, \"" + mStreamFile + "\");");
   ASSERT_NE(stream, "0");
   std::string result;
   // The stream exists but its duration is not available for WAVE files, so the console says so
   // and the result is -1.
   EXPECT_NE(printed("return alxGetStreamDuration(" + stream + ");", &result)
                .find("GetTotalTime not implemented in WaveStreams yet"),
             std::string::npos);
   EXPECT_EQ(result, "-1");
}

TEST_F(AudioFunctionsTest, TheDriverOpensAgainAndShutsDown)
{
   std::string handle = eval("return alxPlay(Beep);");
   EXPECT_EQ(eval("return OpenALInitDriver();"), "1");
   // Opening the driver again ends the sounds of the previous one, and the old handle no longer
   // names anything that plays.
   EXPECT_EQ(eval("return alxIsPlaying(" + handle + ");"), "0");
   eval("OpenALRegisterExtensions();");
   eval("OpenALShutdownDriver();");
   EXPECT_FALSE(alxIsOpen());
   // With the driver shut down, playing fails quietly with handle 0; the profile itself is still
   // there.
   EXPECT_EQ(eval("return alxPlay(Beep);"), "0");
}
