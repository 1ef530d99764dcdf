// The buttons' behaviour driven through their event handlers: push, toggle and radio actions,
// radio groups among siblings, a press that leaves before it is released, the check box's
// inactive state cycle, keys and accelerators, captions and the script methods.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/buttons/guiButtonCtrl.h"
#include "gui/controls/buttons/guiCheckBoxCtrl.h"
#include "gui/guiTestSupport.h"
#include "platform/keyCodes.h"

namespace
{
// The tests call a button's event handlers directly instead of sending input through the canvas.
// What a button did is read back from script: its Command adds one to the console variable
// $clicks, so an action that ran twice, or not at all, shows up in the count.
class GuiButtons : public GuiTest
{
protected:
   // $clicks is a console global and not a member of the fixture, so it has to be put back to 0
   // before each test, or counts would carry over from the one before.
   void SetUp() override
   {
      GuiTest::SetUp();
      Con::setVariable("$clicks", "0");
   }

   // The statement is wrapped as "return ...;", so it must be a single expression without its own
   // semicolon. Passing "OkButton.text" runs "return OkButton.text;", and passing a "new"
   // expression yields the id of the object it made.
   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   // A button on the canvas (or in the parent) that counts its actions in $clicks.
   template <class T = GuiButtonCtrl>
   T* counting(GuiControl* parent = nullptr, const char* type = nullptr, const char* group = "-1")
   {
      // The buttons made here share one rectangle, even several under the same parent. They may
      // overlap because the tests call handlers on a chosen button and never look one up by
      // position.
      T* button = makeControl<T>(parent ? parent : mCanvas, RectI(10, 10, 100, 30));
      button->setField("Command", "$clicks = $clicks + 1;");
      if (type)
         button->setField("buttonType", type);
      // The fields are written as strings, the way a script would set them. The default group "-1"
      // is also what a newly made button holds, as DefaultsOfTheClasses checks.
      button->setField("groupNum", group);
      return button;
   }

   // A button made by script under the name, so that its name's namespace holds its methods.
   GuiButtonCtrl* named(const char* name)
   {
      GuiButtonCtrl* button = nullptr;
      // The script returns the new object's id, which findObject turns into a typed pointer. If
      // that fails the pointer stays null, the failure is recorded and null is returned, so the
      // caller has to check before using the button.
      EXPECT_TRUE(Sim::findObject(eval(std::string("new GuiButtonCtrl(") + name + ") { Command = \"$clicks = $clicks + 1;\"; }").c_str(), button));
      if (button)
         mCanvas->addObject(button);
      return button;
   }

   // A press and its release with default event records, and no onMouseEnter before them. It takes
   // the base class, so check boxes and radio buttons go through the same path.
   static void click(GuiButtonBaseCtrl* button)
   {
      button->onMouseDown(GuiEventRecord());
      button->onMouseUp(GuiEventRecord());
   }

   // Fields other than the key code and modifier keep their defaults, so a test can't rely on a
   // character in the event.
   static GuiEventRecord key(U8 keyCode, U8 modifier = 0)
   {
      GuiEventRecord event;
      event.keyCode = keyCode;
      event.modifier = modifier;
      return event;
   }

   static S32 clicks() { return Con::getIntVariable("$clicks"); }
};
} // namespace

// The press only arms the button: it looks depressed and holds the canvas's mouse lock. The
// release runs the Command and has to undo both.
TEST_F(GuiButtons, APushButtonActsOnReleaseAndKeepsItsValue)
{
   GuiButtonCtrl* button = counting();
   button->onMouseDown(GuiEventRecord());
   EXPECT_TRUE(button->isDepressed());
   EXPECT_EQ(mCanvas->getMouseLockControl(), button);
   EXPECT_EQ(clicks(), 0) << "nothing happens on the press";
   button->onMouseUp(GuiEventRecord());
   EXPECT_EQ(clicks(), 1);
   EXPECT_FALSE(button->isDepressed());
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
   EXPECT_STREQ(button->getValue(), "0");
   // The value is set to 1 before the second click because a click that wrongly cleared the state
   // could not be told from a correct one while the value was 0.
   button->setValue("1");
   EXPECT_STREQ(button->getValue(), "1");
   click(button);
   EXPECT_STREQ(button->getValue(), "1") << "a push button's action changes no state";
}

// The value and the bound variable move together: two clicks take both from 0 to 1 and back to 0,
// with one Command run for each.
TEST_F(GuiButtons, AToggleFlipsItsVariableOnEachClickAndReadsItBackOnWake)
{
   Con::setVariable("$pref::Sound", "0");
   GuiButtonCtrl* button = counting(nullptr, "ToggleButton");
   button->setField("Variable", "$pref::Sound");
   click(button);
   EXPECT_STREQ(Con::getVariable("$pref::Sound"), "1");
   EXPECT_STREQ(button->getValue(), "1");
   click(button);
   EXPECT_STREQ(Con::getVariable("$pref::Sound"), "0");
   EXPECT_STREQ(button->getValue(), "0");
   EXPECT_EQ(clicks(), 2);

   // The variable is changed behind the button's back. Putting the button to sleep and awakening
   // it gives the wake on which it reads the new value.
   Con::setVariable("$pref::Sound", "1");
   button->putToSleep();
   button->awaken();
   EXPECT_TRUE(button->isStateOn());
   button->setValue("0");
   EXPECT_STREQ(Con::getVariable("$pref::Sound"), "0") << "setValue writes the variable too";
}

// Group number 1 is used under two parents and group 2 sits beside it under the first, so both
// conditions for turning a button off, same parent and same group, are tested by one click.
TEST_F(GuiButtons, ARadioButtonTurnsOffOnlyItsOwnGroupAmongItsSiblings)
{
   GuiControl* panel = makeControl(mCanvas, RectI(0, 0, 300, 300));
   GuiControl* otherPanel = makeControl(mCanvas, RectI(300, 0, 300, 300));
   GuiButtonCtrl* first = counting(panel, "RadioButton", "1");
   GuiButtonCtrl* second = counting(panel, "RadioButton", "1");
   GuiButtonCtrl* third = counting(panel, "RadioButton", "1");
   GuiButtonCtrl* otherGroup = counting(panel, "RadioButton", "2");
   GuiButtonCtrl* otherParent = counting(otherPanel, "RadioButton", "1");
   // All but the second button are set on, so the click has siblings to turn off and the buttons
   // outside the group have a state to lose.
   for (GuiButtonCtrl* button : {first, third, otherGroup, otherParent})
      button->setValue("1");

   click(second);
   EXPECT_FALSE(first->isStateOn());
   EXPECT_TRUE(second->isStateOn());
   EXPECT_FALSE(third->isStateOn());
   EXPECT_TRUE(otherGroup->isStateOn()) << "group 2 is left alone";
   EXPECT_TRUE(otherParent->isStateOn()) << "buttons under another parent never interact";
   EXPECT_EQ(clicks(), 1);

   // A group may have no button on: turning the selected one off does not select another in its
   // place.
   second->setStateOn(false);
   EXPECT_FALSE(first->isStateOn());
   EXPECT_FALSE(second->isStateOn());
   EXPECT_FALSE(third->isStateOn());
   first->setStateOn(true);
   EXPECT_TRUE(first->isStateOn());
   EXPECT_FALSE(second->isStateOn());
}

// The first round releases after leaving and must not act. The second comes back before the
// release and must act once, so a final count of 1 covers both rounds.
TEST_F(GuiButtons, APressThatLeavesBeforeTheReleaseDoesNothingUnlessItComesBack)
{
   GuiButtonCtrl* button = counting();
   button->onMouseEnter(GuiEventRecord());
   button->onMouseDown(GuiEventRecord());
   button->onMouseLeave(GuiEventRecord());
   EXPECT_FALSE(button->isDepressed());
   EXPECT_FALSE(button->isMouseOver());
   button->onMouseUp(GuiEventRecord());
   EXPECT_EQ(clicks(), 0);

   button->onMouseDown(GuiEventRecord());
   button->onMouseLeave(GuiEventRecord());
   // Leaving drops the pressed look but not the press itself, which is why entering again, with no
   // new onMouseDown, shows the button depressed.
   button->onMouseEnter(GuiEventRecord());
   EXPECT_TRUE(button->isDepressed()) << "shown pressed again on re-entering";
   button->onMouseUp(GuiEventRecord());
   EXPECT_EQ(clicks(), 1);
}

TEST_F(GuiButtons, AnInactiveButtonIgnoresTheMouseAndSwallowsKeys)
{
   GuiButtonCtrl* button = counting();
   button->setActive(false);
   click(button);
   EXPECT_FALSE(button->isDepressed());
   // True means the key counts as handled, although the button does nothing with it.
   EXPECT_TRUE(button->onKeyDown(key(KEY_A)));
   // Calling the action directly shows that it checks the active state itself and does not depend
   // on the mouse handlers having done so.
   button->onAction();
   EXPECT_EQ(clicks(), 0);
}

// Taking the key down is not the same as pressing the button: onKeyDown returns true but leaves it
// undepressed, so the matching onKeyUp finds nothing to act on and returns false.
TEST_F(GuiButtons, ReturnOnAFocusedButtonThatIsNotHeldDownDoesNotAct)
{
   GuiButtonCtrl* button = counting();
   button->setFirstResponder();
   EXPECT_TRUE(button->onKeyDown(key(KEY_RETURN)));
   EXPECT_FALSE(button->onKeyUp(key(KEY_RETURN)));
   EXPECT_EQ(clicks(), 0);
   EXPECT_TRUE(button->onKeyDown(key(KEY_SPACE)));
   EXPECT_FALSE(button->onKeyDown(key(KEY_RETURN, 0x04))) << "with ctrl it goes to the parent";

   // Held down by the mouse, the key's release acts.
   button->onMouseDown(GuiEventRecord());
   // The mouse press left the button depressed, so this key release runs the Command with no
   // onMouseUp.
   EXPECT_TRUE(button->onKeyUp(key(KEY_SPACE)));
   EXPECT_EQ(clicks(), 1);
}

// The accelerator pair works like a mouse press and release. The first release clears the
// depressed state, so the second finds no press to finish and the count stays at 1.
TEST_F(GuiButtons, AnAcceleratorPressesAndItsReleaseActs)
{
   GuiButtonCtrl* button = counting();
   button->onAcceleratorPress(0);
   EXPECT_TRUE(button->isDepressed());
   button->onAcceleratorRelease(0);
   EXPECT_FALSE(button->isDepressed());
   EXPECT_EQ(clicks(), 1);
   button->onAcceleratorRelease(0);
   EXPECT_EQ(clicks(), 1) << "a release without a press does nothing";
}

TEST_F(GuiButtons, TheCheckBoxCyclesThroughItsInactiveState)
{
   GuiCheckBoxCtrl* box = counting<GuiCheckBoxCtrl>(nullptr, "ToggleButton");
   // This field adds the third state; without it the box only alternates between on and off, as
   // the next test shows.
   box->setField("useInactiveState", "1");
   box->setField("Variable", "$box");
   box->setValue("1");
   // What one click should leave behind. The variable has only two values: it reads "0" both when
   // the box is off and when it is inactive (-1), so the box's own value is needed to tell these
   // apart.
   struct Step
   {
      const char* value;
      bool active;
      const char* variable;
   };
   // on -> off -> inactive -> on.
   const Step steps[] = {{"0", true, "0"}, {"-1", false, "0"}, {"1", true, "1"}};
   for (const Step& step : steps)
   {
      // The third click lands on a box that is inactive and must still be taken, unlike a click on
      // an inactive button, or the cycle could never get back to on.
      click(box);
      EXPECT_STREQ(box->getValue(), step.value);
      EXPECT_EQ(box->isActive(), step.active);
      EXPECT_STREQ(Con::getVariable("$box"), step.variable);
   }
   EXPECT_EQ(clicks(), 3) << "the Command runs on each click";
}

TEST_F(GuiButtons, ACheckBoxWithoutTheInactiveStateIsAPlainToggle)
{
   GuiCheckBoxCtrl* box = counting<GuiCheckBoxCtrl>(nullptr, "ToggleButton");
   click(box);
   click(box);
   EXPECT_STREQ(box->getValue(), "0");
   // The value is 0 at this point, so a click that got through would turn it to 1.
   box->setActive(false);
   click(box);
   EXPECT_STREQ(box->getValue(), "0") << "an inactive plain check box takes no clicks";
}

// The script method ignores the case of the words and keeps only the sign of a number: -5 is
// stored as -1, which also makes the box inactive, and 7 as 1. The negative case is tried after
// useInactiveState is set.
TEST_F(GuiButtons, TheCheckBoxsSetStateOnReadsWordsAndNumbers)
{
   GuiCheckBoxCtrl* box = counting<GuiCheckBoxCtrl>();
   box->assignName("OptionBox");
   // No type was passed to counting, so this confirms that a check box is a toggle by default.
   ASSERT_EQ(box->getButtonType(), GuiButtonBaseCtrl::ButtonTypeToggle);
   Con::evaluate("OptionBox.setStateOn(\"TRUE\");");
   EXPECT_STREQ(box->getValue(), "1");
   Con::evaluate("OptionBox.setStateOn(\"False\");");
   EXPECT_STREQ(box->getValue(), "0");
   box->setField("useInactiveState", "1");
   Con::evaluate("OptionBox.setStateOn(\"-5\");");
   EXPECT_STREQ(box->getValue(), "-1");
   EXPECT_FALSE(box->isActive());
   Con::evaluate("OptionBox.setStateOn(7);");
   EXPECT_STREQ(box->getValue(), "1");
}

// Neither a type nor a group is set. The class makes both buttons radio buttons, and the default
// group is enough for siblings to turn each other off.
TEST_F(GuiButtons, ARadioCheckBoxIsARadioButton)
{
   GuiRadioCtrl* a = makeControl<GuiRadioCtrl>(mCanvas, RectI(0, 0, 100, 20));
   GuiRadioCtrl* b = makeControl<GuiRadioCtrl>(mCanvas, RectI(0, 30, 100, 20));
   EXPECT_EQ(a->getButtonType(), GuiButtonBaseCtrl::ButtonTypeRadio);
   click(a);
   click(b);
   EXPECT_FALSE(a->isStateOn());
   EXPECT_TRUE(b->isStateOn());
}

TEST_F(GuiButtons, ScriptCallbacksAndMethods)
{
   GuiButtonCtrl* button = named("OkButton");
   ASSERT_NE(button, nullptr);
   button->setField("useMouseEvents", "1");
   // Each callback appends a word to $seen, so the final string checks the order of the calls as
   // well as their number. They are found through the button's name, which is why it was made by
   // named().
   Con::evaluate("function OkButton::onClick(%this) { $seen = $seen @ \"click \"; }"
                 "function OkButton::onRightClick(%this) { $seen = $seen @ \"right \"; }"
                 "function OkButton::onMouseEnter(%this) { $seen = $seen @ \"enter \"; }"
                 "function OkButton::onMouseLeave(%this) { $seen = $seen @ \"leave \"; }");
   Con::setVariable("$seen", "");
   button->onMouseEnter(GuiEventRecord());
   click(button);
   button->onRightMouseUp(GuiEventRecord());
   button->onMouseLeave(GuiEventRecord());
   EXPECT_STREQ(Con::getVariable("$seen"), "enter click right leave ");
   EXPECT_EQ(clicks(), 1) << "the Command runs after onClick";

   // performClick runs the Command with no mouse event, taking the count from 1 to 2.
   Con::evaluate("OkButton.performClick();");
   EXPECT_EQ(clicks(), 2);
   Con::evaluate("OkButton.setText(\"Quit Game\");");
   EXPECT_EQ(eval("OkButton.getText()"), "Quit Game");
   EXPECT_EQ(eval("OkButton.text"), "Quit Game");
}

TEST_F(GuiButtons, ATextIdOfAnUnsetVariableChangesNothing)
{
   GuiButtonCtrl* button = counting();
   button->setText("Start");
   EXPECT_EQ(button->setTextID("$noSuchId"), -1);
   EXPECT_STREQ(button->getText(), "Start");
   // The button has no name, so its numeric id stands in the expression as the object. The textID
   // field must still be empty after the failed lookup.
   EXPECT_EQ(eval("" + std::to_string(button->getId()) + ".textID"), "");
}

TEST_F(GuiButtons, DefaultsOfTheClasses)
{
   // The expected values are strings because they are compared with the fields as script reads
   // them.
   struct Case
   {
      const char* className;
      const char* extent;
      const char* text;
      const char* buttonType;
   };
   const Case cases[] = {
      {"GuiButtonBaseCtrl", "64 64", "Button", "PushButton"},
      {"GuiButtonCtrl", "140 30", "", "PushButton"},
      {"GuiBorderButtonCtrl", "64 64", "Button", "PushButton"},
      {"GuiCheckBoxCtrl", "140 30", "Button", "ToggleButton"},
      {"GuiRadioCtrl", "140 30", "Button", "RadioButton"},
      {"GuiBitmapButtonCtrl", "140 30", "", "PushButton"},
      {"GuiBitmapButtonTextCtrl", "140 30", "", "PushButton"},
      {"GuiIconButtonCtrl", "140 30", "", "PushButton"},
      {"GuiToolboxButtonCtrl", "48 48", "", "RadioButton"},
   };
   for (const Case& c : cases)
   {
      const std::string id = eval(std::string("new ") + c.className + "()");
      // An id of "0" means that no object was made. The test stops there, as the field checks
      // below would have nothing to read.
      ASSERT_NE(id, "0") << c.className;
      EXPECT_EQ(eval(id + ".extent"), c.extent) << c.className;
      EXPECT_EQ(eval(id + ".text"), c.text) << c.className;
      EXPECT_EQ(eval(id + ".buttonType"), c.buttonType) << c.className;
      EXPECT_EQ(eval(id + ".groupNum"), "-1") << c.className;
   }
   const std::string toolbox = eval("new GuiToolboxButtonCtrl()");
   EXPECT_EQ(eval(toolbox + ".minExtent"), "16 16");
   EXPECT_EQ(eval(toolbox + ".hovertime"), "100");
   EXPECT_EQ(eval(toolbox + ".loweredBitmap"), "sceneeditor/client/images/buttondown");
   const std::string icon = eval("new GuiIconButtonCtrl()");
   EXPECT_EQ(eval(icon + ".iconLocation"), "Left");
   EXPECT_EQ(eval(icon + ".textLocation"), "Left");
   EXPECT_EQ(eval(icon + ".buttonMargin"), "4 4");
   EXPECT_EQ(eval(icon + ".textMargin"), "4");
}
