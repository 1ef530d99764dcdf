// The console function library's registrations: every function with its argument limits,
// result kind and usage text, the refusal of wrong argument counts, and the command groups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/library/consoleFunctionTestSupport.h"
#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"

using ConsoleFunctionTest::call;

namespace
{
// Each name takes its value from the entry types of Namespace, so a row of the table can be
// compared directly with an entry's mType.
enum Kind
{
   Text = Namespace::Entry::StringCallbackType,
   Int = Namespace::Entry::IntCallbackType,
   None = Namespace::Entry::VoidCallbackType,
   Bool = Namespace::Entry::BoolCallbackType,
};

// One expected registration. Both tests over the table read it: the first compares it with the
// entry, the second works out wrong calls from its limits.
struct Registration
{
   const char* name;
   // Counts the function's name as the first argument, so 1 means that the function needs nothing
   // beyond its name.
   S32 minArgs;
   // Counts the name as well; 0 means that there is no upper limit, as for echo, which takes any
   // number of texts.
   S32 maxArgs;
   Kind kind;
   // Only the start of the usage text is compared, so a row may stop early, and whatever the
   // registered text holds after that point is not checked.
   const char* usageBegins;
};

// The limits read as follows: strpos with 3 and 4 takes its name, two required arguments and one
// optional one. Usage texts are matched character by character, spaces and spelling included, so
// changing a registered text means changing its row. The tests go through these rows and not
// through the registered functions, so a new function is covered only once it has a row here.
const Registration Library[] = {
   {"cls", 1, 1, None, "() Use the cls function to clear the console output."},
   {"getClipboard", 1, 1, Text, "() Use the getClipboard function to get the contents of the GUI clipboard."},
   {"setClipboard", 2, 2, Bool, "( string ) Use the setClipboard function to Set value on clipboard to string."},
   {"echo", 2, 0, None, "( text [ , ... ] ) Use the echo function to print messages to the console."},
   {"warn", 2, 0, None, "( text [ , ... ] ) Use the warn function to print warning messages to the console."},
   {"error", 2, 0, None, "( text [ , ... ] ) Use the error function to print error messages to the console."},
   {"setLogMode", 2, 2, None,
    "( mode ) Use the setLogMode function to set the logging level based on bits that are set in the mode "
    "argument."},
   {"setEchoFileLoads", 2, 2, None,
    "( enable ) Use the setEchoFileLoads function to enable/disable echoing of file loads (to console)."},
   {"trace", 2, 2, None, "( enable ) Use the trace function to enable (or disable) function call tracing."},
   {"backtrace", 1, 1, None, "() Use the backtrace function to print the current callstack to the console."},
   {"strcmp", 3, 3, Int,
    "( string1 , string2 ) Use the strcmp function to do a lexicographic case sensitive string comparison "
    "between string1 and string2."},
   {"stricmp", 3, 3, Int,
    "( string1 , string2 ) Use the stricmp function to do a lexicographic case in-sensitive string comparison "
    "between string1 and string2."},
   {"strlen", 2, 2, Int, "( string ) Use the strlen function to determine how many characters there are in string."},
   {"wstrlen", 2, 2, Int,
    "( string ) Use the wstrlen function to determine how many wide characters there are in string assuming "
    "string is in UTF."},
   {"strstr", 3, 3, Int,
    "( sourceString , searchString ) Use the strstr function to locate the first instance of searchString in "
    "sourceString."},
   {"strpos", 3, 4, Int, "( sourceString , searchString [ , offset ] )"},
   {"ltrim", 2, 2, Text,
    "( sourceString ) Use the ltrim function to strip the leading white space from sourceString."},
   {"rtrim", 2, 2, Text,
    "( sourceString ) Use the rtrim function to strip the trailing white space from sourceString."},
   {"trim", 2, 2, Text,
    "( sourceString ) Use the trim function to strip the leading and trailing white space from sourceString."},
   {"stripChars", 3, 3, Text,
    "( sourceString , chars ) Use the stripChars function to remove chars from sourceString."},
   {"stripColorCodes", 2, 2, Text, "(stringtoStrip) - remove HalvixML color codes from the string."},
   {"strlwr", 2, 2, Text,
    "( sourceString ) Use the strlwr function to convert all alpha characters in sourceString to lower-case "
    "equivalents."},
   {"strupr", 2, 2, Text,
    "( sourceString ) Use the strupr function to convert all alpha characters in sourceString to upper-case "
    "equivalents."},
   {"strchr", 3, 3, Text, "( sourceString , char )"},
   {"strrchr", 3, 3, Text,
    "( sourceString , char ) strrchr searches the sourceString for the last occurance of the giuven char"},
   {"strreplace", 4, 4, Text,
    "( sourceString , from , to ) Use the strreplace function to replace every instance of from in "
    "sourceString with to."},
   {"getSubStr", 4, 4, Text, "( sourceString , start , count )"},
   {"wGetSubStr", 4, 4, Text, "( sourceString , start , count )"},
   {"stripTrailingSpaces", 2, 2, Text, "( string )Removes all spaces after the final "},
   {"expandEscape", 2, 2, Text,
    "( text ) Use the collapseEscape function to replace all escape sequences ('xx') with an expanded version "
    "('xx')."},
   {"collapseEscape", 2, 2, Text,
    "( text ) Use the collapseEscape function to replace all escape sequences ('xx') with a collapsed version "
    "('xx')."},
   {"getWord", 3, 3, Text,
    "( sourceString ,index ) Use the getWord function to get the word at index in sourceString."},
   {"getWords", 3, 4, Text, "( sourceString ,index [,endindex])"},
   {"setWord", 4, 4, Text, "( sourceString ,index,replace)"},
   {"removeWord", 3, 3, Text,
    "( sourceString ,index) Use the removeWord function to remove a single indexed word from a sourceString."},
   {"getWordCount", 2, 2, Int,
    "( sourceString ) Use the getWordCount function to get the number of words in sourceString."},
   {"getField", 3, 3, Text,
    "( sourceString , index ) Use the getField function to get the field at index in sourceString."},
   {"getFields", 3, 4, Text, "( sourceString , index [, endindex])"},
   {"setField", 4, 4, Text, "( sourceString , index , replace )"},
   {"removeField", 3, 3, Text,
    "( sourceString , index ) Use the removeField function to remove a single indexed field from a "
    "sourceString."},
   {"getFieldCount", 2, 2, Int,
    "( sourceString ) Use the getFieldCount function to get the number of fields in sourceString."},
   {"getRecord", 3, 3, Text,
    "( sourceString , index ) Use the getRecord function to get the record at index in sourceString."},
   {"getRecords", 3, 4, Text, "( sourceString , index [, endindex])"},
   {"setRecord", 4, 4, Text, "( sourceString , index , replace )"},
   {"removeRecord", 3, 3, Text,
    "( sourceString , index ) Use the removeRecord function to remove a single indexed record from a "
    "sourceString."},
   {"getRecordCount", 2, 2, Int,
    "( sourceString ) Use the getRecordCount function to get the number of records in sourceString."},
   {"firstWord", 2, 2, Text,
    "( sourceString ) Use the firstWord function to retrieve the first word found in sourceString."},
   {"restWords", 2, 2, Text,
    "( sourceString ) Use the restWords function to retrieve all words after the first word in sourceString."},
   {"NextToken", 4, 4, Text, "( tokenList , tokenVar , delimeter )"},
   {"detag", 2, 2, Text, "( tagID ) Use the detag function to convert a tag to a string."},
   {"getTag", 2, 2, Text,
    "( taggedString ) Use the getTag function to retrieve the tag ID associated with a previously tagged "
    "string."},
   {"call", 2, 0, Text,
    "( funcName [ , args ... ] ) Use the call function to dynamically build and call a function."},
   {"getDSOPath", 2, 2, Text, "(scriptFileName) Returns the DSO path of the given filename"},
   {"eval", 2, 2, Text, "( script ) Use the eval function to execute any valid script statement."},
   {"getVariable", 2, 2, Text,
    "(string varName) Grabs the relevant data for the variable represented by the given string"},
   {"isFunction", 2, 2, Bool,
    "(string funcName) Checks whether given name represents a current valid function."},
   {"isMethod", 3, 3, Bool,
    "(string namespace, string method) Checks whether the given method name represents a valid method within "
    "the given namespace."},
   {"isToolBuild", 1, 1, Bool,
    "() Returns true if running application is an editor/tools build or false if a game build"},
   {"isCurrentScriptToolScript", 1, 1, Bool, "() Returns true if the calling script is a tools script"},
   {"getModNameFromPath", 2, 2, Text,
    "(string path) Attempts to extract a mod directory from path. Returns empty string on failure."},
   {"getPrefsPath", 1, 2, Text, "([fileName])"},
   {"execPrefs", 2, 4, Bool, "execPrefs(fileName [, nocalls [,journalScript]])"},
   {"export", 2, 4, None, "( wildCard [ , fileName [ , append ] ] )"},
   {"deleteVariables", 2, 2, None,
    "( wildCard ) Use the deleteVariables function to delete any global variable matching the wildCard "
    "statement."},
   {"linkNamespaces", 3, 3, None,
    "( className, superName ) Use the linkNamespaces function to create a constant link between a class and "
    "it's superclass."},
   {"quit", 1, 1, None, "() Use the quit function to stop the engine and quit to the command line."},
   {"forceQuit", 1, 1, None,
    "() Use the forceQuit function to forcefully stop the engine and quit to the command line."},
   {"quitWithErrorMessage", 2, 2, None,
    "(msg string) quitWithErrorMessage(msg) - Quit, showing the provided error message. This is equivalent to "
    "an AssertISV."},
   {"gotoWebPage", 2, 2, None, "( address ) - Open a URL in the user's favorite web browser."},
   {"deactivateDirectInput", 1, 1, None,
    "() Use the deactivateDirectInput function to de-activate polling of direct input devices"},
   {"activateDirectInput", 1, 1, None,
    "() Use the activateDirectInput function to activate polling of direct input devices"},
   {"findFirstFile", 2, 2, Text, "( strPattern )"},
   {"findNextFile", 2, 2, Text, "( strPattern )"},
   {"getFileCount", 2, 2, Int, "(strPattern) "},
   {"findFirstFileMultiExpr", 2, 2, Text, "(strPattern)"},
   {"findNextFileMultiExpr", 2, 2, Text,
    "(string pattern) Returns the next file matching a search begun in findFirstFile."},
   {"getFileCountMultiExpr", 2, 2, Int, "(strPattern) "},
   {"getFileCRC", 2, 2, Int, "(filename)"},
   {"isFile", 2, 2, Bool, "(fileName)"},
   {"isWriteableFileName", 2, 2, Bool, "(fileName)"},
   {"getDirectoryList", 2, 3, Text, "(strPath, intDepth)"},
   {"fileSize", 2, 2, Int, "(fileName)"},
   {"fileDelete", 2, 2, Bool, "(fileName)"},
   {"fileExt", 2, 2, Text, "(fileName)"},
   {"fileBase", 2, 2, Text, "fileBase(fileName)"},
   {"fileName", 2, 2, Text, "(filePathName) Extract the filename from the full path description"},
   {"filePath", 2, 2, Text, "(fileName) Extract the file path from a file's full desciption"},
   {"expandFilename", 2, 2, Text, "(string filename)"},
   {"expandOldFilename", 2, 2, Text, "(string filename)"},
   {"runFileZRV", 1, 0, None, "( path ) Use the runFileZRV function to execute a file"},
};

// Finds a function in the global namespace, or null when the lookup has nothing under that name,
// which the caller has to check.
Namespace::Entry* globalEntry(const char* name)
{
   // The console must be running before the lookup, because this may be the first test of the
   // process.
   ConsoleFunctionTest::start();
   // The name goes through the string table first, so the lookup gets the table's own pointer for
   // it and not the caller's.
   return Namespace::global()->lookup(StringTable::insert(name));
}

// Null text gives false, so an entry without usage fails the check and is not read. Only as many
// characters as the prefix has are compared: "(fileName) more" begins with "(fileName)", while
// text shorter than the prefix does not match.
bool beginsWith(const char* text, const char* prefix)
{
   return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

TEST(ConsoleLibraryRegistration, EveryFunctionHasItsLimitsKindAndUsage)
{
   for (const Registration& expected : Library)
   {
      SCOPED_TRACE(expected.name);
      Namespace::Entry* entry = globalEntry(expected.name);
      // An assertion and not an expectation, because the lines below read through the pointer. It
      // ends the whole test, so rows after a missing function are not looked at, whereas a wrong
      // limit or kind lets the loop go on.
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->mMinArgs, expected.minArgs);
      EXPECT_EQ(entry->mMaxArgs, expected.maxArgs);
      EXPECT_EQ(entry->mType, S32(expected.kind));
      // The full registered text is printed on failure, since the row holds only its beginning.
      EXPECT_TRUE(beginsWith(entry->mUsage, expected.usageBegins)) << entry->mUsage;
   }
}

// Every function with an upper limit refuses one argument too many, and every function with a
// lower limit above the name alone refuses a call without arguments, printing its usage.
TEST(ConsoleLibraryRegistration, WrongArgumentCountsAreRefusedWithTheUsage)
{
   for (const Registration& expected : Library)
   {
      SCOPED_TRACE(expected.name);
      // Holds up to two calls for each function, one too long and one too short. setWord, with 4
      // and 4, gets both; cls, with 1 and 1, gets only the long one; echo, with 2 and no upper
      // limit, gets only the short one; runFileZRV, with 1 and no upper limit, gets none and is
      // not called.
      std::vector<std::vector<const char*>> wrongCalls;
      // One entry more than allowed is enough: for setWord that makes five, which are the name and
      // four arguments where three are the limit.
      if (expected.maxArgs > 0)
         wrongCalls.push_back(std::vector<const char*>(size_t(expected.maxArgs + 1), "x"));
      // A minimum of 1 is met by the name alone, so such a function cannot be called with too few
      // arguments.
      if (expected.minArgs > 1)
         wrongCalls.push_back(std::vector<const char*>(1, "x"));
      for (std::vector<const char*>& args : wrongCalls)
      {
         // The first "x" only held the place of the function's name. The loop takes the list by
         // reference so that this can be written into it.
         args[0] = expected.name;
         // A new capture for each call, made before it, so that messages 0 and 1 below belong to
         // this call and not to an earlier one.
         ConsoleTest::Capture capture;
         // A refused call gives empty text whatever the function's result kind, so even a function
         // with a number result does not give "0". The refusal has to come before the function's
         // body runs: the table also holds quit and forceQuit, which would act on this process.
         EXPECT_EQ(call(args), "");
         // Exactly two messages, the warning and the usage. This is an assertion because the lines
         // below index both, and reading them from a shorter list would be out of bounds.
         ASSERT_EQ(capture.messages.size(), 2u);
         EXPECT_EQ(capture.messages[0].level, U32(ConsoleLogEntry::Warning));
         // The part before "::" is empty because the function belongs to the global namespace and
         // not to a named one.
         EXPECT_EQ(capture.messages[0].text, std::string("::") + expected.name + " - wrong number of arguments.");
         // The same beginning as in the registration test is expected here, after the word "usage:
         // " that the refusal puts in front of it.
         EXPECT_TRUE(beginsWith(capture.messages[1].text.c_str(),
                                (std::string("usage: ") + expected.usageBegins).c_str()))
            << capture.messages[1].text;
      }
   }
}

// A command group is a marker entry in the same list as the functions of the global namespace. It
// has no arguments or result, only a name and a description, so it is tested apart from the table
// above.
TEST(ConsoleLibraryRegistration, CommandGroupsCarryTheirDescriptions)
{
   struct Group
   {
      const char* name;
      const char* description;
   };
   // Names and descriptions are compared in full, unlike the usage texts above, so these must be
   // the complete texts.
   const Group groups[] = {
      {"Clipboard", "Miscellaneous functions to control the clipboard and clear the console."},
      {"StringFunctions", "General string manipulation functions."},
      {"FieldManipulators", "Functions to manipulate data returned in the form of \"x y z\"."},
      {"TaggedStrings", "Functions dealing with tagging/detagging strings."},
      {"Output", "Functions to output to the console."},
      {"MetaScripting", "Functions that let you manipulate the scripting engine programmatically."},
      {"InputManagement", "Functions that let you deal with input from scripts"},
      {"Namespaces", "Functions relating to the control of namespaces."},
      {"FileSystem",
       "Functions allowing you to search for files, read them, write them, and access their properties."},
   };
   // The entry list is read directly below, without call() or globalEntry(), which would otherwise
   // have started the console.
   ConsoleFunctionTest::start();
   for (const Group& group : groups)
   {
      SCOPED_TRACE(group.name);
      bool found = false;
      // Walks the linked list until a match or its end. When a match is found, walk still moves on
      // once before the loop stops, so only found may be used afterwards.
      for (Namespace::Entry* walk = Namespace::global()->mEntryList; walk && !found; walk = walk->mNext)
         found = walk->mType == Namespace::Entry::GroupMarker && std::strcmp(walk->cb.mGroupName, group.name) == 0 &&
                 walk->mUsage && std::strcmp(walk->mUsage, group.description) == 0;
      // Stays false when the list is empty or the group is missing. As an expectation it lets the
      // remaining groups be checked, and the trace above names the one that failed.
      EXPECT_TRUE(found);
   }
}
