// Every script method of the scene object called at its smallest and largest argument counts
// and one past each end: one table of method, bounds, result kind and sample arguments, walked
// by one test. Calls inside the bounds run and answer in their result kind; calls outside are
// refused by the console with the method's usage, which begins with its signature.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/consoleNamespace.h"
#include "platform/platformString.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The console hands back text whatever the method computes, so the kind says which form that text
// must have. expectResultKind turns each kind into a check of form, not of value.
enum class Result
{
   Void,
   // Text has no fixed form, so an answer of this kind is accepted as it comes, even an empty one.
   Text,
   Integer,
   Float,
   Flag,
};

// Methods of the object callbacks, mouse, attached controls, blending and debug drawing come
// with their own change; until then they may be absent, and are checked once they are there.
enum class Arrival
{
   // A method marked this way must be registered, and its absence fails the test.
   Here,
   // Absence is tolerated and listed at the end of the run. Once such a method is registered it
   // gets the same checks as the others, without a change to its row.
   Drawing,
};

// One row of the table. The bounds count arguments as the console does, with the method name and
// the object as the first two, so a bound of 2 means no script arguments. setPosition with 3 and 4
// therefore takes one or two values.
struct MethodCase
{
   const char* name;
   // Compared for equality with the registered entry, so a row must be changed together with the
   // method's registration.
   S32 minArgs;
   S32 maxArgs; // 0: no limit
   Result result;
   // Sample arguments separated by '|', used from the first on; missing ones are "1", and
   // "$tmp" is a file in the test's temporary folder.
   const char* arguments;
   // Matters only when the lookup finds no entry for the name.
   Arrival arrival;
};

// The samples need not make a call succeed; the answer just has to have the right form. Most rows
// leave them empty and so pass "1" throughout, for instance 65 times for setCollisionPolyCustom at
// its maximum of 67. setPosition sends "10" at its minimum and "10", "20" at its maximum.
// sceneSchedule has no maximum, so it is called with "100" and "echo" and never with more. The
// test also checks the number of rows, so adding or removing one means changing that number too.
const MethodCase methodCases[] = {
{"addToScene", 3, 3, Result::Void, "", Arrival::Here},
   {"removeFromScene", 2, 2, Result::Void, "", Arrival::Here},
   {"getSceneGraph", 2, 2, Result::Integer, "", Arrival::Here},
   {"setEnabled", 3, 3, Result::Void, "", Arrival::Here},
   {"setVisible", 3, 3, Result::Void, "", Arrival::Here},
   {"getVisible", 2, 2, Result::Flag, "", Arrival::Here},
   {"setPaused", 3, 3, Result::Void, "", Arrival::Here},
   {"getPaused", 2, 2, Result::Flag, "", Arrival::Here},
   {"getIsChild", 2, 2, Result::Flag, "", Arrival::Here},
   {"setLayer", 3, 3, Result::Void, "", Arrival::Here},
   {"getLayer", 2, 2, Result::Integer, "", Arrival::Here},
   {"setGraphGroup", 3, 3, Result::Void, "", Arrival::Here},
   {"getGraphGroup", 2, 2, Result::Integer, "", Arrival::Here},
   {"setLifetime", 3, 3, Result::Void, "", Arrival::Here},
   {"getLifetime", 2, 2, Result::Float, "", Arrival::Here},
   {"safeDelete", 2, 2, Result::Void, "", Arrival::Here},
   {"getAttachedToPath", 2, 2, Result::Integer, "", Arrival::Here},
   {"behavior", 3, 3, Result::Integer, "", Arrival::Here},
   {"setArea", 3, 6, Result::Void, "", Arrival::Here},
   {"getArea", 2, 2, Result::Text, "", Arrival::Here},
   {"getAreaMin", 2, 2, Result::Text, "", Arrival::Here},
   {"getAreaMax", 2, 2, Result::Text, "", Arrival::Here},
   {"setPosition", 3, 4, Result::Void, "10|20", Arrival::Here},
   {"getPosition", 2, 2, Result::Text, "", Arrival::Here},
   {"getRenderPosition", 2, 2, Result::Text, "", Arrival::Here},
   {"setPositionX", 3, 3, Result::Void, "", Arrival::Here},
   {"setPositionY", 3, 3, Result::Void, "", Arrival::Here},
   {"getPositionX", 2, 2, Result::Float, "", Arrival::Here},
   {"getPositionY", 2, 2, Result::Float, "", Arrival::Here},
   {"setRotation", 3, 3, Result::Void, "", Arrival::Here},
   {"getRotation", 2, 2, Result::Float, "", Arrival::Here},
   {"getRenderRotation", 2, 2, Result::Float, "", Arrival::Here},
   {"setMountRotation", 3, 3, Result::Void, "", Arrival::Here},
   {"getMountRotation", 2, 2, Result::Float, "", Arrival::Here},
   {"setFlipX", 3, 3, Result::Void, "", Arrival::Here},
   {"setFlipY", 3, 3, Result::Void, "", Arrival::Here},
   {"getFlipX", 2, 2, Result::Flag, "", Arrival::Here},
   {"getFlipY", 2, 2, Result::Flag, "", Arrival::Here},
   {"setFlip", 4, 4, Result::Void, "", Arrival::Here},
   {"getFlip", 2, 2, Result::Text, "", Arrival::Here},
   {"setSortPoint", 3, 4, Result::Void, "", Arrival::Here},
   {"setSortPointX", 3, 3, Result::Void, "", Arrival::Here},
   {"setSortPointY", 3, 3, Result::Void, "", Arrival::Here},
   {"getSortPoint", 2, 2, Result::Text, "", Arrival::Here},
   {"getSortPointX", 2, 2, Result::Float, "", Arrival::Here},
   {"getSortPointY", 2, 2, Result::Float, "", Arrival::Here},
   {"setSize", 3, 4, Result::Void, "", Arrival::Here},
   {"getSize", 2, 2, Result::Text, "", Arrival::Here},
   {"setSizeX", 3, 3, Result::Void, "", Arrival::Here},
   {"setSizeY", 3, 3, Result::Void, "", Arrival::Here},
   {"getSizeX", 2, 2, Result::Float, "", Arrival::Here},
   {"getSizeY", 2, 2, Result::Float, "", Arrival::Here},
   {"setWidth", 3, 3, Result::Void, "", Arrival::Here},
   {"setHeight", 3, 3, Result::Void, "", Arrival::Here},
   {"getWidth", 2, 2, Result::Float, "", Arrival::Here},
   {"getHeight", 2, 2, Result::Float, "", Arrival::Here},
   {"setAutoRotation", 3, 3, Result::Void, "", Arrival::Here},
   {"getAutoRotation", 2, 2, Result::Float, "", Arrival::Here},
   {"setAutoMountRotation", 3, 3, Result::Void, "", Arrival::Here},
   {"getAutoMountRotation", 2, 2, Result::Float, "", Arrival::Here},
   {"setForwardMovementOnly", 3, 3, Result::Void, "", Arrival::Here},
   {"getForwardMovementOnly", 2, 2, Result::Flag, "", Arrival::Here},
   {"setForwardSpeed", 3, 3, Result::Void, "", Arrival::Here},
   {"setPositionTarget", 3, 8, Result::Void, "", Arrival::Here},
   {"setPositionTargetOff", 2, 2, Result::Void, "", Arrival::Here},
   {"setRotationTarget", 3, 7, Result::Void, "", Arrival::Here},
   {"setRotationTargetOff", 2, 2, Result::Void, "", Arrival::Here},
   {"moveTo", 4, 9, Result::Void, "", Arrival::Here},
   {"rotateTo", 4, 8, Result::Void, "", Arrival::Here},
   {"setWorldLimit", 3, 8, Result::Void, "", Arrival::Here},
   {"getWorldLimit", 2, 2, Result::Text, "", Arrival::Here},
   {"setDefaultWorldLimit", 2, 2, Result::Void, "", Arrival::Here},
   {"getLocalPoint", 3, 4, Result::Text, "", Arrival::Here},
   {"getWorldPoint", 3, 4, Result::Text, "", Arrival::Here},
   {"getIsPointInObject", 3, 4, Result::Flag, "", Arrival::Here},
   {"cloneWithBehaviors", 2, 3, Result::Integer, "", Arrival::Here},
   {"clone", 2, 3, Result::Integer, "", Arrival::Here},
   {"copy", 3, 4, Result::Flag, "", Arrival::Here},
   {"loadCopy", 3, 3, Result::Flag, "$tmp", Arrival::Here},
   {"saveCopy", 3, 3, Result::Flag, "$tmp", Arrival::Here},
   {"mount", 3, 10, Result::Integer, "", Arrival::Here},
   {"mountToLinkpoint", 3, 10, Result::Integer, "", Arrival::Here},
   {"getMountForce", 2, 2, Result::Float, "", Arrival::Here},
   {"setMountForce", 3, 3, Result::Void, "", Arrival::Here},
   {"getMountTrackRotation", 2, 2, Result::Flag, "", Arrival::Here},
   {"setMountTrackRotation", 3, 3, Result::Void, "", Arrival::Here},
   {"getMountOwned", 2, 2, Result::Flag, "", Arrival::Here},
   {"setMountOwned", 3, 3, Result::Void, "", Arrival::Here},
   {"getMountInheritAttributes", 2, 2, Result::Flag, "", Arrival::Here},
   {"setMountInheritAttributes", 3, 3, Result::Void, "", Arrival::Here},
   {"dismount", 2, 2, Result::Void, "", Arrival::Here},
   {"getIsMounted", 2, 2, Result::Flag, "", Arrival::Here},
   {"getMountedParent", 2, 2, Result::Integer, "", Arrival::Here},
   {"addLinkPoint", 2, 4, Result::Integer, "", Arrival::Here},
   {"removeLinkPoint", 3, 3, Result::Void, "", Arrival::Here},
   {"removeAllLinkPoints", 2, 2, Result::Void, "", Arrival::Here},
   {"setLinkPoint", 4, 5, Result::Void, "", Arrival::Here},
   {"getLinkPoint", 3, 3, Result::Text, "", Arrival::Here},
   {"getLinkCount", 2, 2, Result::Integer, "", Arrival::Here},
   {"getAllLinkpointIDs", 2, 2, Result::Text, "", Arrival::Here},
   {"getAllMountedChildren", 2, 2, Result::Text, "", Arrival::Here},
   {"getChildrenOfLinkpoint", 3, 3, Result::Text, "", Arrival::Here},
   {"setCollisionActive", 4, 4, Result::Void, "", Arrival::Here},
   {"setCollisionActiveSend", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionActiveSend", 2, 2, Result::Flag, "", Arrival::Here},
   {"setCollisionActiveReceive", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionActiveReceive", 2, 2, Result::Flag, "", Arrival::Here},
   {"setCollisionPhysicsSend", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionPhysicsSend", 2, 2, Result::Flag, "", Arrival::Here},
   {"setCollisionPhysicsReceive", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionPhysicsReceive", 2, 2, Result::Flag, "", Arrival::Here},
   {"getCollisionActive", 2, 2, Result::Text, "", Arrival::Here},
   {"setCollisionPhysics", 4, 4, Result::Void, "", Arrival::Here},
   {"getCollisionPhysics", 2, 2, Result::Text, "", Arrival::Here},
   {"setCollisionMasks", 3, 4, Result::Void, "", Arrival::Here},
   {"getCollisionMasks", 2, 2, Result::Text, "", Arrival::Here},
   {"setCollisionAgainst", 3, 4, Result::Void, "", Arrival::Here},
   {"setCollisionGroups", 3, 34, Result::Void, "", Arrival::Here},
   {"setCollisionLayers", 3, 34, Result::Void, "", Arrival::Here},
   {"getCollisionLayers", 2, 2, Result::Text, "", Arrival::Here},
   {"getCollisionGroups", 2, 2, Result::Text, "", Arrival::Here},
   {"setCollisionCircleSuperscribed", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionCircleSuperscribed", 2, 2, Result::Flag, "", Arrival::Here},
   {"setCollisionDetection", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionDetection", 2, 2, Result::Text, "", Arrival::Here},
   {"setCollisionResponse", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionResponse", 2, 2, Result::Text, "", Arrival::Here},
   {"setCollisionMaxIterations", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionMaxIterations", 2, 2, Result::Integer, "", Arrival::Here},
   {"setCollisionCallback", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionCallback", 2, 2, Result::Flag, "", Arrival::Here},
   {"setCollisionSuppress", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionSuppress", 2, 2, Result::Flag, "", Arrival::Here},
   {"setCollisionPolyScale", 3, 4, Result::Void, "", Arrival::Here},
   {"getCollisionPolyScale", 2, 2, Result::Text, "", Arrival::Here},
   {"setCollisionCircleScale", 3, 3, Result::Void, "", Arrival::Here},
   {"getCollisionCircleScale", 2, 2, Result::Float, "", Arrival::Here},
   {"setCollisionPolyPrimitive", 3, 3, Result::Void, "", Arrival::Here},
   {"setCollisionPolyCustom", 4, 67, Result::Void, "", Arrival::Here},
   {"getCollisionPolyCount", 2, 2, Result::Integer, "", Arrival::Here},
   {"getCollisionPoly", 2, 2, Result::Text, "", Arrival::Here},
   {"castCollision", 3, 3, Result::Text, "", Arrival::Here},
   {"castCollisionList", 3, 3, Result::Text, "", Arrival::Here},
   {"setCollisionMaterial", 3, 3, Result::Void, "", Arrival::Here},
   {"setImpulseForce", 3, 5, Result::Void, "", Arrival::Here},
   {"setImpulseForcePolar", 4, 5, Result::Void, "", Arrival::Here},
   {"setConstantForceX", 3, 3, Result::Void, "", Arrival::Here},
   {"setConstantForceY", 3, 3, Result::Void, "", Arrival::Here},
   {"setGraviticConstantForce", 3, 3, Result::Void, "", Arrival::Here},
   {"getConstantForceX", 2, 2, Result::Float, "", Arrival::Here},
   {"getConstantForceY", 2, 2, Result::Float, "", Arrival::Here},
   {"getGraviticConstantForce", 2, 2, Result::Flag, "", Arrival::Here},
   {"setConstantForce", 3, 5, Result::Void, "", Arrival::Here},
   {"setConstantForcePolar", 4, 5, Result::Void, "", Arrival::Here},
   {"stopConstantForce", 2, 2, Result::Void, "", Arrival::Here},
   {"getConstantForce", 2, 2, Result::Text, "", Arrival::Here},
   {"setForceScale", 3, 3, Result::Void, "", Arrival::Here},
   {"getForceScale", 2, 2, Result::Float, "", Arrival::Here},
   {"setAtRest", 2, 2, Result::Void, "", Arrival::Here},
   {"getAtRest", 2, 2, Result::Flag, "", Arrival::Here},
   {"setFriction", 3, 3, Result::Void, "", Arrival::Here},
   {"setRestitution", 3, 3, Result::Void, "", Arrival::Here},
   {"setDensity", 3, 3, Result::Void, "", Arrival::Here},
   {"setAutoMassInertia", 3, 3, Result::Void, "", Arrival::Here},
   {"setMass", 3, 3, Result::Void, "", Arrival::Here},
   {"setInertialMoment", 3, 3, Result::Void, "", Arrival::Here},
   {"setDamping", 3, 3, Result::Void, "", Arrival::Here},
   {"setImmovable", 2, 3, Result::Void, "", Arrival::Here},
   {"getImmovable", 2, 2, Result::Flag, "", Arrival::Here},
   {"getFriction", 2, 2, Result::Float, "", Arrival::Here},
   {"getRestitution", 2, 2, Result::Float, "", Arrival::Here},
   {"getDensity", 2, 2, Result::Float, "", Arrival::Here},
   {"getAutoMassInertia", 2, 2, Result::Flag, "", Arrival::Here},
   {"getMass", 2, 2, Result::Float, "", Arrival::Here},
   {"getInertialMoment", 2, 2, Result::Float, "", Arrival::Here},
   {"getDamping", 2, 2, Result::Float, "", Arrival::Here},
   {"setLinearVelocity", 3, 4, Result::Void, "", Arrival::Here},
   {"setLinearVelocityPolar", 4, 4, Result::Void, "", Arrival::Here},
   {"getLinearVelocityPolar", 2, 2, Result::Text, "", Arrival::Here},
   {"getLinearVelocity", 2, 2, Result::Text, "", Arrival::Here},
   {"getLinearVelocityX", 2, 2, Result::Float, "", Arrival::Here},
   {"getLinearVelocityY", 2, 2, Result::Float, "", Arrival::Here},
   {"setLinearVelocityX", 3, 3, Result::Void, "", Arrival::Here},
   {"setLinearVelocityY", 3, 3, Result::Void, "", Arrival::Here},
   {"setAngularVelocity", 3, 3, Result::Void, "", Arrival::Here},
   {"getAngularVelocity", 2, 2, Result::Float, "", Arrival::Here},
   {"setMinLinearVelocity", 3, 3, Result::Void, "", Arrival::Here},
   {"getMinLinearVelocity", 2, 2, Result::Float, "", Arrival::Here},
   {"setMinAngularVelocity", 3, 3, Result::Void, "", Arrival::Here},
   {"getMinAngularVelocity", 2, 2, Result::Float, "", Arrival::Here},
   {"setMaxLinearVelocity", 3, 3, Result::Void, "", Arrival::Here},
   {"getMaxLinearVelocity", 2, 2, Result::Float, "", Arrival::Here},
   {"setMaxAngularVelocity", 3, 3, Result::Void, "", Arrival::Here},
   {"getMaxAngularVelocity", 2, 2, Result::Float, "", Arrival::Here},
   {"setPhysicsSuppress", 3, 3, Result::Void, "", Arrival::Here},
   {"getPhysicsSuppress", 2, 2, Result::Flag, "", Arrival::Here},
   {"setTimerOn", 3, 3, Result::Void, "", Arrival::Drawing},
   {"setTimerOff", 2, 2, Result::Void, "", Arrival::Drawing},
   {"enableUpdateCallback", 2, 2, Result::Void, "", Arrival::Here},
   {"disableUpdateCallback", 2, 2, Result::Void, "", Arrival::Here},
   {"sceneSchedule", 4, 0, Result::Integer, "100|echo", Arrival::Here},
   {"setUseMouseEvents", 3, 3, Result::Void, "", Arrival::Drawing},
   {"getUseMouseEvents", 2, 2, Result::Flag, "", Arrival::Drawing},
   {"setMouseLocked", 3, 3, Result::Void, "", Arrival::Drawing},
   {"getMouseLocked", 2, 2, Result::Flag, "", Arrival::Drawing},
   {"attachGui", 4, 5, Result::Void, "", Arrival::Drawing},
   {"detachGui", 2, 2, Result::Void, "", Arrival::Drawing},
   {"setBlendingStatus", 3, 3, Result::Void, "", Arrival::Drawing},
   {"setSrcBlendFactor", 3, 3, Result::Void, "", Arrival::Drawing},
   {"setDstBlendFactor", 3, 3, Result::Void, "", Arrival::Drawing},
   {"getBlendingStatus", 2, 2, Result::Flag, "", Arrival::Drawing},
   {"getSrcBlendFactor", 2, 2, Result::Text, "", Arrival::Drawing},
   {"getDstBlendFactor", 2, 2, Result::Text, "", Arrival::Drawing},
   {"setBlending", 3, 5, Result::Void, "", Arrival::Drawing},
   {"getBlending", 2, 2, Result::Text, "", Arrival::Drawing},
   {"setBlendColour", 3, 6, Result::Void, "", Arrival::Drawing},
   {"setBlendColor", 3, 6, Result::Void, "", Arrival::Drawing},
   {"setBlendAlpha", 3, 3, Result::Void, "", Arrival::Drawing},
   {"getBlendColour", 2, 2, Result::Text, "", Arrival::Drawing},
   {"getBlendColor", 2, 2, Result::Text, "", Arrival::Drawing},
   {"getBlendAlpha", 2, 2, Result::Float, "", Arrival::Drawing},
   {"setDebugOn", 3, 10, Result::Void, "", Arrival::Drawing},
   {"setDebugOff", 3, 10, Result::Void, "", Arrival::Drawing},
   {"getConfigDatablock", 2, 2, Result::Text, "", Arrival::Here},
   {"setConfigDatablock", 2, 3, Result::Void, "", Arrival::Here},
};

// True when strtol can consume the whole text: "-1" passes, while "12.5" stops at the point and
// fails. Size is not checked, since strtol clamps a number that is too large but still reads all
// its digits.
bool isInteger(const std::string& text)
{
   // Without this an empty answer would pass, because strtol would leave the end pointer on the
   // terminator straight away.
   if (text.empty())
      return false;
   char* end = nullptr;
   std::strtol(text.c_str(), &end, 10);
   return *end == 0;
}

// The same whole-text test with strtod, which also takes plain integers and exponents, so "5" and
// "1e-05" are both valid Float answers. It accepts "inf" and "nan" as well, so this judges the
// form and not whether the value is finite.
bool isNumber(const std::string& text)
{
   // Empty text must be refused by hand here too, for the same reason as in isInteger.
   if (text.empty())
      return false;
   char* end = nullptr;
   std::strtod(text.c_str(), &end);
   return *end == 0;
}

// The answer a call inside the bounds must have.
void expectResultKind(Result kind, const std::string& answer, const std::string& what)
{
   // The failures are non-fatal, so one wrong answer does not stop the walk through the table. The
   // text in what tells the minimum call from the maximum call.
   switch (kind)
   {
   // A method without a result must leave the answer empty. A refused call is empty as well, so
   // this case alone cannot show that the method ran.
   case Result::Void:
      EXPECT_EQ(answer, "") << what;
      break;
   case Result::Integer:
      EXPECT_TRUE(isInteger(answer)) << what << " answered '" << answer << "'";
      break;
   case Result::Float:
      EXPECT_TRUE(isNumber(answer)) << what << " answered '" << answer << "'";
      break;
   // Stricter than Integer: a flag method that answered "2" or "true" would fail.
   case Result::Flag:
      EXPECT_TRUE(answer == "0" || answer == "1") << what << " answered '" << answer << "'";
      break;
   case Result::Text:
      break;
   }
}

// Builds exactly count script arguments for a row. Samples beyond count are dropped and gaps are
// filled with "1", so the same row serves the calls inside and outside the bounds.
std::vector<std::string> sampleArguments(const MethodCase& method, S32 count)
{
   std::vector<std::string> given;
   std::string rest = method.arguments;
   // Takes one piece off the front per pass. "100|echo" gives "100" and leaves "echo"; the next
   // pass finds no bar, takes the whole rest and ends the loop. An empty string yields no pieces.
   while (!rest.empty())
   {
      const size_t bar = rest.find('|');
      given.push_back(rest.substr(0, bar));
      // The test for npos is needed to end the loop: npos + 1 wraps to 0, so substr would return
      // the same text again and again.
      rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
   }
   std::vector<std::string> arguments;
   // A count of 0 is normal: it arises for methods called with just their name and object, and
   // gives an empty list.
   for (S32 i = 0; i < count; i++)
   {
      std::string value = i < S32(given.size()) ? given[i] : "1";
      // The placeholder is replaced after the split, so a folder name containing '|' stays whole.
      // loadCopy and saveCopy share this one file name.
      if (value == "$tmp")
         value = testing::TempDir() + "sceneObjectMethodCopy.bin";
      arguments.push_back(value);
   }
   return arguments;
}

// Fixture that keeps one graph for the whole walk, while callWithCount makes a new object for each
// call.
class SceneObjectMethods : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The object model is started before the first scene object is created and added.
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
   }

   // Calls the method on a fresh object with argc counted as the console counts it (name and
   // object included); answers the result and fills the console's output.
   std::string callWithCount(const MethodCase& method, S32 argc, std::string& console)
   {
      // Some methods delete the object, take it out of the scene or change its state. A new one
      // per call keeps that from reaching the next call, including the maximum call of the same
      // method.
      h2dSceneObject* object = objects.add(new h2dSceneObject);
      graph->addToScene(object, true);
      // Two of the argc slots are the method name and the object, so an argc of 5 asks for three
      // values. The caller never goes below 2, which keeps this from turning negative.
      const std::vector<std::string> values = sampleArguments(method, argc - 2);
      // Slot 0 is the method name and slot 1 is the object's place. It stays empty here because
      // the object is passed to execute directly.
      std::vector<const char*> argv = {method.name, ""};
      // The pointers refer to the strings inside values, so the loop must take them by reference
      // and values must live until execute returns. A copy in the loop would leave dangling
      // pointers.
      for (const std::string& value : values)
         argv.push_back(value.c_str());
      // Capture encloses just the call, so messages from creating the object or adding it to the
      // graph cannot be taken for the method's own.
      startConsoleCapture();
      const std::string answer = Con::execute(object, argc, argv.data());
      console = takeConsoleCapture();
      // Copies made by the call are not the test's to keep.
      const std::string name = method.name;
      // The copy is known only through the answer, so it is looked up by that text. The comparison
      // with object keeps the tested object, which objects already holds, from being deleted here.
      if (name == "clone" || name == "cloneWithBehaviors")
         if (SimObject* twin = Sim::findObject(answer.c_str()); twin && twin != object)
            twin->deleteObject();
      return answer;
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};
} // namespace

// For each row this compares the registered entry with the table, calls the method at its minimum
// and maximum, then calls it just outside them and expects a refusal. The table states the
// interface independently, so a change in the registration alone shows up as a failure.
TEST_F(SceneObjectMethods, EveryMethodAtItsBoundsAndOneBeyond)
{
   Namespace* space = Namespace::find(StringTable::insert("h2dSceneObject"));
   std::vector<std::string> absent;
   for (const MethodCase& method : methodCases)
   {
      SCOPED_TRACE(method.name);
      // The lookup is by name in the class's namespace, and a null entry means that nothing is
      // registered under it.
      Namespace::Entry* entry = space->lookup(StringTable::insert(method.name));
      if (!entry)
      {
         // Non-fatal, so a missing method is reported and the remaining rows are still checked.
         EXPECT_EQ(method.arrival, Arrival::Drawing) << method.name << " is not registered";
         absent.push_back(method.name);
         // The checks below read through entry, so a row without one has to end here.
         continue;
      }
      EXPECT_EQ(entry->mMinArgs, method.minArgs);
      EXPECT_EQ(entry->mMaxArgs, method.maxArgs);
      // Fatal, unlike the checks around it: the next line reads the first character, and the
      // refusal check builds a string from this text.
      ASSERT_NE(entry->mUsage, nullptr);
      EXPECT_EQ(entry->mUsage[0], '(') << entry->mUsage;

      // Refilled by every call. For calls inside the bounds its content is not examined, so a
      // method may complain about a sample argument and still pass.
      std::string console;
      // When both bounds are equal, as for most getters, the minimum and maximum calls have the
      // same arguments but run on different objects.
      expectResultKind(method.result, callWithCount(method, method.minArgs, console),
                       std::string(method.name) + " at its minimum");
      // A maximum of 0 means no limit, so there is no largest call to make.
      if (method.maxArgs)
         expectResultKind(method.result, callWithCount(method, method.maxArgs, console),
                          std::string(method.name) + " at its maximum");

      // The console's refusal names class and method, so a message about some other call cannot
      // satisfy the search.
      const std::string refusal = std::string("h2dSceneObject::") + method.name + " - wrong number of arguments.";
      // Holds at most two counts. setPosition, with bounds 3 and 4, gives 2 and 5; a method with
      // bounds 2 and 2 gives only 3; sceneSchedule, with 4 and no limit, gives only 3.
      std::vector<S32> outside;
      // With a minimum of 2 there is nothing to try below, because a count of 1 would leave no
      // place for the object.
      if (method.minArgs > 2)
         outside.push_back(method.minArgs - 1);
      if (method.maxArgs)
         outside.push_back(method.maxArgs + 1);
      for (S32 count : outside)
      {
         // The empty answer is not proof enough, since a Void method that ran also answers with
         // nothing. The refusal and usage text in the console settle it.
         EXPECT_EQ(callWithCount(method, count, console), "") << count;
         EXPECT_NE(console.find(refusal), std::string::npos) << count << ": " << console;
         // The expected usage is taken from the entry itself, so rewording a method's help does
         // not break this test.
         EXPECT_NE(console.find(std::string("usage: ") + entry->mUsage), std::string::npos) << count;
      }
   }
   // Guards against rows being lost or added unnoticed, which the loop itself could not detect. It
   // counts rows and does not compare their names.
   EXPECT_EQ(sizeof(methodCases) / sizeof(methodCases[0]), 225u);
   // Printed even when the test passes, so that methods tolerated as absent stay visible in the
   // output.
   for (const std::string& name : absent)
      std::printf("not yet registered: h2dSceneObject::%s\n", name.c_str());

   // The one global function of the scene object's interface counts only its own name.
   Namespace::Entry* global = Namespace::global()->lookup(StringTable::insert("setDefaultSceneObjectDatablock"));
   // Fatal, because the two checks below read through the pointer.
   ASSERT_NE(global, nullptr);
   // With no object in the count, 2 means the function name and one argument, whereas for the
   // methods above 2 means no arguments at all.
   EXPECT_EQ(global->mMinArgs, 2);
   EXPECT_EQ(global->mMaxArgs, 2);
}
