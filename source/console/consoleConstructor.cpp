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

void ConsoleConstructor::init(const char* className, const char* funcName, const char* usage, S32 minArgs,
                              S32 maxArgs, bool toolOnly)
{
   mMina = minArgs;
   mMaxa = maxArgs;
   mFuncName = funcName;
   mUsage = usage;
   mClassName = className;
   mToolOnly = toolOnly;
   mSC = nullptr;
   mIC = nullptr;
   mFC = nullptr;
   mVC = nullptr;
   mBC = nullptr;
   mGroup = false;
   mOverload = false;
   mNS = false;
   mNext = first;
   first = this;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, StringCallback sfunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(className, funcName, usage, minArgs, maxArgs, toolOnly);
   mSC = sfunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, IntCallback ifunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(className, funcName, usage, minArgs, maxArgs, toolOnly);
   mIC = ifunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, FloatCallback ffunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(className, funcName, usage, minArgs, maxArgs, toolOnly);
   mFC = ffunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, VoidCallback vfunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(className, funcName, usage, minArgs, maxArgs, toolOnly);
   mVC = vfunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, BoolCallback bfunc,
                                       const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly)
{
   init(className, funcName, usage, minArgs, maxArgs, toolOnly);
   mBC = bfunc;
}

ConsoleConstructor::ConsoleConstructor(const char* className, const char* groupName, const char* usage)
{
   if (usage)
      gLastGroupUsage = usage;
   init(className, groupName, gLastGroupUsage, -1, -2, false);
   mGroup = true;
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
      auto add = [walk, ns](auto callback)
      {
         ns->addCommand(StringTable::insertLiteral(walk->mFuncName), callback, walk->mUsage, walk->mMina, walk->mMaxa,
                        walk->mToolOnly);
      };
      if (walk->mSC)
         add(walk->mSC);
      else if (walk->mIC)
         add(walk->mIC);
      else if (walk->mFC)
         add(walk->mFC);
      else if (walk->mVC)
         add(walk->mVC);
      else if (walk->mBC)
         add(walk->mBC);
      else if (walk->mGroup)
         ns->markGroup(walk->mFuncName, walk->mUsage);
   }
}
