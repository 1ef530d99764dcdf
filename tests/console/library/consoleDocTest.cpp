// Tests of the documentation dump: the exact text of a class with entries, command groups,
// persistent fields and script-documented fields, stub classes, the global functions, and
// the script and engine selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleNamespace.h"
#include "console/consoleObject.h"
#include "support/consoleTestSupport.h"
#include "console/consoleTypes.h"

using namespace ConsoleTest;

namespace
{
// Registers a small set of classes, functions and fields, runs the console's dump functions and
// compares the lines they print. ZqDocThing supplies the declared fields, and
// registerDocumentedNames adds entries and usage texts to several namespaces. The ConsoleDoc
// fixture starts the console before registering them, then its helpers run a dump, cut one class
// out of it or search it for a line. The expected texts follow the order of registration, so
// reordering the registrations changes the results.
class ZqDocThing : public ConsoleObject
{
public:
   DECLARE_CONSOLE_CLASS(ZqDocThing, ConsoleObject);

   S32 count = 0;
   F32 speed = 0;

   static void declareFields()
   {
      Parent::declareFields();
      addGroup("Zq Stuff", "Grouped fields.");
      addField("zqCount", TypeS32, FieldOffset(count, ZqDocThing), "How many.");
      endGroup("Zq Stuff");
      addField("zqSpeed", TypeF32, FieldOffset(speed, ZqDocThing));
      addDeprecatedField("zqOld");
   }
};
IMPLEMENT_CONSOLE_CLASS(ZqDocThing);

// The probes differ in return type, which decides the type printed in the dumped prototype: string
// for this one, int, void and bool for those below.
const char* docProbe(SimObject*, S32, const char**)
{
   return "";
}
S32 docIntProbe(SimObject*, S32, const char**)
{
   return 0;
}
void docVoidProbe(SimObject*, S32, const char**)
{
}
bool docBoolProbe(SimObject*, S32, const char**)
{
   return false;
}

StringTableEntry intern(const char* text)
{
   return StringTable::insert(text);
}

void registerDocumentedNames()
{
   // The flag keeps registration to one pass per process, however many tests the fixture sets up;
   // a second pass would register the same names and group markers again.
   static bool done = false;
   if (done)
      return;
   done = true;

   // Registered oldest first; the dump prints each namespace's entries newest first.
   Con::addCommand("ZqDocNs", "zqFirst", docIntProbe, "(int a, int b) Adds them.", 3, 3);
   // Two markers enclose the group, and only this one carries a text. Although the dump goes from
   // newest to oldest, "@name ZqGroup" with this text is printed before zqInGroup, and the closing
   // "/// @}" after it.
   Con::markCommandGroup("ZqDocNs", "ZqGroup", "Grouped functions.");
   Con::addCommand("ZqDocNs", "zqInGroup", docVoidProbe, "ZqDocNs.zqInGroup(%obj, value) Method form.", 2, 3);
   Con::markCommandGroup("ZqDocNs", "ZqGroup");
   Con::addCommand("ZqDocNs", "zqNoParens", docBoolProbe, "No parentheses here", 1, 1);
   Con::lookupNamespace("ZqDocNs")->addFunction(intern("zqScripted"), nullptr, 0, "(%x) Written in script.");
   // A usage text starting with a semicolon stays out of the dump: the prototype is zqHidden()
   // with no comment above it, and even the (x) is dropped.
   Con::addCommand("ZqDocNs", "zqHidden", docProbe, "; hidden (x)", 1, 1);

   Con::addCommand("ZqDocThing", "zqAct", docVoidProbe, "(value) Acts.", 3, 3);
   // The @field line leaves the class comment and becomes a field after the declared ones: type
   // int, name zqScriptField, then its description, which takes in the line " continued" and ends
   // at @see. The @see line stays in the class comment.
   Con::lookupNamespace("ZqDocThing")->mUsage =
      "A documented thing.\n@field int zqScriptField Set by scripts.\n continued\n@see other";
   // The parent comes first. ZqDocStub gets no entries or usage here, so it is dumped as a stub
   // derived from ZqDocThing.
   Con::linkNamespaces("ZqDocThing", "ZqDocStub");

   Con::lookupNamespace("ZqDocScriptOnly")->addFunction(intern("zqOnlyScript"), nullptr, 0, "() Script.");

   Con::addCommand(nullptr, "zqDocGlobal", docProbe, "(a, b) Global doc.", 1, 3);
   Namespace::global()->addFunction(intern("zqDocGlobalScript"), nullptr, 0, nullptr);
}

class ConsoleDoc : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      registerDocumentedNames();
   }

   // Runs a dump function with its arguments and returns every line it printed.
   std::vector<std::string> dump(std::vector<const char*> args)
   {
      // The capture must be in place before the call prints. args[0] is the function's own name,
      // so a single element means a call with the defaults.
      Capture capture;
      Con::execute(S32(args.size()), args.data());
      std::vector<std::string> lines;
      for (const Message& message : capture.messages)
         lines.push_back(message.text);
      return lines;
   }

   // The lines from the one equal to first up to and including the next "};".
   static std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& first)
   {
      std::vector<std::string> result;
      bool inside = false;
      for (const std::string& line : lines)
      {
         // Once set, the flag stays set until the loop ends. Without a line equal to first the
         // result is empty; without a closing "};" it runs to the end of the dump.
         inside = inside || line == first;
         if (!inside)
            continue;
         result.push_back(line);
         if (line == "};")
            break;
      }
      return result;
   }

   static bool contains(const std::vector<std::string>& lines, const std::string& text)
   {
      for (const std::string& line : lines)
         if (line == text)
            return true;
      return false;
   }
};

TEST_F(ConsoleDoc, DumpsAClassWithEntriesGroupsAndArgumentForms)
{
   std::vector<std::string> lines = dump({"dumpConsoleClasses"});
   std::vector<std::string> expected = {
      "class  ZqDocNs {",
      "  public:",
      "   virtual string zqHidden() {}",
      "   /*!  Written in script. */",
      "   virtual Script zqScripted(%x) {}",
      "   /*! No parentheses here */",
      "   virtual bool zqNoParens() {}",
      "",
      "   /*! @name ZqGroup",
      "   ",
      "   Grouped functions.",
      "   @{ */",
      "   /*!  Method form. */",
      "   virtual void zqInGroup(%obj, value) {}",
      "   /// @}",
      "",
      "   /*!  Adds them. */",
      "   virtual int zqFirst(int a, int b) {}",
      "};",
   };
   EXPECT_EQ(block(lines, "class  ZqDocNs {"), expected);
}

TEST_F(ConsoleDoc, DumpsFieldsAndScriptDocumentedFieldsAfterTheEntries)
{
   std::vector<std::string> lines = dump({"dumpConsoleClasses", "true", "true"});
   std::vector<std::string> expected = {
      "/*!",
      "A documented thing.",
      "@see other",
      " */",
      "class  ZqDocThing {",
      "  public:",
      "   /*!  Acts. */",
      "   virtual void zqAct(value) {}",
      "",
      "   /*! @name Zq Stuff",
      "   ",
      "   Grouped fields.",
      "   @{ */",
      "   /*!",
      "   How many.",
      "   ",
      "    */",
      "   int zqCount;",
      "   /// @}",
      "",
      "   /*!",
      "    */",
      "   float zqSpeed;",
      "   /*!",
      "   @deprecated This member is deprecated, which means that its value is always undefined.",
      "    */",
      "   deprecated zqOld;",
      "   /*!",
      "   Set by scripts.\n continued\n",
      "    */",
      "   int zqScriptField;",
      "};",
   };
   // The header comment starts four lines above the class line.
   std::vector<std::string> thing;
   for (size_t i = 0; i + 4 < lines.size(); i++)
      if (lines[i + 4] == "class  ZqDocThing {")
      {
         thing = block(std::vector<std::string>(lines.begin() + long(i), lines.end()), "/*!");
         break;
      }
   EXPECT_EQ(thing, expected);
}

TEST_F(ConsoleDoc, DumpsStubsAfterTheirParents)
{
   std::vector<std::string> lines = dump({"dumpConsoleClasses"});
   std::vector<std::string> expected = {
      "/// Stub class",
      "/// ",
      "/// @note This is a stub class to ensure a proper class hierarchy. No ",
      "///       information was available for this class.",
      "class  ZqDocStub : public ZqDocThing {",
      "  public:",
      "};",
   };
   size_t parent = 0, stub = 0;
   for (size_t i = 0; i < lines.size(); i++)
   {
      if (lines[i] == "class  ZqDocThing {")
         parent = i;
      if (lines[i] == "class  ZqDocStub : public ZqDocThing {")
         stub = i;
   }
   // If no stub line was found, stub is still 0 and the test stops here; otherwise stub - 4 below
   // would wrap round, as size_t is unsigned.
   ASSERT_GE(stub, 4u);
   EXPECT_LT(parent, stub);
   EXPECT_EQ(std::vector<std::string>(lines.begin() + long(stub - 4), lines.begin() + long(stub + 3)), expected);
}

TEST_F(ConsoleDoc, SelectsScriptOrEngineNamespaces)
{
   // The first argument selects script entries and the second engine entries, so this asks for the
   // engine's alone.
   std::vector<std::string> engineOnly = dump({"dumpConsoleClasses", "false", "true"});
   EXPECT_FALSE(contains(engineOnly, "class  ZqDocScriptOnly {"));
   EXPECT_TRUE(contains(engineOnly, "class  ZqDocThing {"));
   // The script function of a mixed namespace is left out, and so are script fields.
   EXPECT_FALSE(contains(engineOnly, "   virtual Script zqScripted(%x) {}"));
   EXPECT_FALSE(contains(engineOnly, "   int zqScriptField;"));

   std::vector<std::string> scriptOnly = dump({"dumpConsoleClasses", "true", "false"});
   EXPECT_TRUE(contains(scriptOnly, "class  ZqDocScriptOnly {"));
   EXPECT_FALSE(contains(scriptOnly, "class  ZqDocThing {"));
   std::vector<std::string> mixed = block(scriptOnly, "class  ZqDocNs {");
   EXPECT_TRUE(contains(mixed, "   virtual Script zqScripted(%x) {}"));
   EXPECT_FALSE(contains(mixed, "   virtual int zqFirst(int a, int b) {}"));
   // Group markers go with the engine entries: a script-only dump prints zqScripted without the
   // group's heading.
   EXPECT_FALSE(contains(mixed, "   /*! @name ZqGroup"));
}

TEST_F(ConsoleDoc, DumpsGlobalFunctions)
{
   std::vector<std::string> lines = dump({"dumpConsoleFunctions"});
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines.front(), "namespace Global {");
   // An empty line follows the closing "};", which puts the brace at size() - 2; the size check
   // above keeps both indices valid.
   EXPECT_EQ(lines[lines.size() - 2], "};");
   EXPECT_EQ(lines.back(), "");
   EXPECT_TRUE(contains(lines, "   /*!  Global doc. */"));
   EXPECT_TRUE(contains(lines, "   virtual string zqDocGlobal(a, b) {}"));
   EXPECT_TRUE(contains(lines, "   virtual Script zqDocGlobalScript() {}"));
   EXPECT_TRUE(contains(lines, "   virtual void dumpConsoleFunctions(bool dumpScript = true, bool dumpEngine = true) {}"));
   EXPECT_TRUE(contains(lines, "   /*! @name ConsoleDoc"));

   // The second argument is left at its default of true, so "0" turns off script functions only.
   // Numbers serve here as "true" and "false" do above.
   std::vector<std::string> engineOnly = dump({"dumpConsoleFunctions", "0"});
   EXPECT_FALSE(contains(engineOnly, "   virtual Script zqDocGlobalScript() {}"));
   EXPECT_TRUE(contains(engineOnly, "   virtual string zqDocGlobal(a, b) {}"));

   std::vector<std::string> scriptOnly = dump({"dumpConsoleFunctions", "1", "0"});
   EXPECT_TRUE(contains(scriptOnly, "   virtual Script zqDocGlobalScript() {}"));
   EXPECT_FALSE(contains(scriptOnly, "   virtual string zqDocGlobal(a, b) {}"));
   EXPECT_FALSE(contains(scriptOnly, "   /*! @name ConsoleDoc"));
}
} // namespace
