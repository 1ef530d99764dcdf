// How engine code calls script: global functions and methods by name, from the main thread
// or handed to it from others, and evaluation of script text.
#include "console/console.h"

#include "console/consoleDictionary.h"
#include "console/compiler/codeBlock.h"
#include "console/consoleNamespace.h"
#include "console/interpreter/interpreter.h"
#include "console/stringStack.h"
#include "component/dynamicConsoleMethodComponent.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"
#include "sim/simEvents.h"
#include "sim/simObject.h"

namespace
{
// Resets the scratch lent to native callbacks since the call began; a native callback still
// running keeps what it was lent.
void resetFunctionOffset()
{
   if (!Interpreter::inNativeCall())
      STR.clearFunctionOffset();
}

// The entry a name finds from a namespace; a name never interned has none.
Namespace::Entry* lookupEntry(Namespace* ns, const char* name)
{
   StringTableEntry interned = StringTable::lookup(name);
   return ns && interned ? ns->lookup(interned) : nullptr;
}
} // namespace

const char* Con::execute(S32 argc, const char** argv)
{
   if (argc < 1)
      return "";
   if (!isMainThread())
      return Sim::handOffToMainThread(argc, argv);
   Namespace::Entry* entry = lookupEntry(Namespace::global(), argv[0]);
   const char* result = "";
   if (entry)
      result = entry->execute(argc, argv, &gEvalState);
   else
      warnf(ConsoleLogEntry::Script, "%s: Unknown command.", argv[0]);
   resetFunctionOffset();
   return result;
}

const char* Con::execute(SimObject* object, S32 argc, const char** argv, bool thisCallOnly)
{
   if (argc < 2)
      return "";
   // Objects belong to the main thread; a method call cannot be handed over with them.
   if (!isMainThread())
   {
      errorf(ConsoleLogEntry::Script, "Con::execute - method %s called from another thread; ignored.", argv[0]);
      return "";
   }
   if (!object)
   {
      errorf(ConsoleLogEntry::Script, "Con::execute - %s: no object to call the method on.", argv[0]);
      return "";
   }
   if (!thisCallOnly)
      DynamicConsoleMethodComponent::forwardToComponents(object, argc, argv);

   U32 id = object->getId();
   Namespace* ns = object->getNamespace();
   if (!ns)
   {
      warnf(ConsoleLogEntry::Script, "Con::execute - %u has no namespace: %s", id, argv[0]);
      return "";
   }
   Namespace::Entry* entry = lookupEntry(ns, argv[0]);
   if (!entry)
      return "";

   char idBuffer[Number::TextSize];
   Number::formatInt(idBuffer, id);
   const char* savedArg = argv[1];
   argv[1] = idBuffer;
   SimObject* savedObject = gEvalState.thisObject;
   gEvalState.thisObject = object;
   const char* result = entry->execute(argc, argv, &gEvalState);
   gEvalState.thisObject = savedObject;
   argv[1] = savedArg;
   resetFunctionOffset();
   return result;
}

const char* Con::executef(S32 argc, ...)
{
   if (argc < 1 || U32(argc) > MaxExecuteArgs)
   {
      errorf(ConsoleLogEntry::Script, "Con::executef - %d arguments; 1 to %u are allowed.", argc, MaxExecuteArgs);
      return "";
   }
   const char* argv[MaxExecuteArgs];
   va_list args;
   va_start(args, argc);
   for (S32 i = 0; i < argc; i++)
      argv[i] = va_arg(args, const char*);
   va_end(args);
   return execute(argc, argv);
}

const char* Con::executef(SimObject* object, S32 argc, ...)
{
   if (argc < 1 || U32(argc) > MaxExecuteArgs - 1)
   {
      errorf(ConsoleLogEntry::Script, "Con::executef - %d arguments to a method; 1 to %u are allowed.", argc,
             MaxExecuteArgs - 1);
      return "";
   }
   // The method name goes to position 0 and stays at 1, where execute puts the object id.
   const char* argv[MaxExecuteArgs];
   va_list args;
   va_start(args, argc);
   for (S32 i = 0; i < argc; i++)
      argv[i + 1] = va_arg(args, const char*);
   va_end(args);
   argv[0] = argv[1];
   return execute(object, argc + 1, argv, false);
}

const char* Con::evaluate(const char* string, bool echo, const char* fileName)
{
   if (echo)
      printf("%s%s", getVariable("$Con::Prompt"), string);
   // Text from a file runs in a call frame of its own; other text in the innermost frame's
   // variables (global scope when there is none).
   StringTableEntry file = fileName ? StringTable::insert(fileName) : nullptr;
   CodeBlock* block = new CodeBlock;
   return block->compileExec(file, string, false, file ? -1 : 0);
}

const char* Con::evaluatef(const char* format, ...)
{
   char buffer[MaxLineLength];
   va_list args;
   va_start(args, format);
   strFormatV(buffer, sizeof(buffer), format, args);
   va_end(args);
   return evaluate(buffer);
}

bool Con::isFunction(const char* name)
{
   return lookupEntry(Namespace::global(), name) != nullptr;
}
