// Tests of scene object configuration datablocks: the datablock's defaults, values applied as
// differences from the default datablock, dynamic fields, clearing, users, copies and the
// fields left out of the written script.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneObjectDatablock.h"

#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "core/memStream.h"
#include "platform/platformString.h"
#include "sim/simSet.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fixture for the configuration tests. The default datablock is static state shared by all tests,
// so it is cleared before and after each one; a leftover default would change which values are
// applied and which fields are written.
class Configuration : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      h2dSceneObjectDatablock::setDefault(nullptr);
      graph = objects.add(new h2dSceneGraph);
   }
   // TearDown runs before the fixture's members are destroyed, so the default is let go while the
   // datablocks held by objects still exist.
   void TearDown() override { h2dSceneObjectDatablock::setDefault(nullptr); }

   h2dSceneObject* addObject()
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject);
      graph->addToScene(object, true);
      return object;
   }

   // With a null layer the Layer field is not set at all, so the datablock differs from the
   // defaults only in what the test sets afterwards.
   h2dSceneObjectDatablock* addDatablock(const char* name, const char* layer = nullptr)
   {
      h2dSceneObjectDatablock* datablock = objects.add(new h2dSceneObjectDatablock, name);
      if (layer)
         datablock->setDataField(StringTable::insert("Layer"), nullptr, layer);
      return datablock;
   }

   // The value is returned as a std::string so that the tests compare text and not pointers.
   static std::string field(SimObject* object, const char* name)
   {
      return object->getDataField(StringTable::insert(name), nullptr);
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};
} // namespace

TEST_F(Configuration, TheDatablockStartsWithTheDefaults)
{
   h2dSceneObjectDatablock* datablock = addDatablock("defaultsBlock");
   struct Case
   {
      const char* name;
      const char* value;
   };
   const Case cases[] = {
      {"SuperClass", ""},
      {"UseMouseEvents", "0"},
      {"Enabled", "1"},
      {"Visible", "1"},
      {"Size", "10.000 10.000"},
      {"WorldLimitMode", "OFF"},
      {"CollisionPhysicsSend", "1"},
      {"CollisionGroups", "-1"},
      {"CollisionLayers", "-1"},
      {"CollisionMaxIterations", "3"},
      {"CollisionDetectionMode", "POLYGON"},
      {"CollisionResponseMode", "CLAMP"},
      {"CollisionPolyList", "-1.000 -1.000 1.000 -1.000 1.000 1.000 -1.000 1.000"},
      {"SrcBlendFactor", "SRC_ALPHA"},
      {"DstBlendFactor", "ONE_MINUS_SRC_ALPHA"},
      {"BlendColor", "1 1 1 1"},
      {"Inertia", "16.6"},
      {"Density", "0.01"},
      {"Friction", "0.3"},
      {"MaxLinearVelocity", "10000"},
      {"LinkPoints", ""},
      {"MountInheritAttributes", "1"},
   };
   // The values are compared as script text, so the number format counts as well: sizes show three
   // decimals, while a plain number such as 16.6 does not. The group and layer masks read -1,
   // which is all 32 bits set, so by default nothing is masked out.
   for (const Case& c : cases)
      EXPECT_EQ(field(datablock, c.name), c.value) << c.name;
}

TEST_F(Configuration, ValuesApplyOnlyWhereTheyDifferFromTheDefaultDatablock)
{
   addDatablock("layerFive", "5");
   h2dSceneObject* object = addObject();
   // The object starts on layer 2, so a 5 afterwards can only have come from the datablock.
   object->setLayer(2);
   ObjectModel::call(object, "setConfigDatablock", "layerFive");
   EXPECT_EQ(object->getLayer(), 5u);
   EXPECT_STREQ(ObjectModel::call(object, "getConfigDatablock"), "layerFive");

   // With a default datablock of the same layer the value is not applied.
   addDatablock("defaultLayerFive", "5");
   // A null object makes this a call of a global function. The default now has layer 5 as well, so
   // layerFive no longer differs from it and the other object stays on layer 2, though the
   // datablock is still recorded as its configuration.
   ObjectModel::call(nullptr, "setDefaultSceneObjectDatablock", "defaultLayerFive");
   h2dSceneObject* other = addObject();
   other->setLayer(2);
   ObjectModel::call(other, "setConfigDatablock", "layerFive");
   EXPECT_EQ(other->getLayer(), 2u);
   EXPECT_STREQ(ObjectModel::call(other, "getConfigDatablock"), "layerFive");

   // A name that finds no datablock leaves the default as it was.
   ObjectModel::call(nullptr, "setDefaultSceneObjectDatablock", "noSuchBlock");
   EXPECT_EQ(h2dSceneObjectDatablock::getDefault(), Sim::findObject("defaultLayerFive"));
}

TEST_F(Configuration, APositionIsPlacedWithItsBoundsAtOnce)
{
   h2dSceneObjectDatablock* datablock = addDatablock("placedBlock");
   datablock->setDataField(StringTable::insert("Position"), nullptr, "10 20");
   h2dSceneObject* object = addObject();
   // No tick runs between this call and the checks, so applying the position has to refresh the
   // world bounds by itself.
   object->setConfigDatablock("placedBlock");
   EXPECT_FLOAT_EQ(object->getPhysics().getPosition().x, 10.0f);
   EXPECT_FLOAT_EQ(object->getPhysics().getPosition().y, 20.0f);
   // The default size 10 centred on the position.
   const F32* bounds = object->getWorldBounds();
   EXPECT_FLOAT_EQ(bounds[0], 5.0f);
   EXPECT_FLOAT_EQ(bounds[1], 15.0f);
}

TEST_F(Configuration, DynamicFieldsAreCopiedAndUsersKept)
{
   h2dSceneObjectDatablock* datablock = addDatablock("dynamicBlock");
   // The datablock declares no such field, so the value is stored as a dynamic one, and applying
   // the datablock must carry it over to the object.
   datablock->setDataField(StringTable::insert("health"), nullptr, "42");
   h2dSceneObject* object = addObject();
   object->setConfigDatablock("dynamicBlock");
   EXPECT_EQ(field(object, "health"), "42");
   // The set of users is fetched as a pointer and used on the next line, so a null must end the
   // test here.
   ASSERT_NE(datablock->getUsers(), nullptr);
   EXPECT_TRUE(datablock->getUsers()->isMember(object));

   h2dSceneObject* copy = addObject();
   // Copying must do more than take over the pointer: the copy has to join the datablock's users
   // too.
   object->copyConfigDatablockTo(*copy);
   EXPECT_EQ(copy->getConfigDatablock(), datablock);
   EXPECT_TRUE(datablock->getUsers()->isMember(copy));
}

TEST_F(Configuration, NoneOrNoArgumentClearsTheConfiguration)
{
   h2dSceneObjectDatablock* datablock = addDatablock("clearedBlock", "4");
   // The name "NONE" is tried in both cases, and the null in the third row stands for a call with
   // no argument.
   const char* clears[][2] = {{"setConfigDatablock", "NONE"}, {"setConfigDatablock", "none"}, {"setConfigDatablock", nullptr}};
   for (const auto& clear : clears)
   {
      // Each round uses a fresh object and configures it first, so every form of clearing has
      // something to clear.
      h2dSceneObject* object = addObject();
      object->setConfigDatablock("clearedBlock");
      ASSERT_EQ(object->getConfigDatablock(), datablock);
      if (clear[1])
         ObjectModel::call(object, clear[0], clear[1]);
      else
         ObjectModel::call(object, clear[0]);
      EXPECT_EQ(object->getConfigDatablock(), nullptr);
      EXPECT_STREQ(ObjectModel::call(object, "getConfigDatablock"), "");
      // The object must also leave the set of users, or the datablock would go on listing an
      // object it no longer configures.
      EXPECT_FALSE(datablock->getUsers()->isMember(object));
   }
}

TEST_F(Configuration, ADeletedDatablockLeavesNoConfiguration)
{
   h2dSceneObjectDatablock* datablock = addDatablock("shortLivedBlock", "3");
   h2dSceneObject* object = addObject();
   object->setConfigDatablock("shortLivedBlock");
   // The datablock goes away while the object still uses it. The object must then report no
   // configuration instead of keeping a pointer to a deleted datablock.
   datablock->deleteObject();
   EXPECT_EQ(object->getConfigDatablock(), nullptr);
   EXPECT_STREQ(ObjectModel::call(object, "getConfigDatablock"), "");
}

TEST_F(Configuration, FieldsEqualToTheConfigurationAreNotWritten)
{
   h2dSceneObjectDatablock* datablock = addDatablock("frictionBlock");
   datablock->setDataField(StringTable::insert("Friction"), nullptr, "0.5");
   h2dSceneObject* object = addObject();
   object->setConfigDatablock("frictionBlock");
   EXPECT_FLOAT_EQ(object->getPhysics().getFriction(), 0.5f);
   // writeField tells whether a value belongs in the script. 0.5 equals the datablock's friction
   // and is left out, while 0.7 differs and is written.
   EXPECT_FALSE(object->writeField(StringTable::insert("Friction"), "0.5"));
   EXPECT_TRUE(object->writeField(StringTable::insert("Friction"), "0.7"));

   // Without a configuration the default datablock is the reference.
   h2dSceneObject* plain = addObject();
   // There is neither a configuration nor a default datablock here, so nothing can make the value
   // redundant and even the usual 0.3 is written.
   EXPECT_TRUE(plain->writeField(StringTable::insert("Friction"), "0.3"));
   addDatablock("referenceBlock");
   h2dSceneObjectDatablock::setDefault(static_cast<h2dSceneObjectDatablock*>(Sim::findObject("referenceBlock")));
   // The new default datablock has the standard friction of 0.3, so the same value now counts as
   // redundant.
   EXPECT_FALSE(plain->writeField(StringTable::insert("Friction"), "0.3"));

   // The written script of the configured object leaves the friction out, and keeps a layer
   // that differs from the datablock's.
   h2dSceneObjectDatablock::setDefault(nullptr);
   object->setLayer(7);
   std::string text(4096, '\0');
   // The stream writes straight into the string's memory, so the string must keep its size and
   // stay alive until writing is done.
   MemStream stream(U32(text.size()), text.data());
   object->writeFields(stream, 0);
   // Cuts the buffer down to the part written, so the searches and failure messages do not see the
   // zero bytes after it.
   text.resize(stream.getPosition());
   EXPECT_EQ(text.find("Friction"), std::string::npos) << text;
   EXPECT_NE(text.find("Layer = \"7\""), std::string::npos) << text;
}

TEST_F(Configuration, ADatablockChoosingAnotherConfigurationIsRefusedWhileApplied)
{
   h2dSceneObjectDatablock* loop = addDatablock("loopBlock", "6");
   // The datablock names itself in its config field. Applying it sets that field on the object,
   // which would start the same application again from within, so the object has to refuse the
   // change.
   loop->setDataField(StringTable::insert("config"), nullptr, "loopBlock");
   addDatablock("otherBlock", "8");
   h2dSceneObject* object = addObject();
   startConsoleCapture();
   object->setConfigDatablock("loopBlock");
   EXPECT_NE(takeConsoleCapture().find("Cannot change the configuration of '" + std::string(object->getIdString()) +
                                       "' while it is applied!"),
             std::string::npos);
   // Only the nested change is refused; the rest of the datablock, here layer 6, is still applied.
   EXPECT_EQ(object->getLayer(), 6u);
   EXPECT_EQ(object->getConfigDatablock(), loop);
   // Outside the application the field chooses a configuration as usual.
   object->setDataField(StringTable::insert("config"), nullptr, "otherBlock");
   EXPECT_EQ(object->getLayer(), 8u);
   EXPECT_STREQ(ObjectModel::call(object, "getConfigDatablock"), "otherBlock");
}

TEST_F(Configuration, MassAndInertiaAreNotWrittenWhileWorkedOutAutomatically)
{
   h2dSceneObject* object = addObject();
   object->getPhysics().setAutoMassInertia(true);
   // With automatic mass and inertia both fields are held back whatever their value. Once it is
   // switched off, the usual comparison applies, and with no datablock to compare against both are
   // written.
   EXPECT_FALSE(object->writeField(StringTable::insert("Mass"), "2"));
   EXPECT_FALSE(object->writeField(StringTable::insert("Inertia"), "3"));
   object->getPhysics().setAutoMassInertia(false);
   EXPECT_TRUE(object->writeField(StringTable::insert("Mass"), "2"));
   EXPECT_TRUE(object->writeField(StringTable::insert("Inertia"), "3"));
}
