// Registration records: filled and linked during static construction, entered into their
// namespaces by Con::init.
#include "console/consoleConstructor.h"

#include "console/consoleNamespace.h"
#include "core/stringTable.h"

// Zero-initialised before any dynamic construction, so records of every file may link in
// whatever order the files are constructed.
ConsoleConstructor* ConsoleConstructor::first = nullptr;

// Usage of the last group marker constructed with one; a closing marker repeats it.
static const char* gLastGroupUsage = nullptr;

void ConsoleConstructor::init(Kind kind, const char* className, const char* funcName, const char* usage,
                              S32 minArgs, S32 maxArgs, bool toolOnly)
{
   mKind = kind;
   mMina = minArgs;
   mMaxa = maxArgs;
   mFuncName = funcName;
   mUsage = usage;
   mClassName = className;
   mToolOnly = toolOnly;
   mNext = first;
   first = this;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, StringCallback sfunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(Kind::String, className, funcName, usage, minArgs, maxArgs, toolOnly);
   mCallback.string = sfunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, IntCallback ifunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(Kind::Int, className, funcName, usage, minArgs, maxArgs, toolOnly);
   mCallback.integer = ifunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, FloatCallback ffunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(Kind::Float, className, funcName, usage, minArgs, maxArgs, toolOnly);
   mCallback.floating = ffunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, VoidCallback vfunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(Kind::Void, className, funcName, usage, minArgs, maxArgs, toolOnly);
   mCallback.none = vfunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, BoolCallback bfunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(Kind::Bool, className, funcName, usage, minArgs, maxArgs, toolOnly);
   mCallback.boolean = bfunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* groupName, const char* usage)
{
   if (usage)
      gLastGroupUsage = usage;
   init(Kind::Group, className, groupName, gLastGroupUsage, -1, -2, false);
}

void ConsoleConstructor::setup()
{
   // Records of one class sit together: the namespace is looked up once for each run of them
   // (by the class name's text pointer, which a run shares).
   const char* runClassName = nullptr;
   Namespace* ns = nullptr;
   for (ConsoleConstructor* walk = first; walk; walk = walk->mNext)
   {
      if (!ns || walk->mClassName != runClassName)
      {
         ns = Con::lookupNamespace(walk->mClassName);
         runClassName = walk->mClassName;
      }
      // A record made with a null callback declares nothing.
      auto add = [walk, ns](auto callback)
      {
         if (callback)
            ns->addCommand(StringTable::insertLiteral(walk->mFuncName), callback, walk->mUsage, walk->mMina,
                           walk->mMaxa, walk->mToolOnly);
      };
      switch (walk->mKind)
      {
      case Kind::String:
         add(walk->mCallback.string);
         break;
      case Kind::Int:
         add(walk->mCallback.integer);
         break;
      case Kind::Float:
         add(walk->mCallback.floating);
         break;
      case Kind::Void:
         add(walk->mCallback.none);
         break;
      case Kind::Bool:
         add(walk->mCallback.boolean);
         break;
      case Kind::Group:
         ns->markGroup(walk->mFuncName, walk->mUsage);
         break;
      }
   }
}
