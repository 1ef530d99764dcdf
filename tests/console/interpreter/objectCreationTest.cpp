// Object creation in compiled code: hand-made code that creates objects out of order is refused
// when it is read, creations that fail at their registration or preload go on at their fail
// address with the stacks as the verifier checked them, objects under construction that a script
// deletes are never touched again, and the interpreter's own checks end a run whose creation
// code would take its stacks out of bounds.
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/compiler/codeTestSupport.h"
#include "console/compiler/opcodes.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/interpreterTestSupport.h"
#include "sim/simDatablock.h"
#include "platform/platformString.h"
#include "sim/simManager.h"

using namespace Compiler;

// A datablock whose preload always fails, as one naming a missing resource does.
class CreationFailingData : public SimDataBlock
{
public:
   DECLARE_CONSOLE_CLASS(CreationFailingData, SimDataBlock);
   bool preload(bool, char errorBuffer[256]) override
   {
      strCopy(errorBuffer, "nothing to load");
      return false;
   }
};
IMPLEMENT_CONSOLE_CLASS(CreationFailingData);

namespace
{
using Level = ConsoleLogEntry::Level;

// Compiled code of the top-level unit with its global strings.
struct MadeCode
{
   std::string strings;
   std::vector<U32> code;

   // The offset of text in the strings, added at the end.
   U32 string(const std::string& text)
   {
      U32 offset = U32(strings.size());
      strings += text;
      strings += '\0';
      return offset;
   }

   std::string bytes() const
   {
      CodeTest::DsoBuilder file;
      file.globalStrings = strings;
      file.code = code;
      file.identWords = {0};
      return file.bytes();
   }
};

// The words that open a creation of an object of className named objectName, whose failure
// goes on at failIp.
std::vector<U32> creation(MadeCode& made, const char* className, const char* objectName, bool isDatablock,
                          U32 failIp)
{
   return {OpPushFrame, OpLoadImmStr, made.string(className), OpPush, OpLoadImmStr, made.string(objectName),
           OpPush,      OpCreateObject, 0, isDatablock ? 1u : 0u, 0, 0, failIp};
}

// The ip after the words of creation().
constexpr U32 CreationWords = 13;

class ObjectCreationCode : public InterpreterTest
{
protected:
   // Reads the code as a compiled file and runs it; false when the reader refuses it, with the
   // verifier's reason printed.
   bool loadAndRun(const MadeCode& made, const char* name = "made.cs")
   {
      CodeBlock* block = CodeTest::readDso(made.bytes(), name);
      if (!block)
         return false;
      block->exec(0, name, nullptr, 0, nullptr, false, nullptr);
      return true;
   }

   bool refused(const std::string& reason) const
   {
      return printed(Level::Error, "is damaged: " + reason);
   }
};
} // namespace

// Each of these ran before the verifier followed creations: the add of nothing took the integer
// stack below empty, the failed preload went on at its fail address one integer short of what
// the code there takes, and the creation left open kept its object after it was deleted, for
// the next add to register again.
TEST_F(ObjectCreationCode, CreationsOutOfOrderAreRefused)
{
   struct Case
   {
      const char* what;
      MadeCode made;
      const char* reason;
   };
   std::vector<Case> cases;

   cases.push_back({"an add with nothing being created", {}, "ip 2 adds an object that is not being created"});
   cases.back().made.code = {OpLoadImmInt, 0, OpAddObject, 0, OpEndObject, 0, OpIntToNone, OpReturn};

   {
      // The fail address takes two integers; the add, where the preload fails, holds one.
      MadeCode made;
      const U32 failIp = 2 * 2 + CreationWords + 7;
      made.code = {OpLoadImmInt, 0, OpLoadImmInt, 0};
      for (U32 word : creation(made, "CreationFailingData", "CreationShort", true, failIp))
         made.code.push_back(word);
      made.code.insert(made.code.end(), {OpIntToNone, OpAddObject, 1, OpEndObject, 1, OpLoadImmInt, 0});
      made.code.insert(made.code.end(), {OpIntToNone, OpIntToNone, OpReturn});
      cases.push_back({"a failed add at another depth than its creation", made,
                       "stack depths differ where paths join at ip 24"});
   }
   {
      // The path that adds the object returns without ending it.
      MadeCode made;
      const U32 failIp = 2 + CreationWords + 4;
      made.code = {OpLoadImmInt, 0};
      for (U32 word : creation(made, "ScriptObject", "CreationLeftOpen", false, failIp))
         made.code.push_back(word);
      made.code.insert(made.code.end(), {OpAddObject, 1, OpIntToNone, OpReturn, OpIntToNone, OpReturn});
      cases.push_back({"a creation left open", made, "ip 18 returns with an object still being created"});
   }
   {
      MadeCode made;
      const U32 failIp = 2 + CreationWords + 6;
      made.code = {OpLoadImmInt, 0};
      for (U32 word : creation(made, "ScriptObject", "CreationAddedTwice", false, failIp))
         made.code.push_back(word);
      made.code.insert(made.code.end(), {OpAddObject, 1, OpAddObject, 1, OpEndObject, 1, OpIntToNone, OpReturn});
      cases.push_back({"an object added twice", made, "ip 17 adds an object that is not being created"});
   }
   {
      MadeCode made;
      const U32 failIp = CreationWords + 2;
      made.code = creation(made, "ScriptObject", "CreationEndedUnadded", false, failIp);
      made.code.insert(made.code.end(), {OpEndObject, 1, OpReturn});
      cases.push_back({"an end before the add", made, "ip 13 ends an object that was never added"});
   }
   {
      MadeCode made;
      made.code = {OpSetCurObjectNew, OpReturn};
      cases.push_back({"a field of no object under construction", made,
                       "ip 0 selects an object that is not being created"});
   }

   for (const Case& c : cases)
   {
      EXPECT_FALSE(loadAndRun(c.made)) << c.what;
      EXPECT_TRUE(refused(c.reason)) << c.what;
   }
   EXPECT_TRUE(Interpreter::gState.objectsBeingCreated.empty());
   EXPECT_EQ(Sim::findObject("CreationLeftOpen"), nullptr);
}

// The code the compiler makes for creations that fail, each way they can fail, nested or not:
// the expression is 0, the body is skipped, and the code after it runs with its stacks whole.
TEST_F(ObjectCreationCode, FailedCreationsGoOnAtTheirFailAddress)
{
   run("function creationMakeBadData() { datablock CreationFailingData(CreationInner) { a = 2; }; return 5; }");
   expectResults({
      {"datablock CreationFailingData(CreationBadData) { a = 1; }; return isObject(CreationBadData);", "0"},
      {"%o = new ScriptObject(CreationOuter) { x = 1 + creationMakeBadData(); new CreationNoSuchClass(); "
       "new ScriptObject(CreationKept); }; "
       "%r = CreationOuter.x SPC isObject(CreationKept) SPC isObject(CreationInner); CreationOuter.delete(); "
       "return %r;",
       "6 1 0"},
      {"return 1 + (new CreationNoSuchClass() { a = new ScriptObject(); }) + 2 @ \"x\";", "3x"},
   });
   EXPECT_TRUE(printed(Level::Error, "preload failed for CreationBadData: nothing to load."));
   EXPECT_TRUE(Interpreter::gState.objectsBeingCreated.empty());
}

// Objects that script deletes while they are being created: a datablock declared again is
// filled anew by its body while it is registered, and a body that deletes it leaves the fields
// after it with nothing to fill; an object whose registration callback deletes it, or whose
// sub-object's field deletes it, is gone when its creation ends. None is touched after it went.
TEST_F(ObjectCreationCode, ObjectsDeletedWhileTheyAreCreatedAreNotTouchedAgain)
{
   run("datablock SimDataBlock(CreationRedeclared) { a = 1; };"
       "function CreationDeletesItself::onAdd(%this) { %this.delete(); }");
   expectResults({
      {"datablock SimDataBlock(CreationRedeclared) { a = CreationRedeclared.delete(); b = 2; c = 3; };"
       "return isObject(CreationRedeclared);",
       "0"},
      {"%o = new ScriptObject(CreationSelfDeleting) { class = \"CreationDeletesItself\"; };"
       "return %o SPC isObject(CreationSelfDeleting);",
       "0 0"},
      {"%o = new SimGroup(CreationParent) { new ScriptObject(CreationOrphan) { x = 1 + CreationParent.delete(); }; };"
       "%r = isObject(CreationParent) SPC CreationOrphan.x SPC (CreationOrphan.getGroup() == RootGroup.getId());"
       "CreationOrphan.delete(); return %r;",
       "0 1 1"},
   });
   EXPECT_TRUE(Interpreter::gState.objectsBeingCreated.empty());
}

// A run that declares no functions and calls nothing still builds the text around a skipped
// creation as it would around a failed one.
TEST_F(ObjectCreationCode, ASkippedCreationLeavesTheTextAroundIt)
{
   CodeBlock* block = new CodeBlock;
   block->compileExec(nullptr, "$creationText = \"a\" @ new ScriptObject() @ \"b\" @ strlen(\"xyz\");", true);
   EXPECT_EQ(Con::getVariable("$creationText"), std::string("a0b"));
}

// Code the verifier passed and that something wrote over afterwards: the interpreter's own
// checks end the run rather than take a stack below empty or use a creation that is not there.
TEST_F(ObjectCreationCode, TheInterpreterEndsARunWhoseCreationCodeBreaksItsStacks)
{
   const std::vector<U32> overwritten[] = {
      {OpEndObject, 0, OpReturn},
      {OpAddObject, 0, OpReturn},
      {OpAddObject, 1, OpReturn},
   };
   for (const std::vector<U32>& code : overwritten)
   {
      MadeCode made;
      made.code = {OpLoadImmInt, 0, OpIntToNone, OpReturn};
      CodeBlock* block = CodeTest::readDso(made.bytes(), "overwritten.cs");
      ASSERT_NE(block, nullptr);
      for (U32 i = 0; i < code.size(); i++)
         block->code[i] = code[i];
      mCapture->messages.clear();
      block->exec(0, "overwritten.cs", nullptr, 0, nullptr, false, nullptr);
      EXPECT_TRUE(printed(Level::Error, "the script run ends")) << getOpcodeInfo(code[0]).name << " " << code[1];
      EXPECT_EQ(Interpreter::gState.intTop, 0u);
   }
}
