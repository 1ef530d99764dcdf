// Static registration records of script functions, methods and command groups, and the macros
// engine code declares them with. A record only collects its declaration during static
// construction; Con::init turns every record into a namespace entry.
#pragma once

#include "console/console.h"

class ConsoleConstructor
{
public:
   // What a record declares: a function of one of the five return types, or a group marker.
   // The record is one of about 1,500 written at every start, so it holds its one callback in
   // a union beside its kind.
   enum class Kind : U8
   {
      String,
      Int,
      Float,
      Void,
      Bool,
      Group,
   };
   union Callback
   {
      StringCallback string;
      IntCallback integer;
      FloatCallback floating;
      VoidCallback none;
      BoolCallback boolean;
   };
   Callback mCallback = {nullptr};
   Kind mKind = Kind::Group;
   bool mToolOnly = false;
   S32 mMina = 0; // 0 means no limit; a group marker has -1 and -2
   S32 mMaxa = 0;
   const char* mUsage = nullptr;
   const char* mFuncName = nullptr;
   const char* mClassName = nullptr; // none for a global function
   ConsoleConstructor* mNext = nullptr;

   // Head of the registration list: the last record constructed comes first.
   static ConsoleConstructor* first;

   ConsoleConstructor(const char* className, const char* funcName, StringCallback sfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, IntCallback ifunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, FloatCallback ffunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, VoidCallback vfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   ConsoleConstructor(const char* className, const char* funcName, BoolCallback bfunc, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false);
   // A command-group marker; a marker without usage repeats the usage of the marker before it.
   ConsoleConstructor(const char* className, const char* groupName, const char* usage);

   ConsoleConstructor(const ConsoleConstructor&) = delete;
   ConsoleConstructor& operator=(const ConsoleConstructor&) = delete;

   // Enters every record into its namespace, walking the list from its head.
   static void setup();

private:
   void init(Kind kind, const char* className, const char* funcName, const char* usage, S32 minArgs, S32 maxArgs,
             bool toolOnly);
};

// ---- Declaration macros ----------------------------------------------------------------------
// The function body follows the macro and sees `argc` and `argv` (argv[0] is the function
// name; for methods argv[1] is the object id); methods also see `object`. The return type is
// one of const char*, S32, F32, void or bool. Argument counts include the name (and for
// methods the object); 0 means no limit.

// A global script function.
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage)                                        \
   static returnType cf_##name(SimObject*, S32 argc, const char** argv);                                  \
   static ConsoleConstructor cc_##name##_obj(nullptr, #name, cf_##name, usage, minArgs, maxArgs);          \
   static returnType cf_##name(SimObject*, [[maybe_unused]] S32 argc, [[maybe_unused]] const char** argv)

// A script method of a C++ class derived from SimObject: `object` has the class's type.
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage)                               \
   static inline returnType cm_##className##_##name(className* object, S32 argc, const char** argv);     \
   static returnType cm_##className##_##name##_caster(SimObject* object, S32 argc, const char** argv)    \
   {                                                                                                      \
      return cm_##className##_##name(static_cast<className*>(object), argc, argv);                        \
   }                                                                                                      \
   static ConsoleConstructor cc_##className##_##name##_obj(#className, #name,                              \
                                                           cm_##className##_##name##_caster, usage,       \
                                                           minArgs, maxArgs);                             \
   static inline returnType cm_##className##_##name([[maybe_unused]] className* object,                   \
                                                    [[maybe_unused]] S32 argc,                            \
                                                    [[maybe_unused]] const char** argv)

// A function in a named namespace with no C++ class behind it (script classes, packages of
// engine code): `object` is the plain SimObject pointer, none for a call without object.
#define ConsoleNamespaceFunction(nameSpace, name, returnType, minArgs, maxArgs, usage)                    \
   static returnType cnf_##nameSpace##_##name(SimObject* object, S32 argc, const char** argv);           \
   static ConsoleConstructor cc_##nameSpace##_##name##_obj(#nameSpace, #name, cnf_##nameSpace##_##name,   \
                                                           usage, minArgs, maxArgs);                      \
   static returnType cnf_##nameSpace##_##name([[maybe_unused]] SimObject* object,                         \
                                              [[maybe_unused]] S32 argc,                                  \
                                              [[maybe_unused]] const char** argv)

// Command-group markers bracketing related functions (global, or methods of a class).
#define ConsoleFunctionGroupBegin(groupName, usage)                                                        \
   static ConsoleConstructor cfg_##groupName##_GroupBegin(nullptr, #groupName, usage)
#define ConsoleFunctionGroupEnd(groupName)                                                                 \
   static ConsoleConstructor cfg_##groupName##_GroupEnd(nullptr, #groupName, nullptr)
#define ConsoleMethodGroupBegin(className, groupName, usage)                                               \
   static ConsoleConstructor cc_##className##_##groupName##_GroupBegin(#className, #groupName, usage)
#define ConsoleMethodGroupEnd(className, groupName)                                                        \
   static ConsoleConstructor cc_##className##_##groupName##_GroupEnd(#className, #groupName, nullptr)
