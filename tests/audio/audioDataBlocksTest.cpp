// The audio datablocks: checking descriptions as they are added, profiles that name
// descriptions, preloading, the console types, and each datablock's network form.
#include <gtest/gtest.h>

#include "audio/audioDataBlocks.h"
#include "audioTestSupport.h"
#include "core/bitStream.h"
#include "sim/net/dataBlockRegistration.h"
#include "soundFiles.h"
#include "support/consoleCapture.h"

namespace
{
// Creates audio datablocks from script, finds them by name as C++ objects and checks their fields,
// either directly or after a trip through a bit stream. Descriptions are corrected when they are
// added, so the tests compare what is stored with what the script asked for. Profiles hold
// pointers to descriptions and sample environments, which must be datablocks of the right class.
// For the network form, roundTrip packs one object and unpacks it into another, where coarsely
// packed values are compared within a tolerance.
class AudioDataBlocksTest : public AudioTest
{
protected:
   template <class T>
   T* find(const char* name)
   {
      // Null is what the tests take to mean that no object of this name and class was registered.
      T* object = nullptr;
      Sim::findObject(name, object);
      return object;
   }
   AudioDescriptionData described(const std::string& fields)
   {
      // The name Checked is fixed, so a test can also read the datablock from script afterwards.
      // If registration fails, the result is a default description.
      eval("datablock AudioDescription(Checked) { " + fields + " };");
      AudioDescription* d = find<AudioDescription>("Checked");
      return d ? d->mDescription : AudioDescriptionData();
   }
   // Packs from into a stream and unpacks it into to; the bits written.
   S32 roundTrip(SimDataBlock* from, SimDataBlock* to)
   {
      U8 buffer[1024] = {};
      BitStream out(buffer, sizeof(buffer));
      from->packData(&out);
      S32 bits = out.getCurPos();
      // A second stream reads the same bytes from the first bit, as a receiver would.
      BitStream in(buffer, sizeof(buffer));
      to->unpackData(&in);
      // Reader and writer must agree on every field width. One field read too wide or too narrow
      // would shift all that follow, and the end positions would then differ.
      EXPECT_EQ(in.getCurPos(), bits);
      return bits;
   }
};

// One field is checked per case. Integer fields are compared as F32 too, so that one type of
// expected value serves for all.
struct DescriptionCase
{
   const char* fields;
   const char* field;
   F32 expected;
};

void PrintTo(const DescriptionCase& c, std::ostream* out)
{
   *out << c.fields;
}

class AudioDescriptionChecks : public AudioDataBlocksTest, public testing::WithParamInterface<DescriptionCase>
{
};

F32 fieldValue(const AudioDescriptionData& d, const std::string& field)
{
   if (field == "maxDistance")
      return d.maxDistance;
   if (field == "coneOutsideAngle")
      return F32(d.coneOutsideAngle);
   if (field == "minLoopGap")
      return F32(d.minLoopGap);
   if (field == "maxLoopGap")
      return F32(d.maxLoopGap);
   if (field == "type")
      return F32(d.type);
   if (field == "volume")
      return d.volume;
   if (field == "loopCount")
      return F32(d.loopCount);
   if (field == "coneVector.z")
      return d.coneVector.z;
   // No case expects this value, so a field name that is missing from the list above fails its
   // test.
   return -12345.0f;
}
} // namespace

TEST_P(AudioDescriptionChecks, AreMadeWhenTheDescriptionIsAdded)
{
   const DescriptionCase& c = GetParam();
   EXPECT_FLOAT_EQ(fieldValue(described(c.fields), c.field), c.expected) << c.fields;
}

// A 3D description needs its maximum distance beyond the reference distance, so 5 against 10
// becomes 10.01, while a 2D one keeps its 5. The outer cone angle and the maximum loop gap are
// raised to their lower partners, 180 and 50. Type 31 is kept but 40 falls back to 0, a volume of
// 3 is cut to 1, and a loop count under -1 becomes -1. The cone vector is normalised, so "0 0 5"
// has z 1.
INSTANTIATE_TEST_SUITE_P(
   Fields, AudioDescriptionChecks,
   testing::Values(DescriptionCase{"is3D = true; maxDistance = 5; referenceDistance = 10;", "maxDistance", 10.01f},
                   DescriptionCase{"is3D = false; maxDistance = 5; referenceDistance = 10;", "maxDistance", 5.0f},
                   DescriptionCase{"is3D = true; coneInsideAngle = 180; coneOutsideAngle = 90;", "coneOutsideAngle",
                                   180.0f},
                   DescriptionCase{"minLoopGap = 50; maxLoopGap = 20;", "maxLoopGap", 50.0f},
                   DescriptionCase{"minLoopGap = 50; maxLoopGap = 20;", "minLoopGap", 50.0f},
                   DescriptionCase{"type = 40;", "type", 0.0f}, DescriptionCase{"type = 31;", "type", 31.0f},
                   DescriptionCase{"volume = 3;", "volume", 1.0f}, DescriptionCase{"loopCount = -7;", "loopCount", -1.0f},
                   DescriptionCase{"is3D = true; coneVector = \"0 0 5\";", "coneVector.z", 1.0f}));

TEST_F(AudioDataBlocksTest, DescriptionDefaultsAreThoseOfTheFields)
{
   // Only isStreaming is given, so the values below were not set by the script.
   AudioDescriptionData d = described("isStreaming = false;");
   EXPECT_EQ(d.volume, 1.0f);
   EXPECT_EQ(d.maxDistance, 100.0f);
   EXPECT_EQ(d.coneInsideAngle, 360);
   EXPECT_EQ(d.loopCount, -1);
   EXPECT_EQ(eval("return Checked.coneVector;"), "0 0 1");
}

TEST_F(AudioDataBlocksTest, AProfileWithANonDatablockDescriptionFailsToRegister)
{
   // Made with new and not with datablock, so it is an ordinary object that clients would never
   // receive. A profile pointing at it is refused, and find gives null for Bad.
   eval("new AudioDescription(Loose) { volume = 1; };");
   startConsoleCapture();
   eval("datablock AudioProfile(Bad) { filename = \"x.wav\"; description = Loose; };");
   EXPECT_NE(takeConsoleCapture().find("AudioProfile: data dataBlock not networkable (use datablock to create)."),
             std::string::npos);
   EXPECT_EQ(find<AudioProfile>("Bad"), nullptr);
}

TEST_F(AudioDataBlocksTest, PointerFieldsTakeOnlyObjectsOfTheirClass)
{
   eval("datablock AudioDescription(Desc) { volume = 1; };");
   eval("datablock AudioSampleEnvironment(Env) { flags = 0; };");
   eval("datablock AudioProfile(Prof) { description = Desc; };");
   AudioProfile* profile = find<AudioProfile>("Prof");
   ASSERT_NE(profile, nullptr);
   EXPECT_EQ(profile->mDescriptionObject, find<AudioDescription>("Desc"));
   // The field reads back as the object's id, although it was set by name.
   EXPECT_EQ(eval("return Prof.description;"), find<AudioDescription>("Desc")->getIdString());

   startConsoleCapture();
   eval("Prof.description = Env;");
   EXPECT_NE(takeConsoleCapture().find("Object 'Env' is not a member of the 'AudioDescription' data block class"),
             std::string::npos);
   // A refused object does not leave the old description in place: the pointer becomes null.
   EXPECT_EQ(profile->mDescriptionObject, nullptr);

   // Set again so that the empty string below has something to clear. Clearing that way is
   // legitimate and prints nothing.
   eval("Prof.description = Desc;");
   startConsoleCapture();
   eval("Prof.description = \"\";");
   EXPECT_EQ(takeConsoleCapture(), "");
   EXPECT_EQ(profile->mDescriptionObject, nullptr);
   EXPECT_EQ(eval("return Prof.description;"), "");
}

TEST_F(AudioDataBlocksTest, APreloadingProfileHoldsItsUploadedBuffer)
{
   std::string path = addFile("click.wav", SoundFiles::pcmWave(1, 8, 8000, 100));
   eval("datablock AudioDescription(Desc) { volume = 1; };");
   eval("datablock AudioProfile(Click) { filename = \"" + path + "\"; description = Desc; preload = true; };");
   AudioProfile* profile = find<AudioProfile>("Click");
   ASSERT_NE(profile, nullptr);
   // The profile holds the buffer as soon as it is registered, before any sound is created or
   // played.
   ASSERT_TRUE(profile->mBuffer.isValid());
   EXPECT_NE(profile->mBuffer->getALBuffer(), 0u);
}

TEST_F(AudioDataBlocksTest, AClientPreloadFailsOnAMissingFileOnlyWhileRegisteringReceivedDatablocks)
{
   eval("datablock AudioProfile(Missing) { filename = \"nowhere/gone.wav\"; };");
   AudioProfile* profile = find<AudioProfile>("Missing");
   ASSERT_NE(profile, nullptr);
   char error[256] = "";
   // The first argument is true on the server and false on a client. Outside a registration both
   // accept the missing file.
   EXPECT_TRUE(profile->preload(false, error));
   EXPECT_TRUE(profile->preload(true, error));
   {
      // Registration is marked for the lifetime of this object. Inside the block the client call
      // fails and the server call still succeeds; the check after the block shows that the mark is
      // gone.
      DataBlockRegistration::Scope registering;
      EXPECT_FALSE(profile->preload(false, error));
      EXPECT_TRUE(profile->preload(true, error));
   }
   EXPECT_FALSE(DataBlockRegistration::isRegistering());
}

TEST_F(AudioDataBlocksTest, DescriptionsTravelWithEveryChannel)
{
   // The values differ from the defaults, such as volume 1, maximum distance 100 and loop count
   // -1, so a channel that was not sent would show up in the receiver.
   eval("datablock AudioDescription(Sent) { volume = 0.5; isLooping = true; loopCount = 3; minLoopGap = 10; "
        "maxLoopGap = 20; is3D = true; referenceDistance = 2; maxDistance = 50; coneInsideAngle = 90; "
        "coneOutsideAngle = 270; coneOutsideVolume = 0.5; coneVector = \"0 1 0\"; environmentLevel = 0.25; "
        "type = 9; };");
   AudioDescription* sent = find<AudioDescription>("Sent");
   ASSERT_NE(sent, nullptr);
   AudioDescription received;
   roundTrip(sent, &received);
   const AudioDescriptionData& d = received.mDescription;
   // Volume and cone vector are packed in steps and come back approximately, whereas the distances
   // and the environment level must be exact.
   EXPECT_NEAR(d.volume, 0.5f, 1.0f / 63);
   EXPECT_TRUE(d.isLooping);
   EXPECT_EQ(d.loopCount, 3);
   EXPECT_EQ(d.minLoopGap, 10);
   EXPECT_EQ(d.maxLoopGap, 20);
   EXPECT_TRUE(d.is3D);
   EXPECT_EQ(d.referenceDistance, 2.0f);
   EXPECT_EQ(d.maxDistance, 50.0f);
   EXPECT_EQ(d.coneInsideAngle, 90);
   EXPECT_EQ(d.coneOutsideAngle, 270);
   EXPECT_NEAR(d.coneVector.y, 1.0f, 0.01f);
   EXPECT_EQ(d.environmentLevel, 0.25f);
   EXPECT_EQ(d.type, 9);
}

TEST_F(AudioDataBlocksTest, AnEnvironmentUsingARoomSendsOnlyItsRoom)
{
   eval("datablock AudioEnvironment(Cave) { useRoom = true; room = CAVE; decayTime = 5; };");
   AudioEnvironment* cave = find<AudioEnvironment>("Cave");
   ASSERT_NE(cave, nullptr);
   EXPECT_EQ(cave->mRoom, 8);
   AudioEnvironment received;
   // A marker the sender does not have, its own decay time being 5. If it survives, the decay time
   // was not sent.
   received.mDecayTime = 0.7f;
   // One bit tells that a room is used and five carry its number, 8 for CAVE.
   EXPECT_EQ(roundTrip(cave, &received), 1 + 5);
   EXPECT_EQ(received.mRoom, 8);
   EXPECT_EQ(received.mDecayTime, 0.7f);

   eval("datablock AudioEnvironment(Hall) { useRoom = false; roomHF = -500; reflections = 300; reverb = -200; "
        "decayTime = 10; roomVolume = -1000; environmentSize = 50; airAbsorption = -50; flags = 5; };");
   AudioEnvironment* hall = find<AudioEnvironment>("Hall");
   ASSERT_NE(hall, nullptr);
   // The same receiver is used again, so values left by the first trip have to be overwritten.
   // Whole numbers must match exactly and the floats within 0.1.
   roundTrip(hall, &received);
   EXPECT_FALSE(received.mUseRoom);
   EXPECT_EQ(received.mRoomHF, -500);
   EXPECT_EQ(received.mReflections, 300);
   EXPECT_EQ(received.mReverb, -200);
   EXPECT_NEAR(received.mDecayTime, 10.0f, 0.1f);
   EXPECT_EQ(received.mRoomVolume, -1000);
   EXPECT_NEAR(received.mEnvironmentSize, 50.0f, 0.1f);
   EXPECT_NEAR(received.mAirAbsorption, -50.0f, 0.1f);
   EXPECT_EQ(received.mFlags, 5);
}

TEST_F(AudioDataBlocksTest, SampleEnvironmentsTravelWithTheirUnnamedValue)
{
   // Filled in directly, without script or registration, since packing needs only the fields. The
   // ratios are packed with limited precision, so they get a tolerance while the integers do not.
   AudioSampleEnvironment sent;
   sent.mDirect = -100;
   sent.mDirectHF = -200;
   sent.mRoom = 500;
   sent.mRoomHF = -300;
   sent.mObstruction = 0.5f;
   sent.mOcclusionRoomRatio = 5.0f;
   sent.mOutsideVolumeHF = -1000;
   sent.mFlags = 3;
   AudioSampleEnvironment received;
   roundTrip(&sent, &received);
   EXPECT_EQ(received.mDirect, -100);
   EXPECT_EQ(received.mDirectHF, -200);
   EXPECT_EQ(received.mRoom, 500);
   EXPECT_EQ(received.mRoomHF, -300);
   EXPECT_NEAR(received.mObstruction, 0.5f, 0.01f);
   EXPECT_NEAR(received.mOcclusionRoomRatio, 5.0f, 0.05f);
   EXPECT_EQ(received.mOutsideVolumeHF, -1000);
   EXPECT_EQ(received.mFlags, 3);
}

TEST_F(AudioDataBlocksTest, ProfilesTravelAsIdsAndAFileName)
{
   eval("datablock AudioDescription(Desc) { volume = 1; };");
   eval("datablock AudioSampleEnvironment(Env) { flags = 0; };");
   eval("datablock AudioProfile(Prof) { filename = \"sounds/hit.wav\"; description = Desc; environment = Env; };");
   AudioProfile* sent = find<AudioProfile>("Prof");
   ASSERT_NE(sent, nullptr);
   AudioProfile received;
   roundTrip(sent, &received);
   // Only ids travel. Sender and receiver share one simulation here, so the ids lead back to the
   // very same objects.
   EXPECT_EQ(received.mDescriptionObject, find<AudioDescription>("Desc"));
   EXPECT_EQ(received.mSampleEnvironment, find<AudioSampleEnvironment>("Env"));
   EXPECT_STREQ(received.mFilename, sent->mFilename);
   // The script never sets preload, so true is the default of the field.
   EXPECT_TRUE(received.mPreload);

   // Ids that name nothing, or an object of another class, arrive as none.
   eval("Prof.description = \"\"; Prof.environment = \"\";");
   // The receiver still holds both pointers from the first trip, so null shows that unpacking
   // clears them.
   roundTrip(sent, &received);
   EXPECT_EQ(received.mDescriptionObject, nullptr);
   EXPECT_EQ(received.mSampleEnvironment, nullptr);
}
