// Tests of scene files, the scene graph's "2DSG" level: save, load and save again give the same
// bytes, with mounts and several kinds; every version of the table loads and others are refused;
// a damaged file leaves the current scene as it was; only scene object classes are made; saving
// replaces the file only when complete. Also the graph's settings methods and the scene written
// as script with its mounts.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/sprites/h2dAnimatedSprite.h"
#include "H2D/sprites/h2dStaticSprite.h"

#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"
#include "H2D/scene/sceneGraphWithoutTileMap.h"
#include "support/tempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A script class that is no scene object; a scene file naming it must not construct it.
class h2dSceneFileProbe : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dSceneFileProbe, SimObject);
   // Counts constructions so that a test can compare the number before and after a load. The
   // counter is static and is not reset, so only the difference means anything.
   h2dSceneFileProbe() { sConstructed++; }
   static inline U32 sConstructed = 0;
};
// Registering the class makes its name known to the console. Without this the probe would be
// refused just like an unknown name, and the test would not show that the kind of class is
// checked.
IMPLEMENT_CONSOLE_CLASS(h2dSceneFileProbe);

namespace
{
// Fixture that gives each test a started object model and an empty scene graph, with helpers that
// fill the scene, save it to bytes and load bytes back into the same graph.
class SceneFile : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      // With no tile map in the graph, the first object a test adds has index 0, which the index
      // look-ups below rely on.
      graph = addSceneGraphWithoutTileMap(objects);
   }

   // Makes an object of the given kind, sizes and places it, and only then adds it to the scene.
   // The order of these calls is the order in which getSceneObject and the saved file list the
   // objects.
   template <class Kind = h2dSceneObject>
   Kind* addObject(const h2dVector& position)
   {
      Kind* object = objects.add(new Kind);
      object->setSize(h2dVector(4, 4));
      object->setPosition(position);
      graph->addToScene(object, true);
      return object;
   }

   // A scene of several kinds with a mount chain, a child object, a force and a paused clock.
   void buildScene()
   {
      h2dSceneObject* base = addObject(h2dVector(0, 0));
      base->setLayer(3);
      base->getPhysics().setLinearVelocity(h2dVector(2, -1));
      h2dStaticSprite* sprite = addObject<h2dStaticSprite>(h2dVector(10, 0));
      sprite->setRotation(30);
      h2dAnimatedSprite* animated = addObject<h2dAnimatedSprite>(h2dVector(-10, 5));
      // A negative result means the mount failed. The two mounts use different flags, offsets and
      // forces, so mixed-up fields would show when the saved bytes are compared.
      ASSERT_GE(sprite->mount(base, h2dVector(0.5f, 0.5f), 0.0f, true, true, true, false), 0);
      ASSERT_GE(animated->mount(sprite, h2dVector(-1, 0), 2.0f, false, false, false, true), 0);
      h2dSceneObject* child = addObject(h2dVector(5, 5));
      // Marked as a child, this object is in the scene but is skipped by a save: four objects in
      // the graph, three in the file.
      child->setIsChild(true);
      graph->setConstantForce(0, 9.8f, true);
      for (U32 i = 0; i < 5; i++)
         graph->processTick();
      // Paused after the ticks, so the saved scene has both a clock that has moved on and the
      // pause flag set.
      graph->setScenePause(true);
   }

   // Returns the scene as the bytes a save produces. The buffer is 65536 bytes, so a scene must
   // fit in that. It is cut to the stream's position afterwards, because unused zero bytes at the
   // end would spoil the byte comparisons and the offsets of truncated files.
   std::vector<U8> save()
   {
      std::vector<U8> bytes(1 << 16);
      MemStream stream(U32(bytes.size()), bytes.data());
      EXPECT_TRUE(graph->saveStream(stream, graph->nextSerialiseKey(), 1));
      bytes.resize(stream.getPosition());
      return bytes;
   }

   // Reads from a private copy, so the caller's bytes stay as they were for a later comparison.
   // The result is false when the graph refuses the data.
   bool load(const std::vector<U8>& bytes)
   {
      std::vector<U8> copy = bytes;
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      return graph->loadSceneStream(stream);
   }

   // The console lines printed while the bytes were loaded; the result in loaded.
   std::string loadWarnings(const std::vector<U8>& bytes, bool& loaded)
   {
      // Capture has to start before the load and is taken straight after it, so the text holds
      // this load's lines. An empty string means that the load printed nothing.
      startConsoleCapture();
      loaded = load(bytes);
      return takeConsoleCapture();
   }

   // Overwrites sizeof(T) bytes in place without growing the vector, so at + sizeof(T) must lie
   // within it. It copies with memcpy because a field need not be aligned: the scene time starts
   // at 22, which is no multiple of 4.
   template <class T>
   static void put(std::vector<U8>& bytes, size_t at, T value)
   {
      std::memcpy(bytes.data() + at, &value, sizeof(value));
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};

// Byte offsets of the "2DSG" version 3 record.
constexpr size_t VersionAt = 4, BinCountAt = 12, SceneTimeAt = 22, ObjectCountAt = 36, FirstClassAt = 40;
} // namespace

TEST_F(SceneFile, SaveLoadAndSaveAgainGiveTheSameBytes)
{
   buildScene();
   ASSERT_EQ(graph->getSceneObjectCount(), 4u);
   const std::vector<U8> first = save();
   ASSERT_EQ(std::string(first.begin(), first.begin() + 4), "2DSG");
   EXPECT_EQ(first[VersionAt], 3u);
   U32 count = 0;
   std::memcpy(&count, first.data() + ObjectCountAt, 4);
   EXPECT_EQ(count, 3u) << "the child object is not written";

   ASSERT_TRUE(load(first));
   // Loading replaces the scene and does not add to it: 3 objects, not 4 + 3.
   EXPECT_EQ(graph->getSceneObjectCount(), 3u);
   EXPECT_TRUE(graph->getScenePause());
   EXPECT_FLOAT_EQ(graph->getConstantForceY(), 9.8f);
   EXPECT_TRUE(graph->getConstantForceGravitic());
   // Five ticks of 32 ms each make 160, and the load brings the clock back to that value.
   EXPECT_EQ(graph->getSceneTimeMs(), 160u);
   // Comparing whole files also covers the fields that have no check of their own here.
   EXPECT_EQ(save(), first);

   // The mounts came back: the sprite on the base, the animated sprite on the sprite.
   h2dSceneObject* base = graph->getSceneObject(0);
   // The objects are fetched again by index, because the load has replaced those made by
   // buildScene. The file keeps their order: base, sprite, animated sprite.
   h2dSceneObject* sprite = graph->getSceneObject(1);
   h2dSceneObject* animated = graph->getSceneObject(2);
   EXPECT_STREQ(sprite->getClassName(), "h2dStaticSprite");
   EXPECT_STREQ(animated->getClassName(), "h2dAnimatedSprite");
   EXPECT_EQ(sprite->getMountParent(), base);
   EXPECT_EQ(animated->getMountParent(), sprite);
   EXPECT_EQ(base->getLayer(), 3u);
   EXPECT_TRUE(base->isProperlyAdded());
}

TEST_F(SceneFile, AMountedObjectKeepsItsRotationAndRotationTargetAcrossALoad)
{
   h2dSceneObject* parent = addObject(h2dVector(0, 0));
   parent->setRotation(40);
   h2dSceneObject* child = addObject(h2dVector(3, 0));
   child->setRotation(10);
   ASSERT_GE(child->mount(parent, h2dVector(1, 0), 0.0f, true, false, true, false), 0);
   // The tick lets the mount turn the child, so its rotation moves away from the offset of 10 it
   // was given.
   graph->processTick();
   // A target the rotation offset lies within: turning to the offset while loading must not
   // count as reaching it.
   child->getPhysics().setAngularVelocity(5);
   // The target is 12 with a margin of 3, so 9 to 15 counts as reached. The offset of 10 lies
   // inside that range, while the child's real rotation is meant to differ from it.
   child->getPhysics().setRotationTarget(12, true, true, true, 3.0f);
   const F32 rotation = child->getPhysics().getRotation();
   // Guards the test itself: if rotation and offset were equal, a load that restored the offset in
   // place of the rotation would go unnoticed.
   ASSERT_GT(std::fabs(rotation - 10.0f), 1.0f) << "the child turns with its parent";

   const std::vector<U8> first = save();
   ASSERT_TRUE(load(first));
   h2dSceneObject* loadedChild = graph->getSceneObject(1);
   // Reaching the target during the load would have ended it, so an active target and an angular
   // velocity of 5 show that the restoring turns were not counted.
   EXPECT_TRUE(loadedChild->getPhysics().getRotationTargetActive());
   EXPECT_FLOAT_EQ(loadedChild->getPhysics().getRotationTarget(), 12.0f);
   EXPECT_FLOAT_EQ(loadedChild->getPhysics().getAngularVelocity(), 5.0f);
   EXPECT_FLOAT_EQ(loadedChild->getPhysics().getRotation(), rotation);
   EXPECT_EQ(save(), first);
}

// A margin that holds every angle: the turns that restore the mount while loading must not reach
// the target, which would stop the child's turning and snap it.
TEST_F(SceneFile, AMountedObjectKeepsARotationTargetWhoseMarginHoldsEveryAngle)
{
   // 400 is more than a full turn, so no angle lies outside it. 1.0e30f is so large that adding an
   // angle to it leaves the float unchanged, which tests arithmetic that mixes the two.
   for (const F32 margin : {400.0f, 1.0e30f})
   {
      // Each margin starts from an emptied scene, so that indices 0 and 1 mean this pass's parent
      // and child.
      graph->clearScene(true);
      graph->processTick();
      h2dSceneObject* parent = addObject(h2dVector(0, 0));
      parent->setRotation(40);
      h2dSceneObject* child = addObject(h2dVector(3, 0));
      child->setRotation(10);
      ASSERT_GE(child->mount(parent, h2dVector(1, 0), 0.0f, true, false, true, false), 0);
      graph->processTick();
      child->getPhysics().setAngularVelocity(5);
      child->getPhysics().setRotationTarget(200, true, false, true, margin);
      const std::string what = "margin " + std::to_string(margin);

      const std::vector<U8> first = save();
      ASSERT_TRUE(load(first)) << what;
      h2dSceneObject* loadedChild = graph->getSceneObject(1);
      // Stops the test before a null child is dereferenced below.
      ASSERT_NE(loadedChild, nullptr) << what;
      EXPECT_EQ(loadedChild->getMountParent(), graph->getSceneObject(0)) << what;
      EXPECT_TRUE(loadedChild->getPhysics().getRotationTargetActive()) << what;
      EXPECT_FLOAT_EQ(loadedChild->getPhysics().getRotationTargetMargin(), margin) << what;
      EXPECT_FLOAT_EQ(loadedChild->getPhysics().getAngularVelocity(), 5.0f) << what;
      EXPECT_EQ(save(), first) << what;
   }
}

TEST_F(SceneFile, EveryVersionOfTheTableLoadsAndOthersAreRefused)
{
   addObject(h2dVector(1, 2));
   graph->setConstantForce(3, 4, false);
   const std::vector<U8> current = save();

   // Version 2 carries three more fields before the object count, which are read and ignored.
   std::vector<U8> version2(current.begin(), current.begin() + ObjectCountAt);
   // Only the low byte of the version is changed. The higher bytes are already zero, as 3 fits in
   // one byte.
   version2[VersionAt] = 2;
   // These twelve bytes go in at offset 36, so the object count moves to 48 and everything after
   // it follows unchanged.
   for (U8 byte : {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})
      version2.push_back(byte);
   version2.insert(version2.end(), current.begin() + ObjectCountAt, current.end());
   bool loaded = false;
   EXPECT_EQ(loadWarnings(version2, loaded), "");
   EXPECT_TRUE(loaded);
   EXPECT_FLOAT_EQ(graph->getConstantForceX(), 3.0f);
   // The extra fields leave no trace: the scene read from version 2 saves to the same bytes as the
   // one it was made from.
   EXPECT_EQ(save(), current) << "version 2 is saved as version 3";

   // One damaged field: the four bytes written at an offset and a piece of the console line that
   // must name the fault. Each value is a U32, so that one loop can patch any of the fields.
   struct Refusal
   {
      const char* what;
      size_t at;
      U32 value;
      const char* warning;
   };
   // The header differs from the right one in its last letter. Versions 1 and 4 lie just outside
   // the accepted 2 and 3. The object count 0x10000000 is 268435456, far above the limit of 65536,
   // and has to be refused from the number alone, since the file holds one object.
   const Refusal refusals[] = {
      {"header", 0, h2dStreamHeaderId("2DSO"), "h2dSceneGraph::loadStream() - Invalid Stream Header ID!"},
      {"version 1", VersionAt, 1, "h2dSceneGraph::loadStream() - Could not find handler for Version 1!"},
      {"version 4", VersionAt, 4, "h2dSceneGraph::loadStream() - Could not find handler for Version 4!"},
      {"bin count", BinCountAt, 100000, "h2dSceneGraph::loadStream() - Invalid Container Bins"},
      {"scene time", SceneTimeAt, 0xFFC00000u, "h2dSceneGraph::loadStream() - Invalid Scene Time"},
      {"object count", ObjectCountAt, 0x10000000u,
       "h2dSceneGraph::loadScene() - The stream declares 268435456 objects; at most 65536"},
   };
   for (const Refusal& refusal : refusals)
   {
      SCOPED_TRACE(refusal.what);
      // Each case starts from the good bytes, so just one field is wrong at a time and the warning
      // can be tied to it.
      std::vector<U8> damaged = current;
      put(damaged, refusal.at, refusal.value);
      // The pointer is compared, not the content, because a scene that was cleared and rebuilt
      // from the file would hold an equal object but not this one.
      h2dSceneObject* kept = graph->getSceneObject(0);
      EXPECT_NE(loadWarnings(damaged, loaded).find(refusal.warning), std::string::npos);
      EXPECT_FALSE(loaded);
      EXPECT_EQ(graph->getSceneObject(0), kept) << "the scene is left as it was";
      EXPECT_EQ(graph->getSceneObjectCount(), 1u);
   }
   // Cut anywhere, the file is refused and the scene kept.
   for (size_t length = 0; length < current.size(); length += 7)
   {
      // The lengths begin at 0, an empty file, and stay below the full size. Steps of 7 also cut
      // inside fields: a length of 7 leaves three of the version's four bytes. The warning text is
      // ignored, as it depends on where the cut falls.
      h2dSceneObject* kept = graph->getSceneObject(0);
      std::vector<U8> cut(current.begin(), current.begin() + length);
      loadWarnings(cut, loaded);
      EXPECT_FALSE(loaded) << length;
      EXPECT_EQ(graph->getSceneObject(0), kept) << length;
   }
}

TEST_F(SceneFile, OnlySceneObjectClassesAreMade)
{
   addObject(h2dVector(0, 0));
   const std::vector<U8> current = save();
   // Three ways to be refused: a registered class that is no scene object, the graph's own class,
   // and a name that no class has.
   for (const char* className : {"h2dSceneFileProbe", "h2dSceneGraph", "NoSuchClass"})
   {
      SCOPED_TRACE(className);
      // Rebuilds the file with another class name: the 40 bytes before the name, a new length
      // byte, the new characters, then the rest of the original.
      std::vector<U8> named(current.begin(), current.begin() + FirstClassAt);
      named.push_back(U8(std::strlen(className)));
      named.insert(named.end(), className, className + std::strlen(className));
      const U8 ownLength = current[FirstClassAt];
      // Skips the old length byte and the old name. For "h2dSceneObject" that is 1 + 14 bytes, so
      // copying resumes at offset 55.
      named.insert(named.end(), current.begin() + FirstClassAt + 1 + ownLength, current.end());
      const U32 before = h2dSceneFileProbe::sConstructed;
      // Starts as true, so the false expected below must come from the load.
      bool loaded = true;
      const std::string warnings = loadWarnings(named, loaded);
      EXPECT_FALSE(loaded);
      EXPECT_NE(warnings.find(std::string("h2dSceneGraph::loadScene() - Could not create Classname '") + className +
                              "' for Scene-Load."),
                std::string::npos);
      // The class has to be checked before an instance is made. Constructing the probe and then
      // discarding it would still raise the counter.
      EXPECT_EQ(h2dSceneFileProbe::sConstructed, before) << "nothing was constructed";
      EXPECT_EQ(graph->getSceneObjectCount(), 1u);
   }
}

TEST_F(SceneFile, SceneFilesAreWrittenWholeAndReadBack)
{
   TempFolder folder;
   // Other tests in the same program may have created the manager already, so it is made only when
   // there is none.
   if (!gResourceManager)
      ResourceManager::create();
   // Set before saving, so that the temporary folder is a place the script methods may write to.
   gResourceManager->setWritablePaths(folder.path().c_str());
   const std::string file = folder.path() + "/level.scene";

   buildScene();
   ASSERT_EQ(ObjectModel::call(graph, "saveScene", file.c_str()), std::string("1"));
   EXPECT_TRUE(TempFolder::filesBeside(file).empty()) << "no temporary file is left";
   const std::string text = TempFolder::readFile(file);
   // The file must hold exactly what a save to memory gives, so the checks on bytes in the other
   // tests hold for files too.
   EXPECT_EQ(std::vector<U8>(text.begin(), text.end()), save());

   ASSERT_EQ(ObjectModel::call(graph, "loadScene", file.c_str()), std::string("1"));
   EXPECT_EQ(graph->getSceneObjectCount(), 3u);

   startConsoleCapture();
   EXPECT_EQ(ObjectModel::call(graph, "loadScene", (folder.path() + "/missing.scene").c_str()), std::string("0"));
   EXPECT_NE(takeConsoleCapture().find("h2dSceneGraph::loadScene() - Could not Open File"), std::string::npos);
   // The three objects of the previous load are still there after the failed one.
   EXPECT_EQ(graph->getSceneObjectCount(), 3u);
}

TEST_F(SceneFile, SettingsMethods)
{
   ObjectModel::call(graph, "setConstantForcePolar", "90", "10");
   // An angle of 90 with strength 10 gives (10, 0), so angles are measured from the Y axis. The
   // tolerance is needed because the cosine of 90 degrees is not exactly zero in floating point.
   EXPECT_NEAR(graph->getConstantForceX(), 10.0f, 1e-4f);
   EXPECT_NEAR(graph->getConstantForceY(), 0.0f, 1e-4f);
   // When the first argument holds both components, the second is the gravitic flag.
   ObjectModel::call(graph, "setConstantForce", "1 2", "1");
   EXPECT_EQ(std::string(ObjectModel::call(graph, "getConstantForce")), "1.000000 2.000000");
   EXPECT_TRUE(graph->getConstantForceGravitic());
   // With one number in each argument, the "4" is the Y component and not a flag, so the gravitic
   // setting falls back to false.
   ObjectModel::call(graph, "setConstantForce", "3", "4");
   EXPECT_EQ(std::string(ObjectModel::call(graph, "getConstantForce")), "3.000000 4.000000");
   EXPECT_FALSE(graph->getConstantForceGravitic());
   ObjectModel::call(graph, "stopConstantForce");
   EXPECT_FALSE(graph->getConstantForceActive());

   // One argument of words and one mode per argument set the same bits; 9 is skipped.
   ObjectModel::call(graph, "setDebugOn", "0 3");
   // Modes are bit numbers: bits 0 and 3 give 1 + 8 = 9.
   EXPECT_EQ(graph->getDebugMask(), 0x9u);
   ObjectModel::call(graph, "setDebugOff", "0", "3");
   EXPECT_EQ(graph->getDebugMask(), 0u);
   startConsoleCapture();
   ObjectModel::call(graph, "setDebugOn", "0", "9");
   EXPECT_NE(takeConsoleCapture().find("h2dSceneGraph::setDebugOn() - Invalid debug mode specified (9); skipped!"),
             std::string::npos);
   // The bad mode is skipped by itself. Mode 0 from the same call is still set.
   EXPECT_EQ(graph->getDebugMask(), 0x1u);
   // The query wraps where the setter refuses: 32 modulo 32 is 0, and bit 0 is set at this point.
   EXPECT_EQ(std::string(ObjectModel::call(graph, "getDebugOn", "32")), "1") << "modulo 32";
   startConsoleCapture();
   ObjectModel::call(graph, "setDebugOn", "");
   EXPECT_NE(takeConsoleCapture().find("h2dSceneGraph::setDebugOn() - Invalid number of parameters!"),
             std::string::npos);

   // Added before the resize, so the object sits in the old bins and must be moved into the new
   // ones for the pick to find it.
   h2dSceneObject* object = addObject(h2dVector(30, 30));
   ObjectModel::call(graph, "resizeContainerBins", "5", "64");
   EXPECT_FLOAT_EQ(graph->getContainerBinSize(), 5.0f);
   EXPECT_EQ(graph->getContainerBinCount(), 64u);
   // Both masks have every bit set, so neither can filter the object out.
   EXPECT_EQ(graph->pickPoint(h2dVector(30, 30), ~0u, ~0u, false, nullptr), 1u) << "the object was binned again";
   EXPECT_EQ(graph->getPickList()[0], object);
}

TEST_F(SceneFile, AScriptSavedSceneKeepsItsMountsAndLeavesNoIdentifiers)
{
   h2dSceneObject* a = addObject(h2dVector(0, 0));
   h2dSceneObject* b = addObject(h2dVector(5, 0));
   h2dSceneObject* c = addObject(h2dVector(10, 0));
   ASSERT_GE(b->mount(a, h2dVector(1, 0), 0.0f, false, true, true, false), 0);
   ASSERT_GE(c->mount(b, h2dVector(1, 0), 3.0f, false, true, true, false), 0);
   // The name is written into the script and is how the graph made from it is found again below.
   graph->assignName("ScriptSavedScene");

   char buffer[1 << 15];
   // The stream gets one byte less than the buffer, which leaves room for the terminator written
   // after the text.
   MemStream stream(sizeof(buffer) - 1, buffer);
   graph->write(stream, 0);
   buffer[stream.getPosition()] = '\0';
   const std::string script = buffer;
   // The script records a mount as a number that refers to another object's mountID. These numbers
   // are needed in the text alone, so the live objects must show an empty mountID once the write
   // is done.
   EXPECT_NE(script.find("mountToID = \"1\""), std::string::npos) << script;
   for (h2dSceneObject* object : {a, b, c})
      EXPECT_STREQ(object->getDataField(StringTable::insert("mountID"), nullptr), "");

   // The first graph has to go before the script runs, or two graphs would share the name and the
   // look-up could return the old one. Pointers a, b and c are not used after this.
   graph->deleteObject();
   Con::evaluate(script.c_str(), false, nullptr);
   h2dSceneGraph* loaded = dynamic_cast<h2dSceneGraph*>(Sim::findObject("ScriptSavedScene"));
   ASSERT_NE(loaded, nullptr);
   ObjectModel::call(loaded, "performPostInit");
   // The graph the text makes has its own tile map first (the text holds none), then the three.
   ASSERT_EQ(loaded->getSceneObjectCount(), 4u);
   EXPECT_EQ(loaded->getSceneObject(0), static_cast<h2dSceneObject*>(loaded->getGlobalTileMap()));
   // Indices are one higher than in the other tests, because the tile map takes index 0.
   h2dSceneObject* la = loaded->getSceneObject(1);
   h2dSceneObject* lb = loaded->getSceneObject(2);
   h2dSceneObject* lc = loaded->getSceneObject(3);
   EXPECT_EQ(lb->getMountParent(), la);
   EXPECT_EQ(lc->getMountParent(), lb);
   EXPECT_FLOAT_EQ(lc->getMountForce(), 3.0f);
   for (h2dSceneObject* object : {la, lb, lc})
   {
      // After loading, both identifiers are blank again, so that a later save does not pick up
      // stale numbers.
      EXPECT_STREQ(object->getDataField(StringTable::insert("mountID"), nullptr), "");
      EXPECT_STREQ(object->getDataField(StringTable::insert("mountToID"), nullptr), "");
   }
   // The script created this graph, not the fixture's addObject or SetUp, so the test deletes it
   // itself.
   loaded->deleteObject();
}
