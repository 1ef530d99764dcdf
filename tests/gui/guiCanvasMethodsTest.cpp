// The canvas's script methods: content and dialogs by name, their messages for unknown
// controls and cursors, the cursor position in its two spellings and the pointer shapes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/core/guiCursor.h"
#include "gui/guiTestSupport.h"
#include "platform/platformWindowState.h"
#include "platformWin32/cursorManager.h"
#include "support/consoleCapture.h"

namespace
{
// Drives the canvas through console statements and checks the outcome on the C++ object. The
// fixture registers the test canvas under the name the statements use and makes it the current
// one, so script and test look at the same object. Controls get script names before a statement
// refers to them. Results come back as text, either the value of an expression or the lines a
// statement printed. Tests about pointer shapes create the cursor manager themselves, and the
// teardown removes it.
class GuiCanvasMethods : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      Platform::setWindowSize(0, 0);
      mCanvas->assignName("Canvas");
      GuiCanvas::setCanvas(mCanvas);
   }

   void TearDown() override
   {
      // Shapes pushed by one test must not reach the next. This also runs after tests that created
      // no manager.
      Input::destroyCursorManager();
      GuiCanvas::setCanvas(nullptr);
   }

   static std::string eval(const std::string& statement)
   {
      // The wrapper adds "return" and the semicolon, so the statement must be one bare expression.
      // Numbers come back as text, hence comparisons with "-1" or "10 20".
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   // The lines a statement printed.
   static std::string printed(const std::string& statement)
   {
      // The capture has to start before the statement runs, or its messages would be missed.
      startConsoleCapture();
      Con::evaluate((statement + ";").c_str());
      return takeConsoleCapture();
   }

   GuiControl* makeNamed(const char* name)
   {
      GuiControl* control = makeControl(nullptr, RectI(0, 0, 640, 480));
      control->assignName(name);
      return control;
   }
};

TEST_F(GuiCanvasMethods, ContentAndDialogsAreSetAndPoppedByName)
{
   // An empty canvas answers -1, not an empty text.
   EXPECT_EQ(eval("Canvas.getContent()"), "-1");
   GuiControl* main = makeNamed("MainScreen");
   GuiControl* options = makeNamed("OptionsDlg");
   GuiControl* message = makeNamed("MessageDlg");

   // OptionsDlg gets no layer and lands on layer 0 above MainScreen, while MessageDlg goes to
   // layer 2.
   Con::evaluate("Canvas.setContent(MainScreen); Canvas.pushDialog(OptionsDlg); Canvas.pushDialog(MessageDlg, 2);");
   EXPECT_EQ(eval("Canvas.getContent()"), std::to_string(main->getId()));
   EXPECT_EQ(options->getGroup(), mCanvas);
   EXPECT_EQ(message->getLayer(), 2);
   EXPECT_EQ(options->getLayer(), 0);

   // Without an argument the top control of layer 0 goes, which is the options dialog.
   Con::evaluate("Canvas.popDialog();");
   // A popped control moves to the GUI group and is not deleted, so the pointer can still be used
   // here.
   EXPECT_EQ(options->getGroup(), Sim::getGuiGroup());
   Con::evaluate("Canvas.popLayer(2);");
   EXPECT_EQ(message->getGroup(), Sim::getGuiGroup());
   Con::evaluate("Canvas.popDialog(MainScreen);");
   EXPECT_EQ(eval("Canvas.getContent()"), "-1");
}

TEST_F(GuiCanvasMethods, UnknownControlsAndCursorsAreReportedAndChangeNothing)
{
   GuiControl* main = makeNamed("MainScreen");
   mCanvas->setContent(main);
   struct Case
   {
      const char* statement;
      // The exact console text, including its newline. In the last row the name does exist but
      // belongs to a control, so the lookup must check the type too.
      const char* message;
   } cases[] = {
      {"Canvas.setContent(NoSuchScreen)", "setContent(): Invalid control: NoSuchScreen\n"},
      {"Canvas.pushDialog(NoSuchDlg, 1)", "pushDialog(): Invalid control: NoSuchDlg\n"},
      {"Canvas.popDialog(NoSuchDlg)", "popDialog(): Invalid control: NoSuchDlg\n"},
      {"Canvas.setCursor(NoSuchCursor)", "NoSuchCursor is not a valid cursor.\n"},
      {"Canvas.setCursor(MainScreen)", "MainScreen is not a valid cursor.\n"},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(printed(c.statement), c.message) << c.statement;
      EXPECT_EQ(mCanvas->getContent(), main);
      EXPECT_EQ(mCanvas->size(), 1u);
   }
   // An empty name means no control: nothing is said and nothing changes.
   EXPECT_EQ(printed("Canvas.setContent(\"\")"), "");
   EXPECT_EQ(mCanvas->getContent(), main);
}

TEST_F(GuiCanvasMethods, TheCursorIsSetAndClearedByName)
{
   GuiCursor* cursor = new GuiCursor;
   ASSERT_TRUE(cursor->registerObject("TestCursor"));
   Con::evaluate("Canvas.setCursor(TestCursor);");
   EXPECT_EQ(mCanvas->getDefaultCursor(), cursor);
   Con::evaluate("Canvas.setCursor(\"\");");
   EXPECT_EQ(mCanvas->getDefaultCursor(), nullptr);
   // The cursor is deleted only after the canvas has let go of it as its default.
   cursor->deleteObject();
}

TEST_F(GuiCanvasMethods, TheCursorPositionTakesTwoNumbersOrOneTextOfBoth)
{
   for (const char* statement : {"Canvas.setCursorPos(10, 20)", "Canvas.setCursorPos(\"10 20\")"})
   {
      // Back to 0 0 before each spelling, or the second could pass on the position the first one
      // left.
      mCanvas->setCursorPos(Point2I(0, 0));
      Con::evaluate((std::string(statement) + ";").c_str());
      EXPECT_EQ(eval("Canvas.getCursorPos()"), "10 20") << statement;
   }
   // Missing numbers are 0.
   Con::evaluate("Canvas.setCursorPos(\"7\");");
   // The loop left the cursor at 10 20, so a y of 0 shows that the missing number is written as 0
   // and the old y is not kept.
   EXPECT_EQ(eval("Canvas.getCursorPos()"), "7 0");
}

TEST_F(GuiCanvasMethods, ShapeNamesReplaceTheTopPointerShape)
{
   // Without the pointer-shape stack nothing happens.
   Con::evaluate("Canvas.changeShape(Wait);");
   ASSERT_TRUE(Input::createCursorManager());
   struct Case
   {
      // The case of the letters differs from row to row, and each name must be recognised as
      // written.
      const char* name;
      S32 shape;
   } cases[] = {{"IBEAM", 6}, {"resizeall", 5}, {"UpArrow", 11}, {"Help", 10}, {"Pointer", 0}};
   // This is the entry the loop replaces. Together with the one below it the stack holds two, and
   // a changeShape that pushed without popping would make it three on the first row.
   Input::pushCursor(1);
   for (const Case& c : cases)
   {
      Con::evaluate((std::string("Canvas.changeShape(\"") + c.name + "\");").c_str());
      const Vector<S32>& shapes = Input::getCursorManager()->getCursors();
      ASSERT_EQ(shapes.size(), 2u) << c.name;
      EXPECT_EQ(shapes.last(), c.shape) << c.name;
   }
}

TEST_F(GuiCanvasMethods, CursorFlagsAndDoubleClickSettings)
{
   Con::evaluate("Canvas.cursorOff();");
   EXPECT_EQ(eval("Canvas.isCursorOn()"), "0");
   EXPECT_FALSE(mCanvas->isCursorShown());
   Con::evaluate("Canvas.cursorOn();");
   EXPECT_EQ(eval("Canvas.isCursorOn()"), "1");
   EXPECT_TRUE(mCanvas->isCursorShown());
   Con::evaluate("Canvas.renderFront(true);");
   EXPECT_TRUE(mCanvas->getRenderFront());

   Con::evaluate("Canvas.setDoubleClickDelay(250); Canvas.setDoubleClickMoveBuffer(6.7, 3.2);");
   EXPECT_EQ(mCanvas->getDoubleClickDelay(), 250u);
   // Fractions are cut off, not rounded: 6.7 becomes 6, where rounding would give 7.
   EXPECT_EQ(mCanvas->getDoubleClickMoveBuffer(), Point2I(6, 3));
}

TEST_F(GuiCanvasMethods, AModalDialogShowsTheArrowWhileTheSoftwareCursorIsOn)
{
   ASSERT_TRUE(Input::createCursorManager());
   GuiControlProfile* modal = makeProfile("GuiModalProfile");
   modal->mModal = true;
   GuiControl* dialog = makeControl(nullptr, RectI(0, 0, 640, 480), modal);
   // Shape 6 stands for whatever was showing before the dialog opened.
   Input::pushCursor(6);

   mCanvas->pushDialog(dialog, 1);
   EXPECT_EQ(Input::getCursorManager()->getCursors().last(), 0);
   mCanvas->popDialog(dialog);
   // Shape 6 is back, so the modal dialog put its arrow on top of the stack and took off only that
   // entry.
   EXPECT_EQ(Input::getCursorManager()->getCursors().last(), 6);
}
} // namespace
