// The interpreter's function declarations and calls: declaring script functions into their
// namespaces, resolving call sites (again whenever namespaces or packages change), and calling
// script functions, native callbacks and methods with their argument checks and results.
#include <cstring>
#include <typeinfo>

#include "component/dynamicConsoleMethodComponent.h"
#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/receiverCache.h"
#include "console/interpreter/runs.h"
#include "console/compiler/opcodes.h"
#include "sim/simBase.h"
#include "console/stringStack.h"
#include "core/memory.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"

using namespace Compiler;
using namespace Interpreter;

namespace
{
// The routing value an object gives for a method that one of its components has.
constexpr const char* ComponentRouting = "-2";

const char* nameOrEmpty(const char* name)
{
   return name ? name : "";
}

// A failed call: its argument frame goes and its value is the empty string.
U32 failCall(U32 next)
{
   STR.popFrame();
   STR.setEmptyString();
   return next;
}

// A call of a script function that has no code: it fails like a call of no function.
U32 callScriptOrFail(const Run& run, Namespace::Entry* entry, StringTableEntry fnName, U32 argc, const char** argv,
                     CallArguments arguments, U32 next)
{
   if (isScriptFunctionWithoutCode(entry))
      return failCall(next);
   return callScript(run, entry, fnName, argc, argv, arguments, next);
}

// "name -> parent -> ..." of an object's namespace chain, for the unknown-method message.
void describeNamespaces(Namespace* ns, char* buffer, U32 size)
{
   U32 length = 0;
   buffer[0] = 0;
   for (; ns && length < size - 1; ns = ns->mParent)
      length += U32(strFormat(buffer + length, size - length, "%s%s", length ? " -> " : "", nameOrEmpty(ns->mName)));
}

// Runs a native entry and delivers its result as the next instruction wants it; returns the ip
// to go on at.
U32 callNative(const Run& run, Namespace::Entry* entry, StringTableEntry fnName, U32 argc, const char** argv,
               U32 next)
{
   // The call's file and line are formatted only for a message (into a buffer that any later
   // script run reuses, so never before the callback runs).
   auto where = [&] { return run.block->getFileLine(next - 4); };
   if (entry->mToolOnly)
   {
      Con::errorf(ConsoleLogEntry::Script,
                  "%s: %s::%s - attempting to call tools only function from outside of tools.", where(),
                  nameOrEmpty(entry->mNamespace->mName), fnName);
      return failCall(next);
   }
   if ((entry->mMinArgs && S32(argc) < entry->mMinArgs) || (entry->mMaxArgs && S32(argc) > entry->mMaxArgs))
   {
      Con::warnf(ConsoleLogEntry::Script, "%s: %s::%s - wrong number of arguments.", where(),
                 nameOrEmpty(entry->mNamespace->mName), fnName);
      Con::warnf(ConsoleLogEntry::Script, "%s: usage: %s", where(), nameOrEmpty(entry->mUsage));
      return failCall(next);
   }

   // Scratch lent to the callback lasts until it returns.
   U32 savedOffset = STR.getFunctionOffset();
   SimObject* object = gEvalState.thisObject;
   ResultUse use = resultUseAt(run, next);
   gState.nativeDepth++;
   switch (entry->mType)
   {
   case Namespace::Entry::StringCallbackType:
   {
      const char* result = entry->cb.mStringCallbackFunc(object, S32(argc), argv);
      STR.popFrame();
      if (!result)
         STR.setEmptyString();
      else if (result == STR.getStringValue())
         STR.setStringValue(result, strLength(result));
      else
         STR.setStringValue(result);
      break;
   }
   case Namespace::Entry::VoidCallbackType:
      entry->cb.mVoidCallbackFunc(object, S32(argc), argv);
      STR.popFrame();
      if (use != ResultDropped)
         Con::warnf(ConsoleLogEntry::General, "%s: Call to %s in %s uses result of void function call.", where(),
                    fnName, nameOrEmpty(run.functionName));
      STR.setEmptyString();
      break;
   default:
   {
      bool isFloat = entry->mType == Namespace::Entry::FloatCallbackType;
      S64 intValue = 0;
      F64 floatValue = 0;
      if (entry->mType == Namespace::Entry::IntCallbackType)
         intValue = entry->cb.mIntCallbackFunc(object, S32(argc), argv);
      else if (entry->mType == Namespace::Entry::BoolCallbackType)
         intValue = entry->cb.mBoolCallbackFunc(object, S32(argc), argv) ? 1 : 0;
      else
         floatValue = entry->cb.mFloatCallbackFunc(object, S32(argc), argv);
      STR.popFrame();
      if (use == ResultAsInt)
      {
         gState.intStack[++gState.intTop] = isFloat ? S64(floatValue) : intValue;
         next++;
      }
      else if (use == ResultAsFloat)
      {
         gState.floatStack[++gState.floatTop] = isFloat ? floatValue : F64(intValue);
         next++;
      }
      else if (use == ResultDropped)
         next++;
      else if (use == ResultAsArgument)
      {
         // Passed on as an argument: a whole number goes as an integer (see pushFloatArgument).
         if (isFloat)
            pushFloatArgument(floatValue);
         else
            STR.pushInteger(S32(intValue));
         next++;
      }
      else if (isFloat)
         STR.setFloatValue(floatValue);
      else
         STR.setIntValue(S32(intValue));
      break;
   }
   }
   gState.nativeDepth--;
   STR.setFunctionOffset(savedOffset);
   return next;
}

// Whether callNative leaves a new current string whatever the call finds (a text callback's
// result, nothing, a failure's empty string, or a number result taken as text or returned), so
// that the current string below the call's frame is never read again: only a number callback
// whose result goes to a number stack, on as an argument or nowhere leaves it as it was.
bool replacesCurrentString(const Namespace::Entry* entry, ResultUse use)
{
   return entry->mType == Namespace::Entry::StringCallbackType || entry->mType == Namespace::Entry::VoidCallbackType ||
          use == ResultAsText || use == ResultReturned;
}

// callNative of the call at ip (its operand) with the argument vector, a method's receiver the
// object it runs on.
U32 callNativeOf(const Run& run, U32 ip, Namespace::Entry* entry, SimObject* receiver, U32 argc, const char** argv)
{
   SimObject* savedObject = gEvalState.thisObject;
   if (receiver)
      gEvalState.thisObject = receiver;
   U32 next = callNative(run, entry, argv[0], argc, argv, ip + 3);
   gEvalState.thisObject = savedObject;
   return next;
}

// Whether a method's receiver argument, passed as an integer, is the receiver's id.
bool isReceiverId(const SimObject* receiver, S32 value)
{
   return receiver && receiver->getId() == SimObjectId(value);
}

// Copies the receiver's id text, which the object keeps written, into an argument's room (of
// StringStack::NumberTextSize bytes): a copy, as the callback may delete the object. Natives
// called again and again on one object (a set's count and members) format its id once.
void copyIdText(char* place, const SimObject* receiver)
{
   static_assert(SimObject::IdTextSize <= StringStack::NumberTextSize);
   std::memcpy(place, receiver->getIdString(), SimObject::IdTextSize);
}

// A method's receiver: an id passed as an integer is found without its text (the parameter
// %this then takes the integer), any other argument by its text.
SimObject* findMethodReceiver(const char** argv, StringStack::IntegerArguments& integers)
{
   SimObject* object = nullptr;
   if ((integers.pending & 2) && findReceiverByNumber(integers.values[1], object))
      return object;
   StringStack::writeIntegerArgument(argv, integers, 1);
   return findReceiver(argv[1], false);
}

// The receiver of a method call read in place from the innermost argument frame, as
// findMethodReceiver finds it; none when the call has no arguments, no object answers, or the
// receiver is a number that only its text can name.
[[gnu::always_inline]] inline SimObject* frameReceiver()
{
   SimObject* object = nullptr;
   if (STR.getFrameArgumentCount() == 0)
      return nullptr;
   STR.visitFrameArguments(1, [&](U32, const char* text, S32 integer) {
      if (text)
         object = findReceiver(text, false);
      else if (!findReceiverByNumber(integer, object))
         object = nullptr;
   });
   return object;
}

// Whether the object's class may route a method call elsewhere: only forwarding components
// (DynamicConsoleMethodComponent and the classes made from it) have a handlesConsoleMethod
// other than SimObject's, which routes none. A class found plain joins the classes kept.
[[gnu::noinline]] bool classMayRouteMethods(SimObject* object)
{
   if (dynamic_cast<DynamicConsoleMethodComponent*>(object))
      return true;
   U32& next = gState.nextPlainReceiverClass;
   gState.plainReceiverClasses[next] = &typeid(*object);
   next = (next + 1) % PlainReceiverClassCount;
   return false;
}

// classMayRouteMethods, known at once, without a virtual call, for a receiver of a class kept as
// plain (gState.plainReceiverClasses): one class has one type record in the program.
[[gnu::always_inline]] inline bool mayRouteMethods(SimObject* object)
{
   const std::type_info* type = &typeid(*object);
   for (const std::type_info* plain : gState.plainReceiverClasses)
      if (type == plain)
         return false;
   return classMayRouteMethods(object);
}

// Whether the object hands the method to its components.
bool routesToComponents(SimObject* object, StringTableEntry fnName)
{
   const char* routing = nullptr;
   return mayRouteMethods(object) && object->handlesConsoleMethod(fnName, &routing) && routing &&
          strCompare(routing, ComponentRouting) == 0;
}

// The entry a Parent:: call names: the function in the parent of the running function's
// namespace.
Namespace::Entry* parentEntry(const Run& run, StringTableEntry fnName)
{
   Namespace* ns = run.thisNamespace;
   return ns && ns->mParent ? ns->mParent->lookup(fnName) : nullptr;
}

// The entry the resolved function call at ip (the call's operand) names, looked up again when
// namespaces or packages changed since it was found.
Namespace::Entry* resolvedEntry(const Run& run, U32 ip, StringTableEntry fnName)
{
   CodeBlock::CallSite* site = run.block->getCallSite(run.code[ip + 1]);
   if (!site)
      return nullptr;
   U32 sequence = Namespace::cacheSequenceOf(site->lookupNamespace);
   if (site->sequence != sequence)
      *site = resolvedSite(site->lookupNamespace ? site->lookupNamespace->lookup(fnName) : nullptr,
                           site->lookupNamespace, sequence);
   return site->entry;
}

// A method call site's word, once the call has run, holds this mark with the index of its call
// site (the compiled code leaves it 0: a method call names no namespace). The mark lies beyond
// every identifier word, so such code no longer passes as the compiled file it was read from.
constexpr U32 MethodSiteMark = 0x80000000u;
// A site that has met receivers of more than one namespace keeps the callees of the last
// MethodSiteWays of them, the latest found first, in as many sites from its index on (marked
// so), so that a call over objects of a few classes in turn finds each one's method without a
// look-up.
constexpr U32 ManyWaysMark = 0x40000000u;
constexpr U32 MethodSiteWays = 4;

// The way of the method call site at ip for which match holds, or null (also before the call
// has run).
template <class Match>
[[gnu::always_inline]] inline CodeBlock::CallSite* methodSiteWay(const Run& run, U32 ip, Match match)
{
   U32 word = run.code[ip + 1];
   if (!(word & MethodSiteMark))
      return nullptr;
   U32 first = word & ~(MethodSiteMark | ManyWaysMark);
   U32 ways = word & ManyWaysMark ? MethodSiteWays : 1;
   for (U32 way = 0; way < ways; way++)
      if (CodeBlock::CallSite* site = run.block->getCallSite(first + way); site && match(*site))
         return site;
   return nullptr;
}

// The site of a method call at ip that keeps ns's current callee, or null.
[[gnu::always_inline]] inline CodeBlock::CallSite* keptMethodSite(const Run& run, U32 ip, Namespace* ns)
{
   U32 sequence = Namespace::cacheSequenceOf(ns);
   return methodSiteWay(run, ip, [ns, sequence](const CodeBlock::CallSite& site) {
      return site.lookupNamespace == ns && site.sequence == sequence;
   });
}

// Keeps a site resolved for a method call at ip: in place of the site of its namespace found
// stale, else as the first of the call's ways. A call's first site is its only one; the first
// other namespace gives the call its ways, the old site the second.
void keepMethodSite(const Run& run, U32 ip, const CodeBlock::CallSite& resolved)
{
   U32& word = run.code[ip + 1];
   if (word == 0)
   {
      word = MethodSiteMark | run.block->addCallSite(resolved);
      return;
   }
   if (!(word & MethodSiteMark))
      return;
   if (CodeBlock::CallSite* stale = methodSiteWay(run, ip, [&resolved](const CodeBlock::CallSite& site) {
          return site.lookupNamespace == resolved.lookupNamespace;
       }))
   {
      *stale = resolved;
      return;
   }
   U32 first = word & ~(MethodSiteMark | ManyWaysMark);
   if (!(word & ManyWaysMark))
   {
      CodeBlock::CallSite only = *run.block->getCallSite(first);
      U32 ways = run.block->addCallSite(resolved);
      run.block->addCallSite(only);
      for (U32 way = 2; way < MethodSiteWays; way++)
         run.block->addCallSite({nullptr, nullptr, 0, 0});
      word = MethodSiteMark | ManyWaysMark | ways;
      return;
   }
   for (U32 way = MethodSiteWays - 1; way > 0; way--)
      *run.block->getCallSite(first + way) = *run.block->getCallSite(first + way - 1);
   *run.block->getCallSite(first) = resolved;
}

// The entry a method call finds in the receiver's namespace, kept at the call site with the
// namespace that answers its lookups and the namespaces' cache sequence, and looked up again
// when either differs.
Namespace::Entry* methodEntry(const Run& run, U32 ip, Namespace* ns, StringTableEntry fnName)
{
   if (!ns)
      return nullptr;
   ns = ns->lookupOwner();
   if (CodeBlock::CallSite* site = keptMethodSite(run, ip, ns))
      return site->entry;
   Namespace::Entry* entry = ns->lookup(fnName);
   keepMethodSite(run, ip, resolvedSite(entry, ns, ns->getCacheSequence()));
   return entry;
}

// Whether a call of the entry runs at once, with no run of its own: a native callback, or a
// script function declared without a body (an empty one), whose call gives "" and does
// nothing else.
bool runsAtOnce(const Namespace::Entry* entry)
{
   return entry && ((entry->mType >= Namespace::Entry::StringCallbackType &&
                     entry->mType <= Namespace::Entry::BoolCallbackType) ||
                    isScriptFunctionWithoutCode(entry));
}

// Whether the method call site at ip (the call's operand) decides the direct call for the
// receiver, from what it keeps: it holds the receiver's namespace, current, and the receiver
// routes no method calls. Its answer, directSiteEntry, goes to callee (a method that is no
// script function with code, a native, is null there: such a call takes the general path), and
// the entry it keeps to kept.
[[gnu::always_inline]] inline bool keptMethodCallee(const Run& run, U32 ip, SimObject* receiver,
                                                    Namespace::Entry*& callee, Namespace::Entry*& kept)
{
   if (mayRouteMethods(receiver))
      return false;
   Namespace* ns = receiver->getNamespace();
   CodeBlock::CallSite* site = keptMethodSite(run, ip, ns ? ns->lookupOwner() : nullptr);
   if (!site)
      return false;
   callee = directSiteEntry(site);
   kept = site->entry;
   return true;
}

// directMethodCallee of a call whose site decides nothing for it (see keptMethodCallee), found
// by the call's name; apart, so that the kept callee's way saves few registers.
[[gnu::noinline]] Namespace::Entry* foundMethodCallee(const Run& run, U32 ip, U32 kind, SimObject* receiver)
{
   StringTableEntry fnName = run.block->getIdent(run.code[ip]);
   if (!fnName)
      return nullptr;
   if (kind == ParentCall)
      return directlyRunnable(parentEntry(run, fnName));
   if (routesToComponents(receiver, fnName))
      return nullptr;
   return directlyRunnable(methodEntry(run, ip, receiver->getNamespace(), fnName));
}
} // namespace

Namespace::Entry* Interpreter::directMethodCallee(const Run& run, U32 ip, U32 kind, SimObject*& receiver)
{
   if (kind == MethodCall)
   {
      receiver = frameReceiver();
      if (!receiver)
         return nullptr;
      Namespace::Entry* callee;
      Namespace::Entry* kept;
      if (keptMethodCallee(run, ip, receiver, callee, kept)) [[likely]]
         return callee;
   }
   return foundMethodCallee(run, ip, kind, receiver);
}

Namespace::Entry* Interpreter::directReceiverCallee(const Run& run, U32 ip, SimObject* receiver,
                                                    Namespace::Entry*& native)
{
   Namespace::Entry* callee;
   Namespace::Entry* kept;
   if (keptMethodCallee(run, ip, receiver, callee, kept)) [[likely]]
   {
      if (!callee && runsAtOnce(kept))
         native = kept;
      return callee;
   }
   callee = foundMethodCallee(run, ip, MethodCall, receiver);
   if (!callee)
      native = nativeCallee(run, ip, MethodCall, receiver);
   return callee;
}

bool Interpreter::inNativeCall()
{
   return gState.nativeDepth > 0;
}

U32 Interpreter::declareFunction(const Run& run, U32 ip)
{
   CodeBlock* block = run.block;
   const U32* code = run.code;
   StringTableEntry fnName = block->getIdent(code[ip]);
   StringTableEntry nsName = block->getIdent(code[ip + 1]);
   StringTableEntry package = block->getIdent(code[ip + 2]);
   bool hasBody = code[ip + 3] != 0;
   U32 endIp = code[ip + FuncDeclEndIpWord];
   if (!fnName)
      return endIp;

   // Declarations go into the base namespaces, below every active package.
   Namespace::unlinkPackages();
   Namespace* ns = Namespace::find(nsName, package);
   ns->addFunction(fnName, block, hasBody ? ip : 0, gState.regs.curFnDocBlock);
   if (gState.regs.curNSDocBlock && nsName && StringTable::lookup(gState.regs.nsDocBlockClass) == nsName)
   {
      if (ns->mCleanUpUsage)
         Memory::free(const_cast<char*>(ns->mUsage));
      ns->mUsage = strDuplicate(gState.regs.curNSDocBlock, __FILE__, __LINE__);
      ns->mCleanUpUsage = true;
      gState.regs.curNSDocBlock = nullptr;
   }
   Namespace::relinkPackages();
   gState.regs.curFnDocBlock = nullptr;
   return endIp;
}

Namespace::Entry* Interpreter::nativeCallee(const Run& run, U32 ip, U32 kind, SimObject* receiver)
{
   StringTableEntry fnName = run.block->getIdent(run.code[ip]);
   if (!fnName)
      return nullptr;
   Namespace::Entry* entry = nullptr;
   if (kind == FunctionCall)
      entry = resolvedEntry(run, ip, fnName);
   else if (kind == MethodCall && receiver && !routesToComponents(receiver, fnName))
      entry = methodEntry(run, ip, receiver->getNamespace(), fnName);
   return runsAtOnce(entry) ? entry : nullptr;
}

// Laid out in one body with the native's call and the delivery of its result.
[[gnu::flatten]] U32 Interpreter::callNativeWith(Run& run, U32 ip, Namespace::Entry* entry, SimObject* receiver,
                                                 U32 count, const char* const* texts, const S32* values)
{
   notePosition(run, ip - 1);
   if (isScriptFunctionWithoutCode(entry))
   {
      STR.setEmptyString();
      return ip + 3;
   }
   // The callback gets the frame its call's instructions would have pushed, which holds a copy
   // of each text (the variable a text lies in may change while the callback runs), and the
   // integers' texts beside it.
   StringTableEntry fnName = run.block->getIdent(run.code[ip]);
   const char* argv[MostValueArguments + 1];
   char integerTexts[MostValueArguments][StringStack::NumberTextSize];
   argv[0] = fnName;
   if (STR.hasUnwrittenInteger() && replacesCurrentString(entry, resultUseAt(run, ip + 3)))
      STR.setEmptyString();
   STR.pushFrame();
   for (U32 i = 0; i < count; i++)
      if (texts && texts[i])
      {
         STR.setStringValue(texts[i]);
         argv[i + 1] = STR.getStringValue();
         STR.push();
      }
      else
      {
         if (i == 0 && isReceiverId(receiver, values[0]))
            copyIdText(integerTexts[0], receiver);
         else
            Number::formatInt(integerTexts[i], values[i]);
         argv[i + 1] = integerTexts[i];
      }
   return callNativeOf(run, ip, entry, receiver, count + 1, argv);
}

U32 Interpreter::callNativeInFrame(Run& run, U32 ip, SimObject* receiver)
{
   if (run.noCalls || gEvalState.traceOn || STR.getFrameArgumentCount() >= StringStack::MaxArgs)
      return 0;
   Namespace::Entry* entry = nullptr;
   U32 kind = run.code[ip + 2];
   if (kind == FunctionCall)
   {
      const CodeBlock::CallSite* site = run.block->getCallSite(run.code[ip + 1]);
      if (site && site->sequence == Namespace::cacheSequenceOf(site->lookupNamespace))
         entry = site->entry;
   }
   else if (kind == MethodCall && receiver)
   {
      Namespace::Entry* callee;
      if (!keptMethodCallee(run, ip, receiver, callee, entry))
         entry = nullptr;
   }
   if (!runsAtOnce(entry))
      return 0;
   notePosition(run, ip - 1);
   if (isScriptFunctionWithoutCode(entry))
      return failCall(ip + 3);
   StringTableEntry fnName = run.block->getIdent(run.code[ip]);
   U32 argc;
   const char** argv;
   StringStack::IntegerArguments integers;
   STR.getArgcArgv(fnName, &argc, &argv, integers);
   if (kind == MethodCall && (integers.pending & 2) && isReceiverId(receiver, integers.values[1]))
   {
      copyIdText(const_cast<char*>(argv[1]), receiver);
      integers.pending &= ~U64(2);
   }
   StringStack::writeIntegerArguments(argv, integers);
   return callNativeOf(run, ip, entry, kind == MethodCall ? receiver : nullptr, argc, argv);
}

U32 Interpreter::callFunction(Run& run, U32 ip, U32 opcode, SimObject* receiver)
{
   CodeBlock* block = run.block;
   U32* code = run.code;
   U32 callIp = ip - 1;
   U32 next = ip + 3;
   StringTableEntry fnName = block->getIdent(code[ip]);
   U32 kind = code[ip + 2];
   if (!fnName)
      return failCall(next);

   Namespace::Entry* entry = nullptr;
   if (opcode == OpCallFuncResolve)
   {
      StringTableEntry nsName = block->getIdent(code[ip + 1]);
      Namespace* ns = nsName ? Namespace::find(nsName) : Namespace::global();
      entry = ns ? ns->lookup(fnName) : nullptr;
      if (!entry)
      {
         Con::warnf(ConsoleLogEntry::General, "%s: Unable to find function %s%s%s", block->getFileLine(callIp),
                    nameOrEmpty(nsName), nsName ? "::" : "", fnName);
         return failCall(next);
      }
      // Later runs take the entry from the call site, until namespaces change.
      CodeBlock::CallSite site = resolvedSite(entry, ns, Namespace::cacheSequenceOf(ns));
      code[ip + 1] = block->addCallSite(site);
      // The word keeps the use of the call's result (see callWord).
      code[callIp] = callWord(OpCallFunc, callResultUse(code[callIp]));
   }
   else if (kind == FunctionCall)
      entry = resolvedEntry(run, ip, fnName);
   else if (kind == ParentCall)
      entry = parentEntry(run, fnName);

   notePosition(run, callIp);
   // A script function's parameters read the arguments where they lie, with no argument vector
   // made. Tracing prints the arguments, and every other case (natives, components, missing
   // receivers and functions, too many arguments) reads them as a vector below. A method call's
   // receiver found in place (here, or by the dispatch loop before it sent the call here) and
   // the method found for it serve both ways.
   U32 passed = STR.getFrameArgumentCount();
   bool inPlace = !run.noCalls && !gEvalState.traceOn && passed < StringStack::MaxArgs;
   if (kind != MethodCall)
      receiver = nullptr;
   else if (!receiver && inPlace)
      receiver = frameReceiver();
   bool routed = false;
   if (receiver)
   {
      routed = routesToComponents(receiver, fnName);
      entry = methodEntry(run, ip, receiver->getNamespace(), fnName);
   }
   if (inPlace && (kind != MethodCall || (receiver && !routed)) && entry &&
       entry->mType == Namespace::Entry::ScriptFunctionType)
   {
      SimObject* savedObject = gEvalState.thisObject;
      if (receiver)
         gEvalState.thisObject = receiver;
      const char* nameOnly[] = {fnName};
      next = callScriptOrFail(run, entry, fnName, passed + 1, nameOnly, {nullptr, true}, next);
      gEvalState.thisObject = savedObject;
      return next;
   }
   U32 argc;
   const char** argv;
   StringStack::IntegerArguments integers;
   STR.getArgcArgv(fnName, &argc, &argv, integers);

   SimObject* savedObject = gEvalState.thisObject;
   SimObject* object = nullptr;
   bool componentsHandled = false;
   if (kind == MethodCall)
   {
      object = receiver;
      if (!object && argc > 1 && (object = findMethodReceiver(argv, integers)))
      {
         routed = routesToComponents(object, fnName);
         entry = methodEntry(run, ip, object->getNamespace(), fnName);
      }
      if (!object)
      {
         StringStack::writeIntegerArguments(argv, integers);
         Con::warnf(ConsoleLogEntry::General, "%s: Unable to find object: '%s' attempting to call function '%s'",
                    block->getFileLine(callIp), argc > 1 ? argv[1] : "", fnName);
         return failCall(next);
      }
      gEvalState.thisObject = object;
      if (routed)
      {
         StringStack::writeIntegerArguments(argv, integers);
         componentsHandled = DynamicConsoleMethodComponent::forwardToComponents(object, S32(argc), argv);
         // The components' code may have changed the namespaces.
         entry = methodEntry(run, ip, object->getNamespace(), fnName);
      }
   }

   if (!entry || entry->mType == Namespace::Entry::InvalidFunctionType ||
       entry->mType == Namespace::Entry::GroupMarker || run.noCalls)
   {
      if (!run.noCalls && !componentsHandled)
      {
         const char* where = block->getFileLine(callIp);
         Con::warnf(ConsoleLogEntry::General, "%s: Unknown command %s.", where, fnName);
         if (object)
         {
            char chain[1024];
            describeNamespaces(object->getNamespace(), chain, sizeof(chain));
            Con::warnf(ConsoleLogEntry::General, "  Object %s(%d) %s", nameOrEmpty(object->getName()),
                       S32(object->getId()), chain);
         }
      }
      gEvalState.thisObject = savedObject;
      return failCall(next);
   }

   // Everything but a script function reads the arguments as text.
   bool passIntegers = entry->mType == Namespace::Entry::ScriptFunctionType && !gEvalState.traceOn;
   if (!passIntegers)
      StringStack::writeIntegerArguments(argv, integers);
   if (entry->mType == Namespace::Entry::ScriptFunctionType)
      next = callScriptOrFail(run, entry, fnName, argc, argv,
                              {passIntegers && integers.pending ? &integers : nullptr, false}, next);
   else
      next = callNative(run, entry, fnName, argc, argv, next);

   gEvalState.thisObject = savedObject;
   return next;
}
