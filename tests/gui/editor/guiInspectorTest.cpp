// The inspector over objects of small test classes: groups from the field list, rows of array
// fields, typed rows chosen through the console types, applying values (literally, however
// they are quoted), dynamic fields added, renamed and deleted, and datablock pop-ups.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/containers/guiStackControl.h"
#include "gui/controls/buttons/guiCheckBoxCtrl.h"
#include "gui/controls/menus/guiPopUpCtrl.h"
#include "gui/controls/text/guiTextEditCtrl.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorDatablockField.h"
#include "gui/editor/guiInspectorDynamicField.h"
#include "gui/editor/guiInspectorDynamicGroup.h"
#include "gui/editor/guiInspectorTypes.h"
#include "gui/guiTestSupport.h"
#include "sim/simDatablock.h"
#include "sim/simEvents.h"
#include "support/consoleCapture.h"

// ---- Test classes ------------------------------------------------------------------------------

class InspectedBlock : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(InspectedBlock, SimDataBlock);
};
IMPLEMENT_DATABLOCK_CLASS(InspectedBlock);

// The same as InspectedBlock but unrelated to it, so a pop-up for InspectedBlock fields must leave
// its objects out.
class InspectedOtherBlock : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(InspectedOtherBlock, SimDataBlock);
};
IMPLEMENT_DATABLOCK_CLASS(InspectedOtherBlock);

// A console type for a field that points to an InspectedBlock and is read and written as that
// object's name. It answers isDatablock with true, and the pop-up test expects a
// GuiInspectorDatablockField row for it.
DefineConsoleType(TypeInspectedBlockPtr)
ConsoleTypeClass(TypeInspectedBlockPtr, bool isDatablock() override { return true; })
ConsoleTypeInstance("InspectedBlock", TypeInspectedBlockPtr, sizeof(InspectedBlock*));
ConsoleGetType(TypeInspectedBlockPtr)
{
   // dataPtr is the address of the field, and the field is itself a pointer, hence the double
   // indirection. A null block and a block without a name both read as empty text.
   InspectedBlock* block = *static_cast<InspectedBlock**>(dataPtr);
   return block && block->getName() ? block->getName() : "";
}
ConsoleSetType(TypeInspectedBlockPtr)
{
   InspectedBlock*& block = *static_cast<InspectedBlock**>(dataPtr);
   // Cleared first, so that an unknown name leaves the field null instead of pointing to the old
   // block.
   block = nullptr;
   if (argc == 1)
      Sim::findObject(argv[0], block);
}

// Fields outside groups, a group opened twice, an array, and one field of each typed kind.
class InspectedThing : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(InspectedThing, SimObject);

   // The order of these calls is what the tests check: groups appear in the order they are first
   // opened, and a field declared outside a group lands in General.
   static void declareFields()
   {
      // Static, because addField is given the table's address and the field list goes on using it
      // after this function returns.
      static const EnumTable::Enums modes[] = {{0, "Still"}, {1, "Moving"}};
      static const EnumTable modeTable = {2, modes};
      // Called first, so that the parent's groups come before those of this class.
      Parent::declareFields();
      addField("speed", TypeS32, FieldOffset(speed, InspectedThing));
      addGroup("Looks");
      addField("tint", TypeColorI, FieldOffset(tint, InspectedThing));
      addField("mode", TypeEnum, FieldOffset(mode, InspectedThing), 1, &modeTable);
      endGroup("Looks");
      // An array of three elements, which the inspector shows as the rows pos0, pos1 and pos2.
      addField("pos", TypeS32, FieldOffset(pos, InspectedThing), 3);
      addGroup("Files");
      addField("file", TypeFilename, FieldOffset(file, InspectedThing));
      endGroup("Files");
      // Opened for the second time: "shown" has to join tint and mode in one group instead of
      // making a second "Looks".
      addGroup("Looks");
      addField("shown", TypeBool, FieldOffset(shown, InspectedThing));
      endGroup("Looks");
      addField("label", TypeString, FieldOffset(label, InspectedThing));
      addField("block", TypeInspectedBlockPtr, FieldOffset(block, InspectedThing));
      addField("look", TypeGuiProfile, FieldOffset(look, InspectedThing));
   }

   S32 speed = 0;
   ColorI tint = ColorI(1, 2, 3);
   S32 mode = 0;
   S32 pos[3] = {10, 20, 30};
   StringTableEntry file = StringTable::insert("");
   bool shown = false;
   StringTableEntry label = StringTable::insert("");
   InspectedBlock* block = nullptr;
   GuiControlProfile* look = nullptr;
};
IMPLEMENT_CONSOLE_CLASS(InspectedThing);

// Every field of its own inside a group.
class InspectedGroupedOnly : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(InspectedGroupedOnly, SimObject);

   // Parent::declareFields is left out on purpose of the test: with it the parents' groups would
   // appear as well, and the group list would not be just "Only" and "Dynamic Fields".
   static void declareFields()
   {
      addGroup("Only");
      addField("x", TypeS32, FieldOffset(x, InspectedGroupedOnly));
      endGroup("Only");
   }

   S32 x = 0;
};
IMPLEMENT_CONSOLE_CLASS(InspectedGroupedOnly);

namespace
{
// Fixture with an inspector on the canvas and one InspectedThing to look at. The helpers read the
// groups and rows back as plain text, so that a test can compare whole lists; row() finds a row by
// its group's caption and its field's name.
class GuiInspectorFixture : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // The profiles the tool scripts define for the inspector's controls.
      for (const char* name : {"GuiInspectorGroupProfile", "GuiInspectorFieldProfile", "GuiInspectorTextEditProfile",
                               "GuiInspectorTextEditRightProfile", "InspectorTypeEnumProfile",
                               "InspectorTypeCheckboxProfile", "GuiInspectorTypeFileNameProfile",
                               "GuiTransparentProfile", "EditorButton"})
         makeProfile(name);
      mInspector = makeNamed<GuiInspector>(mCanvas, "Inspector", RectI(0, 0, 300, 400));
      // Registered as "Thing", the name the scripts in the tests use for it.
      mThing = new InspectedThing;
      ASSERT_TRUE(mThing->registerObject("Thing"));
      Sim::getRootGroup()->addObject(mThing);
   }

   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   // Captions in the order in which the inspector holds its groups.
   std::vector<std::string> groupCaptions() const
   {
      std::vector<std::string> captions;
      for (GuiInspectorGroup* group : mInspector->getGroups())
         captions.push_back(group->getCaption());
      return captions;
   }

   // Returns null when no group has the caption. The comparison is exact, including case.
   GuiInspectorGroup* group(const char* caption) const
   {
      for (GuiInspectorGroup* group : mInspector->getGroups())
         if (std::string(group->getCaption()) == caption)
            return group;
      return nullptr;
   }

   static std::vector<std::string> rowNames(GuiInspectorGroup* group)
   {
      std::vector<std::string> names;
      for (GuiInspectorField* row : group->getFields())
         names.push_back(row->fieldName());
      return names;
   }

   // The caption must belong to a group now shown, since the result of group() is used without a
   // check. A field that is not found is for the caller to handle.
   GuiInspectorField* row(const char* caption, const char* name) const { return group(caption)->findField(name); }

   // The texts of a pop-up in entry order. A control of another kind gives an empty list, because
   // the loop's condition stops on the null cast.
   static std::vector<std::string> popUpTexts(GuiControl* control)
   {
      std::vector<std::string> texts;
      GuiPopUpMenuCtrl* popUp = dynamic_cast<GuiPopUpMenuCtrl*>(control);
      for (U32 i = 0; popUp && i < popUp->getNumEntries(); i++)
         texts.push_back(popUp->getEntry(i).text);
      return texts;
   }

   // The name goes through the string table because fields are looked up by table entry; the null
   // second argument means no array index.
   static const char* field(SimObject* object, const char* name)
   {
      return object->getDataField(StringTable::insert(name), nullptr);
   }

   GuiInspector* mInspector = nullptr;
   InspectedThing* mThing = nullptr;
};
} // namespace

TEST_F(GuiInspectorFixture, GroupsFollowTheFieldListWithArraysAsRows)
{
   mInspector->inspectObject(mThing);
   // The object model's own groups come first, then the class's in the order they open.
   EXPECT_EQ(groupCaptions(), (std::vector<std::string>{"General", "SimBase", "Namespace Linking", "Looks", "Files",
                                                        "Dynamic Fields"}));
   // tint and mode come from the first stretch and shown from the second, in the order of
   // declaration.
   EXPECT_EQ(rowNames(group("Looks")), (std::vector<std::string>{"tint", "mode", "shown"}))
      << "a group opened twice shows both stretches";
   EXPECT_EQ(rowNames(group("Files")), (std::vector<std::string>{"file"}));
   // Looked up one by one instead of compared as a list, so other fields in General do not matter
   // here.
   const std::vector<std::string> general = rowNames(group("General"));
   for (const char* name : {"speed", "pos0", "pos1", "pos2", "label", "block", "look"})
      EXPECT_NE(std::find(general.begin(), general.end(), name), general.end()) << name;
   EXPECT_EQ(std::find(general.begin(), general.end(), "tint"), general.end()) << "grouped fields stay out";
   EXPECT_EQ(std::string(row("General", "pos1")->getCaption()), "pos1");
   EXPECT_EQ(eval("Inspector.getInspectObject()"), std::to_string(mThing->getId()));

   // The array's rows edit their own elements.
   GuiInspectorField* pos2 = row("General", "pos2");
   // The row's name carries the index: pos2 reads and writes element 2, and its neighbour must
   // keep the 20 it started with.
   EXPECT_STREQ(pos2->readValue(), "30");
   pos2->applyValue("33");
   EXPECT_EQ(mThing->pos[2], 33);
   EXPECT_EQ(mThing->pos[1], 20);
}

TEST_F(GuiInspectorFixture, AClassWithEveryFieldGroupedShowsNoGeneralGroup)
{
   InspectedGroupedOnly* grouped = new InspectedGroupedOnly;
   ASSERT_TRUE(grouped->registerObject());
   Sim::getRootGroup()->addObject(grouped);
   mInspector->inspectObject(grouped);
   EXPECT_EQ(groupCaptions(), (std::vector<std::string>{"Only", "Dynamic Fields"}))
      << "the class declares none of its parents' fields";
}

TEST_F(GuiInspectorFixture, InspectingTheSameObjectAgainRefreshesTheRowsInPlace)
{
   mInspector->inspectObject(mThing);
   GuiInspectorField* speed = row("General", "speed");
   // The id is kept and not just the pointer: a new control could be given the old one's address
   // but would have another id.
   const SimObjectId editId = speed->getEditControl()->getId();
   // Changed behind the inspector's back, so the row shows 42 only if inspecting again reads the
   // field anew.
   Con::evaluate("Thing.speed = 42;");
   Con::evaluate("Inspector.inspect(Thing);");
   EXPECT_EQ(row("General", "speed"), speed);
   EXPECT_EQ(speed->getEditControl()->getId(), editId);
   EXPECT_STREQ(static_cast<GuiTextEditCtrl*>(speed->getEditControl())->getText(), "42");
}

TEST_F(GuiInspectorFixture, InspectingNothingClearsAndOnlyAMissingNumberedObjectWarns)
{
   // 0, an empty text and an unknown name clear the inspector without a message. A number that
   // belongs to no object clears it too, but is reported.
   const struct
   {
      const char* argument;
      bool warns;
   } cases[] = {{"0", false}, {"", false}, {"NoSuchObject", false}, {"12345", true}};
   for (const auto& c : cases)
   {
      // Inspected again for each case, so that there is something to clear.
      mInspector->inspectObject(mThing);
      startConsoleCapture();
      Con::evaluate((std::string("Inspector.inspect(\"") + c.argument + "\");").c_str());
      const std::string console = takeConsoleCapture();
      EXPECT_EQ(console.find("inspect(): invalid object: 12345") != std::string::npos, c.warns) << c.argument;
      EXPECT_TRUE(mInspector->getGroups().empty()) << c.argument;
      EXPECT_EQ(eval("Inspector.getInspectObject()"), "") << c.argument;
   }
}

TEST_F(GuiInspectorFixture, ValuesAreAppliedLiterallyNeverRunAsScript)
{
   mInspector->inspectObject(mThing);
   mThing->setDataField(StringTable::insert("extra"), nullptr, "x");
   mInspector->inspectObject(mThing);
   // Pasted between the quotes of a command such as apply("...") this would close the string and
   // the call, and then set $pwned. Applied as a plain value it is just text and has to arrive
   // unchanged.
   const std::string hostile = "a\"); $pwned = 1; (\"";
   Con::setVariable("$pwned", "");

   // The plain row: its edit control's command hands the text to apply.
   GuiInspectorField* label = row("General", "label");
   GuiTextEditCtrl* edit = static_cast<GuiTextEditCtrl*>(label->getEditControl());
   edit->setText(hostile.c_str());
   // Runs the edit control's alternate command, the one that hands the typed text to the row.
   edit->runAltCommand();
   EXPECT_EQ(std::string(field(mThing, "label")), hostile);

   // A dynamic row's value and the file row's browse command.
   GuiInspectorField* extra = group("Dynamic Fields")->findField("extra");
   ASSERT_NE(extra, nullptr);
   GuiTextEditCtrl* extraEdit = static_cast<GuiTextEditCtrl*>(extra->getEditControl());
   extraEdit->setText(hostile.c_str());
   extraEdit->runAltCommand();
   EXPECT_EQ(std::string(field(mThing, "extra")), hostile);

   // The value is put into the field first and the object inspected again, so that the button's
   // command belongs to a row that already shows this text.
   row("Files", "file")->applyValue(hostile.c_str());
   mInspector->inspectObject(mThing);
   GuiControl* browse = static_cast<GuiInspectorTypeFileName*>(row("Files", "file"))->getBrowseButton();
   ASSERT_NE(browse, nullptr);
   EXPECT_EQ(std::string(field(browse, "Command")).find("pwned"), std::string::npos)
      << "the command asks the edit control for the value";
   // Checked once at the end, for the plain row, the dynamic row and the file row together.
   EXPECT_STREQ(Con::getVariable("$pwned"), "");
}

TEST_F(GuiInspectorFixture, TypedRowsComeFromTheConsoleTypes)
{
   // Set before inspecting and different from the defaults, so that the rows prove they read the
   // object.
   mThing->mode = 1;
   mThing->shown = true;
   mInspector->inspectObject(mThing);
   EXPECT_NE(dynamic_cast<GuiInspectorTypeColorI*>(row("Looks", "tint")), nullptr);
   EXPECT_NE(dynamic_cast<GuiInspectorTypeFileName*>(row("Files", "file")), nullptr);
   EXPECT_NE(dynamic_cast<GuiInspectorTypeGuiProfile*>(row("General", "look")), nullptr);
   // Compared by class name, because a dynamic_cast to GuiInspectorField would accept the typed
   // rows as well.
   EXPECT_EQ(std::string(row("General", "speed")->getClassName()), "GuiInspectorField");

   // The enumeration: its labels with their values, showing the current one.
   GuiInspectorField* mode = row("Looks", "mode");
   ASSERT_NE(dynamic_cast<GuiInspectorTypeEnum*>(mode), nullptr);
   GuiPopUpMenuCtrl* modes = static_cast<GuiPopUpMenuCtrl*>(mode->getEditControl());
   EXPECT_EQ(popUpTexts(modes), (std::vector<std::string>{"Still", "Moving"}));
   // An entry's id is the value from the enumeration table, not just its place in the list.
   EXPECT_EQ(modes->getEntry(0).id, 0);
   EXPECT_EQ(modes->getEntry(1).id, 1);
   EXPECT_STREQ(modes->getText(), "Moving");
   // Choosing an entry assigns the field and inspects the object again.
   modes->setText("Still");
   // setText only changes what the pop-up shows; it is the command that assigns the field, as a
   // user's choice would.
   modes->runCommand();
   EXPECT_EQ(mThing->mode, 0);
   EXPECT_EQ(row("Looks", "mode"), mode) << "re-inspected in place";

   // The check box follows the field and hands its value to apply.
   GuiCheckBoxCtrl* shown = dynamic_cast<GuiCheckBoxCtrl*>(row("Looks", "shown")->getEditControl());
   ASSERT_NE(shown, nullptr);
   EXPECT_STREQ(shown->getValue(), "1");
   // The box is changed by value and the command run by hand; the field follows only through the
   // command.
   shown->setValue("0");
   shown->runCommand();
   EXPECT_FALSE(mThing->shown);

   // The colour row's button calls the colour picker with the edit control's text.
   GuiControl* picker = static_cast<GuiInspectorTypeColorI*>(row("Looks", "tint"))->getBrowseButton();
   ASSERT_NE(picker, nullptr);
   // Only the start of the command is fixed: it must be a call of getColorI.
   const std::string command = field(picker, "Command");
   EXPECT_EQ(command.find("getColorI("), 0u) << command;
}

TEST_F(GuiInspectorFixture, TheFileRowsButtonAsksForAFileStartingFromTheShownPath)
{
   // Takes the place of the file dialog and records its three arguments, joined by bars.
   Con::evaluate("function getLoadFilename(%filter, %callback, %current) { $picked = %filter @ \"|\" @ %callback @ "
                 "\"|\" @ %current; }");
   mThing->file = StringTable::insert("art/boat.png");
   mInspector->inspectObject(mThing);
   GuiInspectorField* file = row("Files", "file");
   GuiControl* browse = static_cast<GuiInspectorTypeFileName*>(file)->getBrowseButton();
   ASSERT_NE(browse, nullptr);
   browse->runCommand();
   // The callback is the row's id followed by ".apply", so the file picked comes back to this same
   // row. The last part is the path the row shows now.
   EXPECT_EQ(std::string(Con::getVariable("$picked")), "*.*|" + std::to_string(file->getId()) + ".apply|art/boat.png");
}

TEST_F(GuiInspectorFixture, ProfileAndDatablockPopUpsListTheirObjectsSorted)
{
   // The two names are chosen for their case: compared byte by byte, "ZetaProfile" would come
   // before "alphaProfile".
   makeProfile("ZetaProfile");
   makeProfile("alphaProfile");
   const std::pair<SimDataBlock*, const char*> blocks[] = {
      {new InspectedBlock, "a"}, {new InspectedBlock, "b"}, {new InspectedOtherBlock, "c"}};
   for (const auto& [block, name] : blocks)
   {
      block->assignId();
      ASSERT_TRUE(block->registerObject(name));
   }

   mInspector->inspectObject(mThing);
   const std::vector<std::string> profiles = popUpTexts(row("General", "look")->getEditControl());
   EXPECT_EQ(profiles.front(), "alphaProfile");
   EXPECT_EQ(profiles.back(), "ZetaProfile");
   EXPECT_TRUE(std::is_sorted(profiles.begin(), profiles.end(), [](const std::string& a, const std::string& b) {
      return strcasecmp(a.c_str(), b.c_str()) < 0;
   })) << "every profile, A to Z ignoring case";
   GuiInspectorField* block = row("General", "block");
   ASSERT_NE(dynamic_cast<GuiInspectorDatablockField*>(block), nullptr);
   // The order is the reverse of the profiles' one, and "c" is missing because it is of the other
   // datablock class.
   EXPECT_EQ(popUpTexts(block->getEditControl()), (std::vector<std::string>{"b", "a"}))
      << "datablocks of the field's class only, Z before A";

   GuiPopUpMenuCtrl* choice = static_cast<GuiPopUpMenuCtrl*>(block->getEditControl());
   choice->setText("b");
   // The command assigns the field through the console type, which finds the block by name;
   // reading the field gives the name back.
   choice->runCommand();
   EXPECT_STREQ(field(mThing, "block"), "b");

   startConsoleCapture();
   // The constructor reports an unknown class and carries on, so the object still has to be
   // destroyed in good order.
   GuiInspectorDatablockField lost("NoSuchClass");
   EXPECT_NE(takeConsoleCapture().find("GuiInspectorDatablockField::setClassName - no class 'NoSuchClass' found!"),
             std::string::npos);
}

TEST_F(GuiInspectorFixture, AddingADynamicFieldTakesTheFirstFreeName)
{
   // Two names are taken, the second in capitals. Field names are compared without regard to case,
   // so dynamicField001 counts as used and the new field becomes dynamicField002.
   mThing->setDataField(StringTable::insert("dynamicField"), nullptr, "one");
   mThing->setDataField(StringTable::insert("DYNAMICFIELD001"), nullptr, "two");
   mThing->setDataField(StringTable::insert("apple"), nullptr, "three");
   mInspector->inspectObject(mThing);
   GuiInspectorDynamicGroup* dynamic = static_cast<GuiInspectorDynamicGroup*>(group("Dynamic Fields"));
   // Called from script by the group's id, so the console method is tested along with the code
   // behind it.
   Con::evaluate((std::to_string(dynamic->getId()) + ".addDynamicField();").c_str());
   EXPECT_STREQ(field(mThing, "dynamicField002"), "defaultValue");
   EXPECT_EQ(rowNames(dynamic), (std::vector<std::string>{"apple", "dynamicField", "DYNAMICFIELD001", "dynamicField002"}))
      << "sorted by name ignoring case";
   // The content also holds a row that is no field, the one with the add button. New and sorted
   // rows have to go in front of it.
   GuiStackControl* content = dynamic->getContent();
   EXPECT_EQ(dynamic_cast<GuiInspectorField*>(content->last()), nullptr) << "the add button's row stays last";
   EXPECT_EQ(std::string(static_cast<GuiInspectorDynamicField*>(dynamic->findField("apple"))->readValue()), "three");

   // A group that was never given an object to edit. Adding a field must end with a message.
   GuiInspectorDynamicGroup empty;
   startConsoleCapture();
   empty.addDynamicField();
   EXPECT_NE(takeConsoleCapture().find("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a "
                                       "dynamic field to."),
             std::string::npos);
}

TEST_F(GuiInspectorFixture, RenamingADynamicFieldMovesItsValueToAnIdentifier)
{
   mThing->setDataField(StringTable::insert("colour"), nullptr, "red");
   mInspector->inspectObject(mThing);
   GuiInspectorDynamicField* colour =
      static_cast<GuiInspectorDynamicField*>(group("Dynamic Fields")->findField("colour"));
   ASSERT_NE(colour, nullptr);
   EXPECT_STREQ(static_cast<GuiTextEditCtrl*>(colour->getRenameControl())->getText(), "colour");

   // An empty name, one with a space and one with punctuation are no identifiers and are refused
   // with a message. COLOUR is the same field in another case, so nothing has to be moved and no
   // message is asked for.
   const struct
   {
      const char* name;
      const char* message;
   } refused[] = {
      {"", "GuiInspectorDynamicField::renameField - Invalid field name specified!"},
      {"a b", "GuiInspectorDynamicField::renameField - Invalid field name specified!"},
      {"x;quit();", "GuiInspectorDynamicField::renameField - Invalid field name specified!"},
      {"COLOUR", nullptr},
   };
   for (const auto& c : refused)
   {
      startConsoleCapture();
      colour->renameField(c.name);
      const std::string console = takeConsoleCapture();
      if (c.message)
      {
         EXPECT_NE(console.find(c.message), std::string::npos) << c.name;
      }
      // Both the value and the row's own name must be untouched after a refusal.
      EXPECT_STREQ(field(mThing, "colour"), "red") << c.name;
      EXPECT_EQ(std::string(colour->fieldName()), "colour") << c.name;
   }

   // Through the name edit's command, as typing a name and pressing return does.
   GuiTextEditCtrl* nameEdit = static_cast<GuiTextEditCtrl*>(colour->getRenameControl());
   nameEdit->setText("hue");
   nameEdit->runAltCommand();
   EXPECT_STREQ(field(mThing, "hue"), "red");
   // The old field is gone and reads as empty; the value was moved, not copied.
   EXPECT_STREQ(field(mThing, "colour"), "");
   // The same row object now edits the new field, so colour can still be used after the rename.
   EXPECT_EQ(std::string(colour->fieldName()), "hue");
   EXPECT_STREQ(colour->readValue(), "red");
}

TEST_F(GuiInspectorFixture, TheDeleteButtonRemovesTheFieldAndRefreshesTheGroup)
{
   mThing->setDataField(StringTable::insert("doomed"), nullptr, "soon");
   mThing->setDataField(StringTable::insert("kept"), nullptr, "yes");
   mInspector->inspectObject(mThing);
   GuiInspectorGroup* dynamic = group("Dynamic Fields");
   GuiInspectorDynamicField* doomed = static_cast<GuiInspectorDynamicField*>(dynamic->findField("doomed"));
   ASSERT_NE(doomed, nullptr);
   // This pointer becomes null by itself when the row is deleted, while doomed would be left
   // dangling. It makes both checks below possible: the row still exists, and later it does not.
   SimObjectPtr<GuiInspectorDynamicField> oldRow = doomed;
   // The command runs from a button inside the row that is to go, so the row cannot be deleted on
   // the spot. It is taken out of the group now and deleted by a later event.
   doomed->getDeleteButton()->runCommand();
   EXPECT_STREQ(field(mThing, "doomed"), "");
   EXPECT_EQ(rowNames(dynamic), (std::vector<std::string>{"kept"}));
   EXPECT_STREQ(oldRow->readValue(), "") << "the row taken out reads nothing";
   // Advancing to the present time runs the events that are already due without moving the clock.
   Sim::advanceToTime(Sim::getCurrentTime());
   EXPECT_TRUE(oldRow.isNull()) << "the rows taken out are deleted after the event";
}

TEST_F(GuiInspectorFixture, SetNameNamesTheInspectedObject)
{
   mInspector->inspectObject(mThing);
   // The name goes to the object being inspected; the inspector keeps its own.
   Con::evaluate("Inspector.setName(\"Renamed\");");
   EXPECT_STREQ(mThing->getName(), "Renamed");
}

TEST_F(GuiInspectorFixture, InsideAScrollControlTheInspectorLeavesRoomForTheScrollBar)
{
   GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(mCanvas, RectI(0, 0, 200, 300));
   GuiInspector* inside = makeControl<GuiInspector>(scroll, RectI(0, 0, 100, 20));
   // Resized after the inspector was added, so the new width has to reach it: 260 less the scroll
   // bar and 4 pixels more, whatever width it was made with.
   scroll->resize(Point2I(0, 0), Point2I(260, 300));
   EXPECT_EQ(inside->getExtent().x, 260 - scroll->getBarThickness() - 4);
}

TEST_F(GuiInspectorFixture, RowsOfADeletedObjectReadNothingAndApplyNothing)
{
   mThing->setDataField(StringTable::insert("extra"), nullptr, "x");
   mInspector->inspectObject(mThing);
   GuiInspectorField* speed = row("General", "speed");
   GuiInspectorField* extra = group("Dynamic Fields")->findField("extra");
   // Deleted while its rows are still shown. The rows have to notice that their object is gone
   // instead of reaching into freed memory.
   mThing->deleteObject();
   EXPECT_STREQ(speed->readValue(), "");
   EXPECT_STREQ(extra->readValue(), "");
   // There is nothing left to write to, so these three calls just have to return.
   speed->applyValue("5");
   extra->applyValue("5");
   static_cast<GuiInspectorDynamicField*>(extra)->renameField("other");
   EXPECT_EQ(eval("Inspector.getInspectObject()"), "");

   // The inspector must still be able to turn to another object afterwards, with no group left
   // over from the deleted one.
   InspectedGroupedOnly* next = new InspectedGroupedOnly;
   ASSERT_TRUE(next->registerObject());
   Sim::getRootGroup()->addObject(next);
   mInspector->inspectObject(next);
   EXPECT_EQ(groupCaptions(), (std::vector<std::string>{"Only", "Dynamic Fields"}));
}
