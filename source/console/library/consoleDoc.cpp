// The console documentation dump: the whole script API printed on the console as
// declaration-like text (namespaces as classes, entries as methods, persistent fields as
// members) for a documentation generator to read from the console log.
#include "console/consoleConstructor.h"
#include "console/consoleNamespace.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "core/vector.h"
#include "platform/platformString.h"

namespace
{
// Longest declaration and doc text of a field documented in a namespace's usage.
constexpr U32 MaxFieldDeclarationLength = 255;
// Both limits cut only what is printed; printScriptFields carries on from the real end of the
// text, so a cut never hides a later field.
constexpr U32 MaxFieldDocLength = 1023;

// What one dump prints, and the open-group flag its command-group markers alternate on.
struct DumpOptions
{
   bool dumpScript;
   bool dumpEngine;
   // Lives as long as one dump and is passed by reference, so it carries over from one namespace
   // to the next.
   bool groupOpen = false;
};

// Signed because "%.*s" takes an int precision. Both pointers must lie in the same string, with
// end not before begin.
S32 sliceLength(const char* begin, const char* end)
{
   return S32(end - begin);
}

void printEmptyLine()
{
   Con::printf("%s", "");
}

// printNamespaceEntries asks only for script functions and the types isEngineFunction accepts, so
// a new callback type needs its own case here or its method prints without a return type.
const char* returnTypeName(S32 entryType)
{
   switch (entryType)
   {
   case Namespace::Entry::ScriptFunctionType:
      return "Script";
   case Namespace::Entry::StringCallbackType:
      return "string";
   case Namespace::Entry::IntCallbackType:
      return "int";
   case Namespace::Entry::FloatCallbackType:
      return "float";
   case Namespace::Entry::VoidCallbackType:
      return "void";
   case Namespace::Entry::BoolCallbackType:
      return "bool";
   default:
      return "";
   }
}

// Relies on the order of the enumerators: the callback types must stay contiguous, with the string
// type first and the bool type last.
bool isEngineFunction(S32 entryType)
{
   return entryType >= Namespace::Entry::StringCallbackType && entryType <= Namespace::Entry::BoolCallbackType;
}

// The usage lines of a class header. A line naming a command ("@word" or "\word") makes its
// first five letters the command in force; lines under "field" are left for the field list.
void printUsageLines(const char* usage)
{
   // Kept across lines, so a line without a command inherits the one above it. It starts empty,
   // which lets text before the first command print.
   char command[6] = {};
   const char* line = usage;
   while (true)
   {
      const char* end = strFindChar(line, '\n');
      if (!end)
         end = line + strLength(line);
      // An '@' anywhere in the line wins over a backslash, even one further left; the backslash is
      // looked for only when there is no '@'.
      const char* mark = nullptr;
      for (const char* c = line; c < end && !mark; c++)
         if (*c == '@')
            mark = c;
      for (const char* c = line; c < end && !mark; c++)
         if (*c == '\\')
            mark = c;
      if (mark)
      {
         // Copies up to five characters, not a whole word: "@field int a" gives "field" and is
         // held back, while "@note hi" gives "note " and ends the suppression. The bound on end
         // keeps a short command from reading into the next line.
         U32 i = 0;
         for (; i < 5 && mark + 1 + i < end; i++)
            command[i] = mark[1 + i];
         command[i] = 0;
      }
      if (strCompare(command, "field") != 0)
         Con::printf("%.*s", sliceLength(line, end), line);
      // Here end is either a newline or the terminator; stepping past the terminator would read
      // beyond the text.
      if (!*end)
         break;
      line = end + 1;
   }
}

// A null className selects the global namespace header, and a null parentName a class without a
// base. Each call needs a matching printClassFooter.
void printClassHeader(const char* usage, const char* className, const char* parentName, bool stub)
{
   if (stub)
   {
      Con::printf("/// Stub class");
      Con::printf("/// ");
      Con::printf("/// @note This is a stub class to ensure a proper class hierarchy. No ");
      Con::printf("///       information was available for this class.");
   }
   if (usage)
   {
      Con::printf("/*!");
      printUsageLines(usage);
      Con::printf(" */");
   }
   // Returns early because a C++ namespace takes neither a base nor an access label.
   if (!className)
   {
      Con::printf("namespace Global {");
      return;
   }
   if (parentName)
      Con::printf("class  %s : public %s {", className, parentName);
   else
      Con::printf("class  %s {", className);
   Con::printf("  public:");
}

// Closes the class and the global namespace form alike.
void printClassFooter()
{
   Con::printf("};");
   printEmptyLine();
}

// Leaves a documentation group open until printGroupEnd; used for command groups and for field
// groups.
void printGroupStart(const char* groupName, const char* description)
{
   printEmptyLine();
   Con::printf("   /*! @name %s", groupName);
   if (description && description[0])
   {
      Con::printf("   ");
      Con::printf("   %s", description);
   }
   Con::printf("   @{ */");
}

void printGroupEnd()
{
   Con::printf("   /// @}");
   printEmptyLine();
}

// One function: the argument list and the doc text come out of its usage text.
void printFunction(const char* returnType, const char* name, const char* usage)
{
   const char* args = "";
   S32 argsLength = 0;
   // Without a recognised argument list the whole usage text serves as the doc text.
   const char* doc = usage ? usage : "";

   if (usage)
   {
      const char* text = usage;
      while (*text == ' ')
         text++;
      const char* open = nullptr;
      if (*text == '(')
         open = text;
      else
      {
         // "object.name(arguments)" or the function's own name before the parenthesis.
         const char* paren = strFindChar(text, '(');
         // The name has to come before the parenthesis. Otherwise a parenthesis in ordinary prose,
         // as in "Returns the size (in bytes)", would be taken for an argument list.
         const char* own = strFindString(text, name);
         if (paren && own && own < paren)
            open = paren;
      }
      // An unclosed parenthesis leaves the arguments empty and the usage whole. For
      // dumpConsoleClasses below, args becomes "bool dumpScript = true, bool dumpEngine = true"
      // and doc starts at " dumps all declared".
      const char* close = open ? strFindChar(open, ')') : nullptr;
      if (close)
      {
         args = open + 1;
         argsLength = sliceLength(args, close);
         doc = close + 1;
      }
   }

   // A usage such as "(int a);" leaves just ";" after the list, which is no documentation, so no
   // comment block is printed.
   if (doc[0] && doc[0] != ';')
      Con::printf("   /*! %s */", doc);
   Con::printf("   virtual %s %s(%.*s) {}", returnType, name, argsLength, args);
}

// The entries of one namespace's own list, newest first.
void printNamespaceEntries(Namespace* ns, DumpOptions& options)
{
   for (Namespace::Entry* entry = ns->mEntryList; entry; entry = entry->mNext)
   {
      // Script functions are handled before the dumpEngine test, so group markers appear only when
      // engine functions are dumped.
      if (entry->mType == Namespace::Entry::ScriptFunctionType)
      {
         if (options.dumpScript)
            printFunction(returnTypeName(entry->mType), entry->mFunctionName, entry->mUsage);
      }
      else if (!options.dumpEngine)
         continue;
      else if (isEngineFunction(entry->mType))
         printFunction(returnTypeName(entry->mType), entry->mFunctionName, entry->mUsage);
      else if (entry->mType == Namespace::Entry::GroupMarker)
      {
         // A marker's role comes from the flag alone: the first one met opens a group and the next
         // closes it, so markers must come in pairs.
         if (options.groupOpen)
            printGroupEnd();
         else
            printGroupStart(entry->cb.mGroupName, entry->mUsage);
         options.groupOpen = !options.groupOpen;
      }
   }
}

void printField(bool deprecated, const char* typeName, const char* name, const char* docs)
{
   Con::printf("   /*!");
   if (docs && docs[0])
   {
      Con::printf("   %s", docs);
      Con::printf("   ");
   }
   if (deprecated)
      Con::printf("   @deprecated This member is deprecated, which means that its value is always undefined.");
   Con::printf("    */");
   // A deprecated field shows the word "deprecated" in place of its type, whatever typeName holds.
   Con::printf("   %s %s;", deprecated ? "deprecated" : typeName, name);
}

// The persistent fields of a class, in declaration order, with their group markers.
void printClassFields(const AbstractClassRep* rep)
{
   for (const AbstractClassRep::Field& field : rep->getFieldList())
   {
      // Group markers share the field list and are told apart by special type values, so they must
      // be sorted out before the type lookup.
      if (field.type == AbstractClassRep::StartGroupFieldType)
         printGroupStart(field.groupName, field.docs);
      else if (field.type == AbstractClassRep::EndGroupFieldType)
         printGroupEnd();
      else
      {
         // The lookup may give null, also for a deprecated field, where printField ignores the
         // type name anyway.
         ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
         printField(field.type == AbstractClassRep::DeprecatedFieldType, type ? type->getTypeClassName() : "<unknown>",
                    field.fieldName, field.docs);
      }
   }
}

// The next "@field" or "\field" command of a usage text, or none.
const char* findFieldCommand(const char* text)
{
   const char* at = strFindString(text, "@field");
   const char* backslash = strFindString(text, "\\field");
   if (!at)
      return backslash;
   if (!backslash)
      return at;
   // Taking the earlier of the two keeps the fields in text order when both spellings are mixed.
   return at < backslash ? at : backslash;
}

// Fields scripts document in a namespace's usage: "@field type name doc text".
void printScriptFields(const char* usage)
{
   // Each round resumes at docEnd, which lies beyond the command just handled, so the loop moves
   // forward and ends. usage must not be null.
   for (const char* command = findFieldCommand(usage); command; command = findFieldCommand(command))
   {
      // Six is the length of "@field" and of "\field".
      const char* declaration = command + 6;
      while (*declaration == ' ')
         declaration++;
      // The declaration runs to the second space: "@field int count Number of items" gives "int
      // count" and the doc text "Number of items". With fewer spaces it takes all the remaining
      // text.
      const char* firstSpace = strFindChar(declaration, ' ');
      const char* declarationEnd = firstSpace ? strFindChar(firstSpace + 1, ' ') : nullptr;
      if (!declarationEnd)
         declarationEnd = declaration + strLength(declaration);

      // Skips the separating space, but stays put on the terminator.
      const char* doc = *declarationEnd ? declarationEnd + 1 : declarationEnd;
      // Any '@' or backslash ends the doc text, not just a field command.
      const char* docEnd = doc;
      while (*docEnd && *docEnd != '@' && *docEnd != '\\')
         docEnd++;

      S32 declarationLength = sliceLength(declaration, declarationEnd);
      if (declarationLength > S32(MaxFieldDeclarationLength))
         declarationLength = MaxFieldDeclarationLength;
      S32 docLength = sliceLength(doc, docEnd);
      if (docLength > S32(MaxFieldDocLength))
         docLength = MaxFieldDocLength;

      Con::printf("   /*!");
      Con::printf("   %.*s", docLength, doc);
      Con::printf("    */");
      Con::printf("   %.*s;", declarationLength, declaration);
      command = docEnd;
   }
}

// Looks at the namespace's own list only; inherited entries and group markers do not count.
bool hasEntryOfKind(Namespace* ns, bool engine)
{
   for (Namespace::Entry* entry = ns->mEntryList; entry; entry = entry->mNext)
      if (engine ? isEngineFunction(entry->mType) : entry->mType == Namespace::Entry::ScriptFunctionType)
         return true;
   return false;
}

// Every namespace outside packages, parents before their children.
void collectNamespacesInOrder(Vector<Namespace*>& ordered)
{
   Vector<Namespace*> visited;
   // A linear search, so the ordering takes quadratic time in the number of namespaces.
   auto isVisited = [&visited](Namespace* ns) {
      for (Namespace* seen : visited)
         if (seen == ns)
            return true;
      return false;
   };

   for (Namespace* start = Namespace::getNamespaceList(); start; start = start->mNext)
   {
      Vector<Namespace*> chain;
      // Climbs until it meets a visited namespace, whose ancestors are already in the output.
      // Package namespaces are left out, but the climb goes on through them to their parents.
      for (Namespace* walk = start; walk && !isVisited(walk); walk = walk->mParent)
         if (!walk->mPackage)
         {
            visited.push_back(walk);
            chain.push_back(walk);
         }
      // The chain runs from child to ancestor, so it is appended backwards: C with parent B with
      // parent A gives A, B, C. The signed index lets an empty chain start at -1 and skip the
      // loop.
      for (S32 i = S32(chain.size()) - 1; i >= 0; i--)
         ordered.push_back(chain[i]);
   }
}

// An argument left out counts as true, so a call without arguments dumps everything. Script
// arguments start at index 1.
bool readFlag(S32 argc, const char** argv, S32 index)
{
   return argc > index ? strToBool(argv[index]) : true;
}
} // namespace

ConsoleFunctionGroupBegin(ConsoleDoc, "Console self-documentation functions. These output psuedo C++ suitable for "
                                      "feeeding through Doxygen or another auto documentation tool.");

ConsoleFunction(dumpConsoleClasses, void, 1, 3,
                "(bool dumpScript = true, bool dumpEngine = true) dumps all declared console classes to the "
                "console.\n\n"
                "@param dumpScript Specifies whether or not classes defined in script should be dumped.\n"
                "@param dumpEngine Specifies whether or not classes defined in the engine should be dumped.\n"
                "@return No return value")
{
   DumpOptions options{readFlag(argc, argv, 1), readFlag(argc, argv, 2)};

   Namespace::trashCache();
   Vector<Namespace*> ordered;
   collectNamespacesInOrder(ordered);

   for (Namespace* ns : ordered)
   {
      // A null name would make printClassHeader open the global namespace instead of a class.
      if (!ns->mName)
         continue;
      // Turning one kind off keeps only namespaces with a function of the other kind, which also
      // drops the stubs; they appear only when both flags are true.
      if (!options.dumpScript && !hasEntryOfKind(ns, true))
         continue;
      if (!options.dumpEngine && !hasEntryOfKind(ns, false))
         continue;

      // Stays null for a nameless parent too, and the class then prints without a base.
      const char* parentName = ns->mParent ? ns->mParent->mName : nullptr;
      if (ns->mEntryList || ns->mClassRep)
      {
         printClassHeader(ns->mUsage, ns->mName, parentName, false);
         printNamespaceEntries(ns, options);
         // Registered fields follow dumpEngine, while those written in the usage text follow
         // dumpScript. printUsageLines has already held the latter back from the header, so
         // without dumpScript they are not printed at all.
         if (options.dumpEngine && ns->mClassRep)
            printClassFields(ns->mClassRep);
         if (options.dumpScript && ns->mUsage)
            printScriptFields(ns->mUsage);
         printClassFooter();
      }
      else if (ns->mParent)
      {
         // Gives classes deriving from this one a declared base, although it has neither entries
         // nor a class of its own.
         printClassHeader(nullptr, ns->mName, parentName, true);
         printClassFooter();
      }
   }
}

ConsoleFunction(dumpConsoleFunctions, void, 1, 3,
                "(bool dumpScript = true, bool dumpEngine = true) Dumps all declared console functions to the "
                "console.\n\n"
                "@param dumpScript Specifies whether or not functions defined in script should be dumped.\n"
                "@param dumpEngine Specifies whether or not functions defined in the engine should be dumped.\n"
                "@return No return value")
{
   DumpOptions options{readFlag(argc, argv, 1), readFlag(argc, argv, 2)};

   printClassHeader(nullptr, nullptr, nullptr, false);
   // Functions of the namespaces up the global one's parent chain are printed in the same block,
   // sharing one group flag.
   for (Namespace* ns = Namespace::global(); ns; ns = ns->mParent)
      printNamespaceEntries(ns, options);
   printClassFooter();
}

ConsoleFunctionGroupEnd(ConsoleDoc);
