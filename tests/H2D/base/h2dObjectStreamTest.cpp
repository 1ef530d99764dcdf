// Tests of the scene object's "2DSO" level of the object stream: save, load and save again give
// the same bytes; every version of the table loads; damaged and unknown streams are refused with
// a warning and leave the object as it was; copies, clones and copy files.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "support/tempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// A kind of its own, to copy between kinds.
class h2dStreamTestKind : public h2dSceneObject
{
public:
   // The copy test depends on this class having its own console name: copy() compares the two
   // classes and reports them as "(h2dSceneObject)->(h2dStreamTestKind)".
   DECLARE_CONSOLE_CLASS(h2dStreamTestKind, h2dSceneObject);
};
IMPLEMENT_CONSOLE_CLASS(h2dStreamTestKind);

namespace
{
// The helpers keep the tests short: addObject() gives an object with default values, busyObject()
// one with changed values, and save() and load() move an object to and from plain bytes, which a
// test can compare, cut or patch.
class ObjectStream : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
      // The preference is global to the console and the version test leaves it on, so it is
      // switched off here before the next test runs.
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", false);
   }

   // The objects start on layer 0 and unpaused. Tests of refused loads rely on that, because layer
   // 7 from busyObject() would show that something had been applied.
   h2dSceneObject* addObject()
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject);
      graph->addToScene(object, true);
      return object;
   }

   // An object with a value other than the default in each field of the record.
   h2dSceneObject* busyObject()
   {
      h2dSceneObject* object = addObject();
      object->setPaused(true);
      object->setVisible(false);
      object->setFlip(true, false);
      object->setSortPoint(h2dVector(0.25f, -0.5f));
      object->setLayer(7);
      object->setGraphGroup(12);
      object->setLifetime(30.0f);
      object->setPosition(h2dVector(12, -8));
      object->setSize(h2dVector(6, 4));
      object->setRotation(45.0f);
      object->setWorldLimit(h2dSceneObject::WorldLimitBounce, h2dVector(-100, -50), h2dVector(100, 50), true);
      object->setAutoMountRotation(15.0f);
      object->setCollisionActiveSend(true);
      object->setCollisionLayers(0x0F0F);
      object->setCollisionGroups(0xF0);
      object->setBlending(true, 0x0300, 0x0301);
      object->setBlendColor(ColorF(1.0f, 0.5f, 0.25f, 0.75f));
      object->setUseMouseEvents(true);
      object->getPhysics().setLinearVelocity(h2dVector(3, 4));
      return object;
   }

   // Takes a new key from the graph on each call. An object writes nothing when its key repeats,
   // so with a fixed key a second save of the same object would come back empty. The buffer is cut
   // down to the stream position, so the vector's size is the number of bytes written.
   std::vector<U8> save(h2dSceneObject* object, U32 serialiseId = 1)
   {
      std::vector<U8> bytes(4096);
      MemStream stream(U32(bytes.size()), bytes.data());
      EXPECT_TRUE(object->saveStream(stream, graph->nextSerialiseKey(), serialiseId));
      bytes.resize(stream.getPosition());
      return bytes;
   }

   // The bytes come by value because the stream wants a writable pointer, and the callers' vectors
   // are mostly const. With copying true the object keeps its own serial sort key, and with false
   // it takes the stored one. A mount can only be restored to a parent in the loaded list, which
   // is empty by default.
   bool load(h2dSceneObject* object, std::vector<U8> bytes, const Vector<h2dSceneObject*>& loaded = {},
             bool copying = true)
   {
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      return object->loadStream(stream, graph, loaded, copying);
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};

// Copies the bytes instead of casting the pointer, since a field may sit at an unaligned offset:
// the layer, for example, is at byte 30. There is no bounds check, so the caller must know that
// four bytes follow.
U32 readU32(const std::vector<U8>& bytes, size_t at)
{
   U32 value = 0;
   std::memcpy(&value, bytes.data() + at, sizeof(value));
   return value;
}

void writeU32(std::vector<U8>& bytes, size_t at, U32 value)
{
   std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// Field offsets of a version 11 record: serialise id, header, version, then the record.
constexpr size_t HeaderAt = 4, VersionAt = 8, RecordAt = 12;
// Version 11 record bytes before the sort point (flags and the mount rotation).
constexpr size_t SortPointAt = RecordAt + 4 + 4 + 2;
// Byte 14, a flag of a single byte. Versions 8 and 9 do not have it.
constexpr size_t PausedAt = RecordAt + 2;
// The sort point starts at 12 + 4 + 4 + 2 = 22 and holds two four-byte floats, so the layer starts
// at byte 30.
constexpr size_t LayerAt = SortPointAt + 8;
} // namespace

// A field that is saved but not loaded would fall back to its default in the copy, and the second
// save would then differ from the first. The getters at the end check the loaded values
// themselves, which equal bytes alone do not prove.
TEST_F(ObjectStream, SaveLoadSaveGivesTheSameBytes)
{
   h2dSceneObject* source = busyObject();
   const std::vector<U8> first = save(source, 5);
   // Must stop the test on failure, because the reads below go up to byte 12 unchecked.
   ASSERT_GT(first.size(), RecordAt);
   EXPECT_EQ(readU32(first, 0), 5u) << "the serialise id comes first";
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data() + HeaderAt), 4), "2DSO");
   EXPECT_EQ(readU32(first, VersionAt), 11u);

   // Loaded as a scene load, which restores the serial sort key too (a copy keeps its own).
   h2dSceneObject* copy = addObject();
   ASSERT_TRUE(load(copy, first, {}, false));
   EXPECT_EQ(copy->getSerialiseId(), 5u);
   const std::vector<U8> second = save(copy, 5);
   // Equal sizes are required before the loop, which indexes both vectors by the length of the
   // first.
   ASSERT_EQ(second.size(), first.size());
   for (size_t i = 0; i < first.size(); i++)
      EXPECT_EQ(second[i], first[i]) << "byte " << i;
   EXPECT_EQ(copy->getLayer(), 7u);
   EXPECT_EQ(copy->getGraphGroup(), 12u);
   EXPECT_TRUE(copy->getPaused());
   EXPECT_FALSE(copy->getVisible());
   EXPECT_TRUE(copy->getFlipX());
   EXPECT_FLOAT_EQ(copy->getSortPoint().y, -0.5f);
   EXPECT_EQ(copy->getWorldLimitMode(), U32(h2dSceneObject::WorldLimitBounce));
   EXPECT_EQ(copy->getSrcBlendFactor(), 0x0300u);
   // Half intensity is 127.5 of 255 and has no exact 8-bit value, so a difference of one 8-bit
   // step is accepted.
   EXPECT_NEAR(copy->getBlendColor().green, 0.5f, 1.0f / 255.0f);
   EXPECT_TRUE(copy->getUseMouseEvents());
   EXPECT_FLOAT_EQ(copy->getPhysics().getPosition().x, 12.0f);
   EXPECT_FLOAT_EQ(copy->getPhysics().getRotation(), 45.0f);
}

// The object remembers the key it was last saved under. A repeated key counts as success, so a
// caller that reaches the same object twice in one save need not treat it as an error.
TEST_F(ObjectStream, AnObjectIsWrittenOncePerKey)
{
   h2dSceneObject* object = busyObject();
   std::vector<U8> bytes(4096);
   MemStream stream(U32(bytes.size()), bytes.data());
   const U32 key = graph->nextSerialiseKey();
   ASSERT_TRUE(object->saveStream(stream, key, 1));
   const U32 once = stream.getPosition();
   EXPECT_TRUE(object->saveStream(stream, key, 2)) << "the second save under one key succeeds";
   EXPECT_EQ(stream.getPosition(), once) << "and writes nothing";
   // The id passed to the second call is dropped along with the write, so the object still matches
   // the id that is in the stream.
   EXPECT_EQ(object->getSerialiseId(), 1u);
}

// Each call hands out the next number, so two saves that each ask for a key do not share one.
TEST_F(ObjectStream, KeysStartAtThree)
{
   h2dSceneGraph* fresh = objects.add(new h2dSceneGraph);
   EXPECT_EQ(fresh->nextSerialiseKey(), 3u);
   EXPECT_EQ(fresh->nextSerialiseKey(), 4u);
}

// Older records are made from a version 11 one by taking out the fields they lack.
TEST_F(ObjectStream, EveryVersionOfTheTableLoads)
{
   const std::vector<U8> current = save(busyObject());
   struct Case
   {
      U32 version;
      bool deprecated;
   };
   for (const Case& c : {Case{8, true}, Case{9, false}, Case{10, false}})
   {
      std::vector<U8> old = current;
      // The later field goes first. Taking out the paused byte at 14 before this would move the
      // sort point from 22 to 21, and the wrong eight bytes would be erased.
      old.erase(old.begin() + SortPointAt, old.begin() + SortPointAt + 8);
      if (c.version <= 9)
         old.erase(old.begin() + PausedAt);
      if (c.version <= 8)
      {
         // Version 8 also lacks UseMouseEvents, just before the physics level's header (and the
         // mount rotation offset, which an unmounted record does not hold).
         const U8 code[4] = {'2', 'D', 'P', 'M'};
         // The earlier erasures and the length of the record do not matter here, because the place
         // is found by the physics header's id and not by a fixed offset. The byte just before it
         // is the mouse event flag.
         auto at = std::search(old.begin(), old.end(), code, code + 4);
         ASSERT_NE(at, old.end());
         old.erase(at - 1);
      }
      // The version at byte 8 lies in front of everything erased, so its offset still holds.
      writeU32(old, VersionAt, c.version);

      // Of the six loads only one may warn: version 8 with the preference on. The load succeeds
      // either way.
      for (bool warn : {false, true})
      {
         Con::setBoolVariable("$pref::H2D::warnFileDeprecated", warn);
         // A new object for each load, so that values left by an earlier version cannot make a
         // missing field look loaded.
         h2dSceneObject* object = addObject();
         startConsoleCapture();
         EXPECT_TRUE(load(object, old)) << "version " << c.version;
         const std::string text = takeConsoleCapture();
         const bool warned = text.find("h2dSceneObject::loadStream() - Loading Deprecated Version " +
                                       std::to_string(c.version) + "! (Save as higher version!)") !=
                             std::string::npos;
         EXPECT_EQ(warned, warn && c.deprecated) << "version " << c.version << ": " << text;
         EXPECT_EQ(object->getLayer(), 7u) << "version " << c.version;
         // A field the version lacks keeps the object's default, so versions 8 and 9 load as
         // unpaused although the source was paused.
         EXPECT_EQ(object->getPaused(), c.version >= 10) << "version " << c.version;
         EXPECT_EQ(object->getUseMouseEvents(), c.version >= 9) << "version " << c.version;
         EXPECT_FLOAT_EQ(object->getPhysics().getRotation(), 45.0f);
      }
   }
}

// Each case breaks the stream at a different depth, from the missing id to the last byte of the
// mount. The load has to read and check everything before it changes the object, otherwise the
// late failures would leave it half loaded.
TEST_F(ObjectStream, DamagedStreamsAreRefusedAndChangeNothing)
{
   const std::vector<U8> good = save(busyObject());
   struct Case
   {
      const char* what;
      std::vector<U8> bytes;
      const char* message;
   };
   std::vector<Case> cases;
   std::vector<U8> header = good;
   header[HeaderAt] = 'X';
   cases.push_back({"header id", header, "h2dSceneObject::loadStream() - Invalid Stream Header ID!"});
   std::vector<U8> version = good;
   writeU32(version, VersionAt, 12);
   cases.push_back({"version 12", version, "h2dSceneObject::loadStream() - Could not find handler for Version 12!"});
   std::vector<U8> layer = good;
   // The record is complete here and only the value is refused. Flags and the sort point come
   // before the layer in the stream, so setting fields while reading would already have changed
   // the object.
   writeU32(layer, LayerAt, 40);
   cases.push_back({"layer 40", layer, "h2dSceneObject::loadStream() - Invalid Layer '40'"});
   // Ends at byte 32, after two of the layer's four bytes.
   cases.push_back({"cut in the record", std::vector<U8>(good.begin(), good.begin() + LayerAt + 2),
                    "h2dSceneObject::loadStream() - Could not read the Version 11 record!"});
   // The mount is the last part of the stream, so losing one byte makes the load fail after the
   // record and the physics level have been read.
   cases.push_back({"cut in the mount", std::vector<U8>(good.begin(), good.end() - 1),
                    "h2dSceneObject::loadStream() - Could not read the Version 11 mount!"});
   cases.push_back({"empty", {}, "h2dSceneObject::loadStream() - Could not read the serialise id!"});

   for (const Case& c : cases)
   {
      h2dSceneObject* object = addObject();
      // The object is compared with its own earlier bytes, not with those of another new object,
      // because the record holds a serial sort key that differs between objects.
      const std::vector<U8> before = save(object);
      startConsoleCapture();
      EXPECT_FALSE(load(object, c.bytes)) << c.what;
      const std::string text = takeConsoleCapture();
      EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ": " << text;
      EXPECT_EQ(object->getLayer(), 0u) << c.what;
      // Saved under a new key, yet expected to give equal bytes: the key decides whether to write
      // and is not part of the stream.
      std::vector<U8> after = save(object);
      EXPECT_EQ(after, before) << c.what << ": a refused stream leaves the object as it was";
   }
}

TEST_F(ObjectStream, AMountIsRestoredFromTheLoadedObjects)
{
   h2dSceneObject* parent = addObject();
   h2dSceneObject* child = busyObject();
   // The test cannot go on without a mount, and a negative result means none was made.
   ASSERT_GE(child->mount(parent, h2dVector(0.5f, 0), 0.0f, true, false, true, false), 0);
   const std::vector<U8> parentBytes = save(parent, 1);
   const std::vector<U8> childBytes = save(child, 2);

   h2dSceneObject* newParent = addObject();
   h2dSceneObject* newChild = addObject();
   Vector<h2dSceneObject*> loaded;
   ASSERT_TRUE(load(newParent, parentBytes, loaded, false));
   // The parent has to be loaded and in the list before the child is loaded, because the child's
   // mount is looked up there during its load.
   loaded.push_back(newParent);
   ASSERT_TRUE(load(newChild, childBytes, loaded, false));
   EXPECT_EQ(newChild->getMountParent(), newParent);
   EXPECT_TRUE(newChild->getMountTrackRotation());
   EXPECT_EQ(newChild->getSerialSortKey(), child->getSerialSortKey()) << "a scene load keeps the stored key";

   h2dSceneObject* alone = addObject();
   // The same bytes with an empty list: the stored mount finds no parent, and that is not an
   // error.
   ASSERT_TRUE(load(alone, childBytes));
   EXPECT_FALSE(alone->getIsMounted()) << "a copy without its parent stays unmounted";
}

TEST_F(ObjectStream, CopyRefusesOtherClassesAndObjectsOutsideAScene)
{
   h2dSceneObject* source = busyObject();
   h2dSceneObject* lone = objects.add(new h2dSceneObject);
   graph->removeFromScene(lone);
   startConsoleCapture();
   EXPECT_FALSE(addObject()->copy(lone, false));
   EXPECT_NE(takeConsoleCapture().find("h2dSceneObject::copy() - Cannot Copy Source Object (" +
                                       std::string(lone->getIdString()) + "); not in a scene!"),
             std::string::npos);

   // This class derives from the source's class and is still refused, so copy() needs the same
   // class on both sides and not just a related one.
   h2dSceneObject* kind = objects.add(new h2dStreamTestKind);
   graph->addToScene(kind, true);
   startConsoleCapture();
   EXPECT_FALSE(kind->copy(source, false));
   EXPECT_NE(takeConsoleCapture().find(
                "h2dSceneObject::copy() - Cannot Copy; Objects are not the same type! (h2dSceneObject)->(h2dStreamTestKind)"),
             std::string::npos);
   EXPECT_EQ(kind->getLayer(), 0u);

   h2dSceneObject* target = addObject();
   ASSERT_TRUE(target->copy(source, false));
   EXPECT_EQ(target->getLayer(), 7u);
   EXPECT_NE(target->getSerialSortKey(), source->getSerialSortKey()) << "a copy keeps its own sort key";
}

TEST_F(ObjectStream, CloneMakesARegisteredTwinInTheScene)
{
   h2dSceneObject* source = busyObject();
   h2dSceneObject* twin = source->clone(false);
   ASSERT_NE(twin, nullptr);
   EXPECT_TRUE(twin->isProperlyAdded());
   EXPECT_EQ(twin->getSceneGraph(), graph);
   EXPECT_EQ(twin->getLayer(), 7u);
   EXPECT_NE(twin->getSerialSortKey(), source->getSerialSortKey());
   // The twin was made by clone() and not through objects.add(), so the test deletes it itself.
   twin->deleteObject();

   h2dSceneObject* lone = objects.add(new h2dSceneObject);
   graph->removeFromScene(lone);
   startConsoleCapture();
   EXPECT_EQ(lone->clone(false), nullptr);
   EXPECT_NE(takeConsoleCapture().find("h2dSceneObject::clone() - Cannot Clone Object"), std::string::npos);
}

TEST_F(ObjectStream, CopyFilesHoldOneObjectAndLoadBack)
{
   TempFolder folder;
   if (!gResourceManager)
      ResourceManager::create();
   gResourceManager->setWritablePaths(folder.path().c_str());
   const std::string file = folder.path() + "/thing.copy";

   h2dSceneObject* source = busyObject();
   ASSERT_TRUE(source->saveCopy(file.c_str()));
   EXPECT_TRUE(TempFolder::filesBeside(file).empty()) << "no temporary file is left";
   const std::string text = TempFolder::readFile(file);
   const std::vector<U8> bytes(text.begin(), text.end());
   // Both saves use serialise id 1 and the same source, so the bytes can match exactly. Another id
   // here would make them differ in the first four bytes.
   EXPECT_EQ(bytes, save(source)) << "the file holds the object stream alone";

   h2dSceneObject* target = addObject();
   ASSERT_TRUE(target->loadCopy(file.c_str()));
   EXPECT_EQ(target->getLayer(), 7u);

   // Twenty bytes keep the id, header and version, 12 in all, and the first 8 bytes of the record,
   // so the load fails inside the record.
   folder.writeFile("thing.copy", text.substr(0, 20));
   h2dSceneObject* other = addObject();
   startConsoleCapture();
   EXPECT_FALSE(other->loadCopy(file.c_str()));
   EXPECT_NE(takeConsoleCapture().find("h2dSceneObject::loadCopy() - Error Loading Copy!"), std::string::npos);
   EXPECT_EQ(other->getLayer(), 0u);
   // The manager is global while the folder belongs to this test, so the folder's path is not left
   // set for later tests.
   gResourceManager->setWritablePaths("");
}

TEST_F(ObjectStream, CloneWithBehaviorsCallsOnAddOnce)
{
   Con::evaluate("function h2dStreamTestKind::onAdd(%this) { $ObjectStreamTest::adds++; }", false, nullptr);
   h2dSceneObject* source = objects.add(new h2dStreamTestKind);
   graph->addToScene(source, true);
   source->setLayer(9);
   source->addLinkPoint(h2dVector(0.5f, 0.5f));
   source->setDataField(StringTable::insert("colour"), nullptr, "green");
   // A disabled source shows what the clone does with the flag: the first clone is enabled again,
   // the second keeps the copied state.
   source->setEnabled(false);

   // Reset after the source is set up, so that its own onAdd is not counted and the 1 below
   // belongs to the clone.
   Con::setIntVariable("$ObjectStreamTest::adds", 0);
   h2dSceneObject* twin = source->cloneWithBehaviors(false);
   ASSERT_NE(twin, nullptr);
   EXPECT_EQ(Con::getIntVariable("$ObjectStreamTest::adds"), 1);
   EXPECT_STREQ(twin->getClassName(), "h2dStreamTestKind");
   EXPECT_EQ(twin->getLayer(), 9u);
   EXPECT_EQ(twin->getLinkPoints().size(), 1u);
   EXPECT_STREQ(twin->getDataField(StringTable::insert("colour"), nullptr), "green");
   EXPECT_TRUE(twin->isEnabled()) << "enabled unless asked to stay as copied";
   twin->deleteObject();

   h2dSceneObject* disabled = source->cloneWithBehaviors(true);
   ASSERT_NE(disabled, nullptr);
   EXPECT_FALSE(disabled->isEnabled());
   disabled->deleteObject();
}

TEST_F(ObjectStream, PostInitMountsOnTheLastObjectWithTheMatchingMountId)
{
   h2dSceneObject* child = addObject();
   h2dSceneObject* first = addObject();
   h2dSceneObject* last = addObject();
   // Made after the two matches and given another id, so the result cannot come from simply taking
   // the newest object.
   h2dSceneObject* other = addObject();
   const StringTableEntry mountId = StringTable::insert("mountID");
   first->setDataField(mountId, nullptr, "7");
   last->setDataField(mountId, nullptr, "7");
   other->setDataField(mountId, nullptr, "8");
   child->setDataField(StringTable::insert("mountToID"), nullptr, "7");
   child->performPostInit();
   EXPECT_EQ(child->getMountParent(), last);

   h2dSceneObject* unmarked = addObject();
   unmarked->performPostInit();
   EXPECT_FALSE(unmarked->getIsMounted()) << "no mountToID, no mount";
}

// Floats near 360 are about 0.00003 apart, so -0.000001 + 360 rounds to exactly 360. Stored like
// that it would load as 0, and the second save would differ from the first.
TEST_F(ObjectStream, ARotationTargetAHairBelowZeroIsStoredAsZero)
{
   h2dSceneObject* object = addObject();
   object->getPhysics().setRotationTarget(-1.0e-6f, false, false, false, 1.0f);
   EXPECT_EQ(object->getPhysics().getRotationTarget(), 0.0f) << "not 360, which would load as 0";
   const std::vector<U8> first = save(object);
   h2dSceneObject* copy = addObject();
   ASSERT_TRUE(load(copy, first, {}, false));
   EXPECT_EQ(save(copy), first);
}
