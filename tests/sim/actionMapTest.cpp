// Tests of ActionMap: descriptor parsing and key names, modifier texts, dispatch of presses,
// releases and moves through the shared break table, bindings whose targets or maps go away
// while a key is held, the game's input road, and saved input-map files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "game/demoGame.h"
#include "game/gameStartup.h"
#include "sim/actionMap.h"
#include "sim/scriptObject.h"
#include "support/consoleCapture.h"
#include "support/simStart.h"
#include "support/tempFolder.h"

namespace
{
// Tests bind keys and axes on a registered map, feed it hand-built input events and compare
// $amCalls, to which the script functions append each value they receive, so one string shows
// which calls were made, in what order and with what values. A press that finds a binding is
// remembered in a break table shared by all maps, and the matching release is answered from there
// rather than from the map. The ActionMapNames tests need no map, as they use only static parsing
// and naming functions.
class ActionMaps : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // amRecord serves bindings without an object; AmTarget::hit serves bindings to an object and
      // marks its calls with "hit:".
      Con::evaluate("function amRecord(%v) { $amCalls = $amCalls @ %v @ \" \"; }"
                    "function AmTarget::hit(%this, %v) { $amCalls = $amCalls @ \"hit:\" @ %v @ \" \"; }",
                    false);
      Con::setVariable("$amCalls", "");
      mMap = new ActionMap;
      ASSERT_TRUE(mMap->registerObject("amTestMap"));
   }
   // Some tests leave keys pressed. The table is static, so without this their entries would still
   // be there when the next test sends a release.
   void TearDown() override { ActionMap::clearBreakTable(); }

   // Binds through the script method's own argument order: device, descriptor, [flags...],
   // function.
   template <typename... Args>
   bool bind(Args... args)
   {
      const char* argv[] = {args...};
      // The null object makes the binding call a plain script function instead of a method.
      return mMap->processBind(S32(sizeof...(args)), argv, nullptr);
   }

   // A negative value means "use the default", which is 0 for a release and 1 for the other
   // actions, so this helper cannot build an event with a negative value.
   static InputEvent keyEvent(U8 action, U16 code, U8 modifiers = 0, F32 value = -1.0f)
   {
      InputEvent event;
      event.deviceType = KeyboardDeviceType;
      event.objType = SI_KEY;
      event.objInst = code;
      event.action = action;
      event.modifier = modifiers;
      event.fValue = value >= 0 ? value : (action == SI_BREAK ? 0.0f : 1.0f);
      return event;
   }

   // For a move the axis goes in objType, where a key event has SI_KEY, and objInst is left alone.
   static InputEvent axisEvent(U16 deviceType, U16 axis, F32 value)
   {
      InputEvent event;
      event.deviceType = deviceType;
      event.objType = axis;
      event.action = SI_MOVE;
      event.fValue = value;
      return event;
   }

   static std::string calls() { return Con::getVariable("$amCalls"); }

   SimStarted mSim;
   ActionMap* mMap = nullptr;
};

struct DescriptorCase
{
   const char* text;
   // When false, the remaining fields are not compared.
   bool parses;
   U32 modifiers;
   U32 objectType;
   U32 objectCode;
};

std::string keyString(U32 code)
{
   char name[ActionMap::KeyNameSize];
   return ActionMap::getKeyString(code, name, sizeof(name)) ? name : "<none>";
}
} // namespace

TEST(ActionMapNames, DescriptorsParseIntoModifiersAndObjects)
{
   const std::string tooLong(300, 'x');
   // Each modifier sets the bits of both its sides: shift 0x03, ctrl 0x0C, alt 0x30, opt 0xC0, so
   // "ctrl-alt" is 0x0C | 0x30 = 0x3C. Here "cmd" gives the same bits as "alt". An unknown
   // modifier is skipped without failing the text, but an unknown or absent key fails it. Letters
   // run from 33 for "a" to 58 for "z", whatever their case.
   const DescriptorCase cases[] = {
      {"a", true, 0, SI_KEY, 33},
      {"shift a", true, 0x03, SI_KEY, 33},
      {"SHIFT A", true, 0x03, SI_KEY, 33},
      {"ctrl-alt f1", true, 0x3C, SI_KEY, 87},
      {"cmd x", true, 0x30, SI_KEY, 56},
      {"opt space", true, 0xC0, SI_KEY, 10},
      {"bogus-shift z", true, 0x03, SI_KEY, 58},
      {"7", true, 0, SI_KEY, 30},
      {",", true, 0, SI_KEY, 67},
      {"/", true, 0, SI_KEY, 69},
      {"comma", true, 0, SI_KEY, 67},
      {"doublequote", true, 0, SI_KEY, 66},
      {"grave", true, 0, SI_KEY, 59},
      {"enter", true, 0, SI_KEY, 3},
      {"button3", true, 0, SI_BUTTON, 259},
      {"xaxis", true, 0, ActionMap::AxisOrHatType, 523},
      {"rpov2", true, 0, ActionMap::AxisOrHatType, 535},
      {"anykey", true, 0, SI_KEY, 0xFFFE},
      {"nosuchkey", false, 0, 0, 0},
      {"super2", false, 0, 0, 0}, // no key of the US layout gives it
      {"", false, 0, 0, 0},
      {"shift ", false, 0, 0, 0},
      {"\x01", false, 0, 0, 0},
      {tooLong.c_str(), false, 0, 0, 0},
   };
   for (const DescriptorCase& row : cases)
   {
      ActionMap::EventDescriptor parsed;
      EXPECT_EQ(ActionMap::parseEventDescriptor(row.text, parsed), row.parses) << row.text;
      if (!row.parses)
         continue;
      EXPECT_EQ(parsed.modifiers, row.modifiers) << row.text;
      EXPECT_EQ(parsed.objectType, row.objectType) << row.text;
      EXPECT_EQ(parsed.objectCode, row.objectCode) << row.text;
   }
}

TEST(ActionMapNames, KeyCodesHaveNames)
{
   // Keys with a character under the US layout are named by it: the extra key beside the left
   // shift types "<" there.
   const std::pair<U32, const char*> cases[] = {
      {10, "space"}, {33, "a"},  {58, "z"},      {24, "1"},          {256, "button0"}, {3, "return"},
      {5, "alt"},    {59, "grave"}, {67, "comma"}, {69, "/"},        {87, "f1"},       {110, "f24"},
      {128, "<"}, {523, "xaxis"}, {535, "rpov2"}, {65534, "anykey"}, {70, "numpad0"}, {9, "escape"},
   };
   for (const auto& [code, name] : cases)
      EXPECT_EQ(keyString(code), name) << code;

   // Capturing has to begin before the look-up, because an unknown code is also reported on the
   // console.
   startConsoleCapture();
   EXPECT_EQ(keyString(9999), "<none>");
   EXPECT_NE(takeConsoleCapture().find("ActionMap::getKeyString: no string for action 9999"), std::string::npos);
}

TEST(ActionMapNames, DevicesParseAndPrint)
{
   // Device names match without regard to case. A joystick suffix that is no usable number, such
   // as "-3" or "x", still parses and gives instance 0.
   const struct
   {
      const char* text;
      bool parses;
      U32 type;
      U32 instance;
   } cases[] = {
      {"keyboard", true, KeyboardDeviceType, 0}, {"Mouse1", true, MouseDeviceType, 1},
      {"joystick12", true, JoystickDeviceType, 12}, {"joystick-3", true, JoystickDeviceType, 0},
      {"joystickx", true, JoystickDeviceType, 0},   {"trackball", false, 0, 0},
   };
   for (const auto& row : cases)
   {
      U32 type = 0;
      // Starts at a value no row expects, so an instance of 0 proves that the parser wrote it.
      U32 instance = 99;
      EXPECT_EQ(ActionMap::parseDeviceName(row.text, type, instance), row.parses) << row.text;
      if (row.parses)
      {
         EXPECT_EQ(type, row.type) << row.text;
         EXPECT_EQ(instance, row.instance) << row.text;
      }
   }

   char name[32];
   ASSERT_TRUE(ActionMap::getDeviceName(MouseDeviceType, 2, name, sizeof(name)));
   EXPECT_STREQ(name, "mouse2");
   // The keyboard's name never carries a number, even for instance 3, unlike the mouse's.
   ASSERT_TRUE(ActionMap::getDeviceName(KeyboardDeviceType, 3, name, sizeof(name)));
   EXPECT_STREQ(name, "keyboard");
   startConsoleCapture();
   EXPECT_FALSE(ActionMap::getDeviceName(7, 1, name, sizeof(name)));
   EXPECT_NE(takeConsoleCapture().find("ActionMap::getDeviceName: unknown device type specified, 7 (inst: 1)"),
             std::string::npos);
}

TEST(ActionMapNames, ModifierTextsWidenEitherSide)
{
   // Either bit of a pair is enough: 0x01 and 0x02 both print "shift ". The pair 0x30 prints as
   // "alt", but as a leading "cmd" once an opt bit is set too, so 0x33 is "shift-alt " and 0xF3 is
   // "cmd-shift-opt ". The closing space lets a key name follow directly.
   const std::pair<U32, const char*> cases[] = {
      {0, ""},          {0x01, "shift "},   {0x02, "shift "},     {0x0C, "ctrl "},
      {0x0F, "shift-ctrl "}, {0x20, "alt "}, {0x33, "shift-alt "}, {0x3C, "ctrl-alt "},
      {0x3F, "shift-ctrl-alt "}, {0x40, "opt "}, {0xC3, "shift-opt "}, {0xCC, "ctrl-opt "},
      {0xCF, "shift-ctrl-opt "}, {0x90, "cmd-opt "}, {0xF3, "cmd-shift-opt "}, {0xFC, "cmd-ctrl-opt "},
      {0xFF, "cmd-shift-ctrl-opt "},
   };
   for (const auto& [bits, text] : cases)
      EXPECT_STREQ(ActionMap::getModifierText(bits), text) << bits;
}

TEST_F(ActionMaps, BuildKeyTextJoinsModifiersAndName)
{
   // 0x08 is only one side of ctrl, yet the text names the modifier without a side.
   EXPECT_STREQ(ActionMap::buildKeyText(keyEvent(SI_MAKE, 33, 0x08)), "ctrl a");
   EXPECT_STREQ(ActionMap::buildKeyText(keyEvent(SI_MAKE, 10)), "space");
}

TEST_F(ActionMaps, EitherShiftKeyReachesAShiftedBindingAndItsReleaseToo)
{
   ASSERT_TRUE(bind("keyboard", "shift a", "amRecord"));
   for (U8 shiftSide : {U8(SI_LSHIFT), U8(SI_RSHIFT)})
   {
      Con::setVariable("$amCalls", "");
      // The binding holds both shift bits while the event carries one, so a match needs only one
      // side.
      EXPECT_TRUE(mMap->processAction(keyEvent(SI_MAKE, 33, shiftSide)));
      // The shift key is let go first: the release carries no modifier.
      EXPECT_TRUE(mMap->processAction(keyEvent(SI_BREAK, 33)));
      EXPECT_EQ(calls(), "1 0 ") << int(shiftSide);
   }
}

TEST_F(ActionMaps, RepeatsAndUnpressedReleasesAreNotTaken)
{
   ASSERT_TRUE(bind("keyboard", "a", "amRecord"));
   // Nothing is held yet, so the break table has no entry to answer this release.
   EXPECT_FALSE(mMap->processAction(keyEvent(SI_BREAK, 33)));
   EXPECT_TRUE(mMap->processAction(keyEvent(SI_MAKE, 33)));
   // A repeat is refused even though the key is bound and held, so the function runs once per
   // press.
   EXPECT_FALSE(mMap->processAction(keyEvent(SI_REPEAT, 33)));
   EXPECT_FALSE(mMap->processAction(keyEvent(SI_MAKE, 34)));
   EXPECT_EQ(calls(), "1 ");
}

TEST_F(ActionMaps, AnyKeyMatchesPrintableCodesOnly)
{
   // The codes taken include both 33 and 126; space, with code 10, and 127 fall outside.
   ASSERT_TRUE(bind("keyboard", "anykey", "amRecord"));
   EXPECT_TRUE(mMap->processAction(keyEvent(SI_MAKE, 33)));
   EXPECT_TRUE(mMap->processAction(keyEvent(SI_MAKE, 126)));
   EXPECT_FALSE(mMap->processAction(keyEvent(SI_MAKE, 10)));
   EXPECT_FALSE(mMap->processAction(keyEvent(SI_MAKE, 127)));
}

TEST_F(ActionMaps, ValuesAreShapedByInversionScaleAndDeadZone)
{
   ASSERT_TRUE(bind("keyboard", "b", "I", "amRecord"));
   // The values follow a fixed order, dead zone and then scale, even though S stands before D in
   // the flags.
   ASSERT_TRUE(bind("joystick0", "xaxis", "SDI", "-0.1 0.1", "2", "amRecord"));
   ASSERT_TRUE(bind("mouse0", "xaxis", "D", "-5 5", "amRecord"));
   // An inverted key turns around 1: pressed gives 0, released 1.
   mMap->processAction(keyEvent(SI_MAKE, 34));
   mMap->processAction(keyEvent(SI_BREAK, 34));
   // An axis is negated, scaled, and zero inside its dead zone.
   InputEvent joystick = axisEvent(JoystickDeviceType, SI_XAXIS, 0.5f);
   // 0.5 scaled by 2 and negated gives -1; the next value, 0.04, lies inside -0.1 to 0.1 and gives
   // 0.
   mMap->processAction(joystick);
   joystick.fValue = 0.04f;
   mMap->processAction(joystick);
   // The mouse has no dead zone.
   mMap->processAction(axisEvent(MouseDeviceType, SI_XAXIS, 3.0f));
   // The first pair is the inverted key, the second the joystick, and the 3 is the mouse,
   // unchanged although it lies between -5 and 5.
   EXPECT_EQ(calls(), "0 1 -1 0 3 ");
}

TEST_F(ActionMaps, AFailedBindLeavesTheMapUnchanged)
{
   ASSERT_TRUE(bind("keyboard", "a", "amRecord"));
   startConsoleCapture();
   // The S flag announces a scale, but only the function name follows. The next two calls fail for
   // having an argument too many.
   EXPECT_FALSE(bind("keyboard", "a", "S", "amOther"));
   EXPECT_FALSE(bind("keyboard", "a", "D", "1 2", "S", "amOther", "extra"));
   EXPECT_FALSE(bind("keyboard", "a", "amOther", "extra"));
   const std::string printed = takeConsoleCapture();
   EXPECT_NE(printed.find("Improperly specified bind for key: S"), std::string::npos);
   EXPECT_STREQ(mMap->getCommand("keyboard", "a"), "amRecord");
   // Still the default, so the "1 2" of the second failed call was not kept either.
   EXPECT_STREQ(mMap->getDeadZone("keyboard", "a"), "0 0");
}

TEST_F(ActionMaps, AReleaseWhoseTargetIsGoneCallsNothing)
{
   ScriptObject* target = new ScriptObject;
   target->setClassNamespace("AmTarget");
   ASSERT_TRUE(target->registerObject());
   const char* argv[] = {"keyboard", "a", "hit"};
   // With an object given, "hit" is called as a method on it.
   ASSERT_TRUE(mMap->processBind(3, argv, target));
   EXPECT_TRUE(mMap->processAction(keyEvent(SI_MAKE, 33)));
   target->deleteObject();
   // The release counts as taken although there is no object left to call.
   EXPECT_TRUE(mMap->processAction(keyEvent(SI_BREAK, 33)));
   // A later press finds the binding but no target.
   EXPECT_TRUE(mMap->processAction(keyEvent(SI_MAKE, 33)));
   EXPECT_EQ(calls(), "hit:1 ");
}

TEST_F(ActionMaps, ABindingMayRebindItsOwnKeyAndDeleteItsMap)
{
   // The press rebinds many keys (moving the map's nodes) and then deletes the map; the
   // release still reaches the first binding's function through the break table.
   std::string script = "function amRebind(%v) { $amCalls = $amCalls @ %v @ \" \";"
                        "if (%v == 1) { for (%i = 0; %i < 26; %i++) amTestMap.bind(keyboard, "
                        "getSubStr(\"abcdefghijklmnopqrstuvwxyz\", %i, 1), amRecord);"
                        "amTestMap.delete(); } }";
   // The press passes 1 and runs the loop and the delete; the release passes 0 and only records
   // it.
   Con::evaluate(script.c_str(), false);
   ASSERT_TRUE(bind("keyboard", "shift z", "amRebind"));
   InputEvent press = keyEvent(SI_MAKE, 58, SI_LSHIFT);
   // The map is deleted inside this call, so mMap must not be used after it.
   EXPECT_TRUE(mMap->processAction(press));
   EXPECT_EQ(Sim::findObject("amTestMap"), nullptr);
   // The break table is shared: any map delivers the release.
   ActionMap* other = new ActionMap;
   ASSERT_TRUE(other->registerObject());
   EXPECT_TRUE(other->processAction(keyEvent(SI_BREAK, 58)));
   EXPECT_EQ(calls(), "1 0 ");
}

TEST_F(ActionMaps, TheGameRoadAsksGlobalActionMapThenPushedMapsFromTheLast)
{
   // This puts GlobalActionMap at the front of the active set, so it has to run before the other
   // maps are pushed.
   GameStartup::createGlobalActionMap();
   ActionMap* global = dynamic_cast<ActionMap*>(Sim::findObject("GlobalActionMap"));
   ASSERT_NE(global, nullptr);
   ASSERT_EQ(Sim::getActiveActionMapSet()->first(), global);
   ActionMap* lower = new ActionMap;
   ASSERT_TRUE(lower->registerObject("amLower"));
   Sim::getActiveActionMapSet()->pushObject(lower);
   // Pushed last, mMap is the first of the pushed maps to be asked, before amLower.
   Sim::getActiveActionMapSet()->pushObject(mMap);
   Con::evaluate("function amLowerFn(%v) { $amCalls = $amCalls @ \"lower:\" @ %v @ \" \"; }"
                 "function amGlobalFn(%v) { $amCalls = $amCalls @ \"global:\" @ %v @ \" \"; }",
                 false);
   const char* lowerQ[] = {"keyboard", "q", "amLowerFn"};
   lower->processBind(3, lowerQ, nullptr);
   const char* globalW[] = {"keyboard", "w", "amGlobalFn"};
   global->processBind(3, globalW, nullptr);
   // The same key as in the global map, to show which of the two answers.
   const char* topW[] = {"keyboard", "w", "amRecord"};
   mMap->processBind(3, topW, nullptr);

   DemoGame game;
   // Code 49 is q and 55 is w, counted from 33 for "a". The events wait in the queue until
   // processEvents hands them out in this order.
   for (const InputEvent& event : {keyEvent(SI_MAKE, 49), keyEvent(SI_MAKE, 55), keyEvent(SI_BREAK, 49)})
      game.post(event);
   game.processEvents();
   // q: only the lower map has it; w: GlobalActionMap wins over the top map.
   EXPECT_EQ(calls(), "lower:1 global:1 lower:0 ");
}

TEST_F(ActionMaps, SavedFilesHoldEscapedStringsAndWholeLongLines)
{
   TempFolder folder;
   // The manager is shared by the whole program, so one is created only if no earlier test did.
   if (!gResourceManager)
      ResourceManager::create();
   // Has to come before save, since the map file is written into this folder.
   gResourceManager->setWritablePaths(folder.path().c_str());
   const std::string path = folder.path() + "/map.cs";
   const std::string longCommand(3000, 'x');
   // The press command contains two backslashes and two quotes. In the file each of them gets a
   // backslash in front, so the two backslashes become four. The release command is long enough to
   // show that a line is not cut.
   ASSERT_TRUE(mMap->processBindCmd("keyboard", "shift-ctrl k", "echo(\"a\\\\b\");", longCommand.c_str()));
   ASSERT_TRUE(bind("keyboard", "j", "amRecord"));
   ASSERT_TRUE(mMap->save(path.c_str(), false));

   std::ifstream file(path);
   std::stringstream text;
   text << file.rdbuf();
   // The whole file is compared, including the opening lines that delete a map of the same name
   // and create it anew, so that running the file replaces the map. Commands bound by bindCmd are
   // written in quotes, the function name given to bind is not.
   const std::string expected = "// Halvix Input Map File\n"
                                "if (isObject(amTestMap)) amTestMap.delete();\n"
                                "new ActionMap(amTestMap);\n"
                                "amTestMap.bindCmd(keyboard, \"shift-ctrl k\", \"echo(\\\"a\\\\\\\\b\\\");\", \"" +
                                longCommand + "\");\n"
                                              "amTestMap.bind(keyboard, \"j\", amRecord);\n";
   EXPECT_EQ(text.str(), expected);
   gResourceManager->setWritablePaths("");
}
