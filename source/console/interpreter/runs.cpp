// Runs of compiled code (see runs.h): their start and end, frames, parameters and slots.
#include "console/interpreter/runs.h"

#include "console/interpreter/callsWithValues.h"
#include "console/interpreter/variableSelection.h"
#include "platform/platformString.h"

namespace Interpreter
{
State gState;

namespace
{
// Has the run use its frame's table for the variables it finds; a function's run keeps its
// locals in its slots until the table is asked for one by name.
void takeFrameTable(Run& run, bool isFunction)
{
   run.slotTable = gEvalState.pushedFrames().last()->getHashTable();
   if (isFunction)
   {
      run.slotTable->localsOwner = &run;
   }
}

// Pushes the deferred frames, outermost first, when something is about to read or push
// frames: each takes the position its run noted meanwhile.
void pushDeferredFrames()
{
   U32 count = gEvalState.getDeferredFrameCount();
   gEvalState.clearDeferredFrames();
   for (U32 i = 0; i < count; i++)
   {
      RunRecord& record = *gState.deferredRuns[i];
      Run& run = record.run;
      record.frames = gEvalState.pushedFrames().size();
      gEvalState.pushFrame(run.functionName, run.thisNamespace);
      record.pushedFrame = true;
      run.frameDeferred = false;
      if (run.positionIpPlusOne)
         notePosition(run, run.positionIpPlusOne - 1);
      takeFrameTable(run, true);
   }
}

} // namespace

// The names are interned through the string table's memo of literals: a call entered from
// outside any script (a scheduled call) sets both variables at every call.
void setFileVariables(CodeBlock* block)
{
   if (!block || !block->name)
      return;
   gEvalState.globalVars.setVariable(StringTable::insertLiteral("$Con::File"), block->name);
   gEvalState.globalVars.setVariable(StringTable::insertLiteral("$Con::Root"), block->mRoot);
}

// Builds "Entering [package]ns::fn(a, b)" or "Leaving [package]ns::fn() - return x" and prints
// it.
void printTrace(bool entering, const Run& run, U32 argc, const char** argv)
{
   char line[1024];
   U32 length = U32(strFormat(line, sizeof(line), "%s", entering ? "Entering " : "Leaving "));
   auto append = [&](const char* format, auto... args) {
      if (length < sizeof(line) - 1)
         length += U32(strFormat(line + length, sizeof(line) - length, format, args...));
      if (length > sizeof(line) - 1)
         length = sizeof(line) - 1;
   };
   if (run.packageName)
      append("[%s]", run.packageName);
   if (run.thisNamespace && run.thisNamespace->mName)
      append("%s::%s(", run.thisNamespace->mName, run.functionName);
   else
      append("%s(", run.functionName);
   if (entering)
   {
      for (U32 i = 0; i < argc; i++)
         append("%s%s", i ? ", " : "", argv[i]);
      append(")");
   }
   else
      append(") - return %s", STR.getStringValue());
   Con::printf("%s", line);
}


namespace
{
// Refuses a run that would go deeper than the stacks and the C++ stack allow.
bool roomForRun(CodeBlock* block, U32 ip)
{
   const char* reason = runRefusal(true);
   if (!reason)
      return true;
   abortRuns(block->getFileLine(ip), reason);
   return false;
}

// The parameters a call sets: those declared and passed.
U32 parameterCount(U32 params, U32 argc)
{
   U32 passed = argc ? argc - 1 : 0;
   return params < passed ? params : passed;
}

// Gives a parameter its argument: the number when the argument is one (see ValueArguments),
// else the text, else the integer.
[[gnu::always_inline]] inline void setArgument(Dictionary::Entry* entry, const char* text, S32 integer,
                                               const F64* number)
{
   if (number)
      entry->setFloatValue(*number);
   else if (text)
      entry->setStringValue(text);
   else
      entry->setIntValue(integer);
}

// Sets a parameter (of an identifier word) that does not live in the run's slots alone as a
// variable of the run's frame, and keeps it in its slot when it has one.
[[gnu::noinline]] void bindParameterInFrame(Run& run, U32 word, const char* text, S32 integer, const F64* number)
{
   const CodeBlock::IdentName* variable = run.block->getIdentName(word);
   if (!variable)
      return;
   Dictionary::Entry* entry = gEvalState.frames().last()->add(variable->name, variable->hash);
   setArgument(entry, text, integer, number);
   U32 slot = run.block->getLocalSlot(word);
   if (run.slots && slot != CodeBlock::NoSlot)
      run.slots[slot] = {entry, run.slotStamp};
}

// Creates the local variables of the parameters the call passed, in the frame and its slots:
// each takes its argument's text, or the integer of an argument passed as one without its text.
// The arguments come from argv, from the string stack's innermost frame in place, or from the
// call's values and texts (see CallArguments). Direct as for enterRun: a direct call's locals
// always start in its slots.
// The run's slots start at firstPlace on the slot stack.
// The function declares params parameters.
template <bool Direct>
[[gnu::always_inline]] inline void setParameters(Run& run, U32 ip, U32 params, U32 argc, const char** argv,
                                                const CallArguments& arguments, U32 firstPlace)
{
   CodeBlock* block = run.block;
   const U32* parameterWords = block->code + ip + FuncDeclFirstArgWord;
   bool inSlots = Direct || localsInSlots(run);
   // A run's locals start empty: a parameter in a slot takes its record there at once.
   auto bindInSlot = [&](StringTableEntry name, U32 hash, U32 slot, const char* text, S32 integer,
                         const F64* number = nullptr) __attribute__((always_inline)) {
      Dictionary::Entry* entry = Dictionary::reuseLocalRecord(gState.slotRecords[firstPlace + slot], name, hash, true);
      setArgument(entry, text, integer, number);
      run.slots[slot] = {entry, run.slotStamp};
   };
   auto bind = [&](U32 i, const char* text, S32 integer, const F64* number = nullptr) __attribute__((always_inline)) {
      U32 word = parameterWords[i];
      const CodeBlock::IdentName& variable = block->getVerifiedIdentName(word);
      if (!variable.plainLocal || !inSlots) [[unlikely]]
         return bindParameterInFrame(run, word, text, integer, number);
      bindInSlot(variable.name, variable.hash, run.slotsByWord[word], text, integer, number);
   };
   U32 count = parameterCount(params, argc);
   if (Direct && arguments.values)
   {
      // A call of one integer (see OpCallWithValues) binds it without a loop, as its call site
      // keeps the parameter when it lives in its slot; a call passing texts passes no site.
      const CodeBlock::CallSite* site = arguments.site;
      if (count == 1 && site && site->firstParameterName) [[likely]]
         return bindInSlot(site->firstParameterName, site->firstParameterHash, site->firstParameterSlot, nullptr,
                           arguments.values[0]);
      // Integers alone bind in a branch of their own, which keeps the one-integer call's binding
      // as short as it was before texts could come.
      const char* const* texts = arguments.texts;
      if (!texts)
      {
         if (count == 1)
            return bind(0, nullptr, arguments.values[0]);
         for (U32 i = 0; i < count; i++)
            bind(i, nullptr, arguments.values[i]);
         return;
      }
      for (U32 i = 0; i < count; i++)
         bind(i, texts[i], arguments.values[i], (arguments.numberMask >> i) & 1 ? &arguments.numbers[i] : nullptr);
      return;
   }
   if (Direct || arguments.inFrame)
   {
      STR.visitFrameArguments(count, bind);
      return;
   }
   const StringStack::IntegerArguments* integers = arguments.integers;
   for (U32 i = 0; i < count; i++)
   {
      if (integers && (integers->pending >> (i + 1)) & 1)
         bind(i, nullptr, integers->values[i + 1]);
      else
         bind(i, argv[i + 1] ? argv[i + 1] : "", 0);
   }
}

// Sets up a run: the frame, the parameters, the tables and the registers. Returns the ip of
// the first instruction. A direct call (a script function's call of another that the dispatch
// loop runs itself, see directCallee) is known to pass its arguments in the string stack's
// frame, with no tracing: its setup leaves out every other case.
template <bool Direct>
[[gnu::always_inline]] inline U32 enterRun(RunRecord& record, const RunRequest& request)
{
   Run& run = record.run;
   RunRecord& state = record;
   U32 ip = request.ip;
   U32 argc = request.argc;
   const char** argv = request.argv;
   S32 setFrame = request.setFrame;
   CodeBlock* block = run.block;
   U32 firstIp = ip;
   // The run builds its strings above whatever a native callback below it still holds. A
   // direct call comes from script code, which holds no lent buffer once its natives returned,
   // and whose last argument's push left the current string empty: it starts right there. One
   // whose arguments lie in no frame starts where the frame would have, and leaves the current
   // string empty, as the frame's pop would have; with nothing lent it keeps only the start to
   // go back to, as its code leaves the stacks as it found them.
   bool unframed = Direct && request.arguments.values;
   state.startOnlyMark = unframed && !STR.getFunctionOffset();
   if (state.startOnlyMark)
      state.strMark.start = STR.getStart();
   else
   {
      state.strMark = STR.getMark();
      state.functionOffset = STR.getFunctionOffset();
      if (unframed)
         state.strMark.length = 0;
   }
   if (!Direct || unframed || STR.getFunctionOffset())
      STR.enterRun();
   // What an abort unwinds a direct call leaves to the run that started its loop, whose end puts
   // the stacks back for every run inside it (see leaveRun).
   if (!Direct)
   {
      state.intTop = gState.intTop;
      state.floatTop = gState.floatTop;
      state.creations = gState.objectsBeingCreated.size();
   }
   state.pushedFrame = false;
   // A direct call never starts with a debugger connected, nor without room for its slots.
   state.debuggerFrame = !Direct && debuggerFollows() && setFrame < 0;
   const CodeBlock::CallSite* site = Direct ? request.arguments.site : nullptr;
   // A site keeps its function's slot count (see scriptFunctionSite).
   U32 slotCount = site ? site->scriptSlots : block->getLocalSlotCount();
   bool slotRoom = Direct || gState.slotTop + slotCount <= SlotStackSize;

   U32 params = 0;
   if (Direct || argv)
   {
      params = site ? site->parameterCount : block->code[ip + FuncDeclArgcWord];
      if (!Direct && gEvalState.traceOn)
         printTrace(true, run, parameterCount(params, argc), argv + 1);
      firstIp = ip + FuncDeclFirstArgWord + params;
      // A direct call's run started with its function's tables (see startRun).
      if (!Direct)
      {
         run.strings = block->functionStrings;
         run.floats = block->functionFloats;
      }
   }
   else
   {
      run.strings = block->globalStrings;
      run.floats = block->globalFloats;
   }

   if ((Direct || argv) && slotRoom && !state.debuggerFrame)
   {
      // A function's frame waits until something needs it: its locals start in its slots (the
      // frames below it are counted when it is pushed, see pushDeferredFrames).
      if (!Direct)
      {
         state.frames = gEvalState.pushedFrames().size();
         run.frameDeferred = true;
      }
      gState.deferredRuns[gEvalState.getDeferredFrameCount()] = &record;
      gEvalState.deferFrame(pushDeferredFrames);
   }
   else
   {
      state.frames = gEvalState.frames().size();
      if (Direct || argv || setFrame < 0)
      {
         gEvalState.pushFrame(argv ? run.functionName : nullptr, argv ? run.thisNamespace : nullptr);
         state.pushedFrame = true;
      }
      else if (state.frames)
      {
         // Frames counted from the innermost; an index beyond them names the outermost.
         U32 index = U32(setFrame) < state.frames ? state.frames - U32(setFrame) - 1 : 0;
         gEvalState.pushFrameRef(index);
         state.pushedFrame = true;
      }
   }

   // The run's own frame gets slots for the block's locals; a direct call's run started with
   // them and its stamp (see startRun).
   state.slotTop = gState.slotTop;
   if (Direct)
      gState.slotTop += slotCount;
   else if ((state.pushedFrame || run.frameDeferred) && slotRoom)
   {
      run.slots = gState.slotStack + gState.slotTop;
      gState.slotTop += slotCount;
      run.slotStamp = ++gState.lastSlotStamp;
      if (state.pushedFrame)
         takeFrameTable(run, argv != nullptr);
   }
   if (state.debuggerFrame && gDebugHooks.framePushed)
      gDebugHooks.framePushed();

   // The block of the running code is current: a call within it leaves it so.
   state.previousBlock = CodeBlock::getCurrentBlock();
   if (!Direct || state.previousBlock != block)
   {
      CodeBlock::setCurrentBlock(block);
      if (!state.previousBlock || state.previousBlock->name != block->name)
         setFileVariables(block);
   }
   gState.regs.curObject = gState.regs.prevObject = nullptr;
   gState.regs.curField = gState.regs.prevField = nullptr;
   gState.regs.curFieldArray[0] = gState.regs.prevFieldArray[0] = 0;
   gState.regs.curFnDocBlock = gState.regs.curNSDocBlock = nullptr;
   gEvalState.selectVariable(nullptr);
   // The parameters come last, when little else is left to keep.
   if (Direct || argv)
      setParameters<Direct>(run, ip, params, argc, argv, request.arguments, state.slotTop);
   return firstIp;
}

} // namespace

// Puts the stacks of a run that ends while the runs are aborted back to where the run found
// them; out of line, as it is rare.
void unwindRun(const RunRecord& state)
{
   gState.intTop = state.intTop;
   gState.floatTop = state.floatTop;
   dropCreationsAbove(state.creations);
   while (gEvalState.pushedFrames().size() > state.frames + (state.pushedFrame ? 1 : 0))
      gEvalState.popFrame();
   STR.setEmptyString();
}



namespace
{
// The members a run of the block starts with. A direct call's run (direct) starts with its
// function's tables and its frame waiting (see enterRun); any other run's set-up takes its
// tables later.
[[gnu::always_inline]] inline RunStart runStartOf(CodeBlock* block, bool direct, StringTableEntry functionName,
                                                  Namespace* thisNamespace, StringTableEntry packageName,
                                                  bool noCalls, bool wantsNumber)
{
   return {block,
           block->code,
           direct ? block->functionStrings : nullptr,
           direct ? block->functionFloats : nullptr,
           functionName,
           thisNamespace,
           packageName,
           block->getSlotsByWord(),
           noCalls,
           wantsNumber,
           false,
           direct,
           0};
}
} // namespace

CodeBlock::CallSite scriptFunctionSite(Namespace::Entry* entry, Namespace* ns, U32 sequence)
{
   CodeBlock* block = entry->mCode;
   const U32* declaration = block->code + entry->mFunctionOffset;
   CodeBlock::CallSite site = {entry, ns, sequence, block->getLocalSlotCount()};
   // As startRun starts a direct call's run (the call names the entry's own function name), but
   // for the caller's wish for a number, which the run takes from its request.
   site.runStart = runStartOf(block, true, entry->mFunctionName, entry->mNamespace, entry->mPackage, false, false);
   site.parameterCount = declaration[FuncDeclArgcWord];
   if (!site.parameterCount)
      return site;
   // The first parameter binds from the site as setParameters binds it in its slot.
   U32 word = declaration[FuncDeclFirstArgWord];
   const CodeBlock::IdentName* first = block->getIdentName(word);
   if (first && first->plainLocal)
   {
      site.firstParameterName = first->name;
      site.firstParameterHash = first->hash;
      site.firstParameterSlot = block->getSlotsByWord()[word];
   }
   return site;
}

void refuseDirectCall(Namespace::Entry* callee, const char* refusal)
{
   if (refusal)
      abortRuns(callee->mCode->getFileLine(callee->mFunctionOffset), refusal);
}

// Whether the request may run now; a refused run's block goes if nothing else holds it, as
// after a run.
bool admitRun(const RunRequest& request)
{
   if (!gState.aborting && roomForRun(request.block, request.ip))
      return true;
   request.block->incRefCount();
   request.block->decRefCount();
   return false;
}

namespace
{

// Starts an admitted run in the record; returns the ip of its first instruction. Direct as
// for enterRun.
template <bool Direct>
[[gnu::always_inline]] inline U32 startRun(RunRecord& record, const RunRequest& request)
{
   CodeBlock* block = request.block;
   // A direct call within the calling run's block holds it through that run (see leaveRun).
   if (!Direct || block != CodeBlock::getCurrentBlock())
      block->incRefCount();
   gState.runDepth++;
   // A direct call's end knows it ends a function's run (see endDirectCall).
   bool isFunction = Direct || request.argv != nullptr;
   if (!Direct)
      record.isFunction = isFunction;
   // Only a script function's run answers its caller's wish for a number (a resolved site keeps
   // its call's).
   bool wantsNumber = request.callerWantsNumber && isFunction && (Direct || !gEvalState.traceOn);
   // Only a script function's run may leave its text to a caller that drops it.
   bool resultDropped = request.callerDropsResult && isFunction;
   // Each member is written once: a direct call's run, whose frame waits and whose locals start
   // in its slots (see enterRun), starts with its function's tables, its slots and a new stamp;
   // any other run's set-up decides them. A direct call through a resolved site copies the
   // members its function's runs start with from the site, and takes the caller's wish for a
   // number, which the calling run may decide (see ResultReturned).
   Run& run = record.run;
   const CodeBlock::CallSite* site = Direct ? request.arguments.site : nullptr;
   static_cast<RunStart&>(run) = site ? site->runStart
                                      : runStartOf(block, Direct, request.functionName, request.thisNamespace,
                                                   request.packageName, request.noCalls, wantsNumber);
   if (site)
      run.wantsNumber = wantsNumber;
   run.resultDropped = resultDropped;
   run.slots = Direct ? gState.slotStack + gState.slotTop : nullptr;
   run.slotStamp = Direct ? ++gState.lastSlotStamp : 0;
   run.slotTable = nullptr;
   run.outer = gState.innermostRun;
   U32 ip = enterRun<Direct>(record, request);
   gState.innermostRun = &record.run;
   return ip;
}
} // namespace


U32 beginRun(RunRecord& record, const RunRequest& request)
{
   return startRun<false>(record, request);
}

namespace
{
// enterDirectCall for a call whose arguments are values (Values) or lie in a frame: each kind's
// set-up is made apart, as the kind decides much of it.
template <bool Values>
[[gnu::always_inline]] inline U32 enterDirectCallWith(RunRecord*& current, Namespace::Entry* callee, U32 arguments,
                                                     U32 ip, SimObject* receiver, const S32* values,
                                                     const char* const* texts, const CodeBlock::CallSite* site,
                                                     const F64* numbers = nullptr, U32 numberMask = 0)
{
   if (Values != (values != nullptr))
      __builtin_unreachable();
   // The calling run's frame notes the call (a call with values is admitted before it is noted,
   // the other kind after: see OpCallFunc). A result taken as text becomes the current string
   // when the call ends, so an integer the current string is need not be written below the run.
   if (Values)
   {
      notePosition(current->run, ip - 1);
      if (STR.hasUnwrittenInteger() && callResultUse(current->run.code[ip - 1]) == ResultAsText)
         STR.setEmptyString();
   }
   // Every record is a run's, so the admitted run has one.
   RunRecord& call = gState.callRecords[gState.callRecordTop++];
   const Run& caller = current->run;
   call.returnIp = ip + 3;
   call.caller = current;
   call.callerThisObject = gEvalState.thisObject;
   if (receiver)
      gEvalState.thisObject = receiver;
   current = &call;
   call.argumentsInFrame = !Values;
   // The callee was found by the call's own name (namespaces look names up by their interned
   // text), which it keeps; a direct call's parameters read no argument vector.
   RunRequest request = scriptCallRequest(caller, callee, callee->mFunctionName, arguments + 1, nullptr,
                                          {nullptr, !Values, values, texts, false, site, numbers, numberMask}, ip + 3);
   return startRun<true>(call, request);
}
} // namespace

[[gnu::noinline]] U32 enterDirectCall(RunRecord*& current, Namespace::Entry* callee, U32 arguments, U32 ip,
                                      SimObject* receiver)
{
   return enterDirectCallWith<false>(current, callee, arguments, ip, receiver, nullptr, nullptr, nullptr);
}

namespace
{
// Whether a float variable may go as the number its text reads as, in number: where the
// number's own text is that text again (see generalTextNumber) and has no exponent (a magnitude
// from 10^-4 on), so that the parameter reads as a float, as an integer (the whole part) and as
// text as the text would.
bool floatArgument(Dictionary::Entry* variable, F64& number)
{
   if (variable->type != Dictionary::TypeInternalFloat)
      return false;
   const F64 value = variable->getFloatValue();
   return std::fabs(value) >= 1e-4 && generalTextNumber(value, number);
}
} // namespace

const char* scriptArgumentText(Dictionary::Entry* variable, U32 i, ValueArguments& arguments)
{
   return floatArgument(variable, arguments.numbers[i]) ? passAsNumber(i, arguments) : variable->getStringValue();
}

U32 enterCallWithValues(RunRecord*& current, U32 ip, U32 opcodeWord, U32& afterNative)
{
   ValueArguments arguments;
   SimObject* receiver = nullptr;
   Namespace::Entry* native = nullptr;
   Namespace::Entry* callee = valueCallee(current->run, ip, opcodeWord, arguments, receiver, native);
   if (!callee) [[unlikely]]
   {
      if (native)
         afterNative = callNativeWith(current->run, ip, native, receiver, valueCallArgumentCount(opcodeWord),
                                      arguments.anyText ? arguments.texts : nullptr, arguments.values);
      return 0;
   }
   bool anyText = arguments.anyText;
   return enterDirectCallWith<true>(current, callee, valueCallArgumentCount(opcodeWord), ip, receiver, arguments.values,
                                    anyText ? arguments.texts : nullptr, anyText ? nullptr : arguments.site,
                                    arguments.numbers, arguments.numberMask);
}

// Ends the record's run; returns its result text.
const char* endRun(RunRecord& record)
{
   gState.innermostRun = record.run.outer;
   const char* result = leaveRun<false>(record, record.isFunction);
   if (--gState.runDepth == 0)
   {
      gState.aborting = false;
      STR.releaseRetiredBuffers();
   }
   return result;
}
} // namespace Interpreter

void Interpreter::forgetVariablesOf(const Dictionary::HashTable* table)
{
   for (Run* run = gState.innermostRun; run; run = run->outer)
      if (run->slots && run->slotTable == table)
         run->slotStamp = ++gState.lastSlotStamp;
}

U32 Interpreter::callScript(const Run& run, Namespace::Entry* entry, StringTableEntry fnName, U32 argc,
                            const char** argv, CallArguments arguments, U32 next)
{
   const char* result = runCode(scriptCallRequest(run, entry, fnName, argc, argv, arguments, next));
   return deliverCallResult(run, result, next);
}

const char* CodeBlock::getCurrentFileLine()
{
   const Interpreter::Run* run = Interpreter::gState.innermostRun;
   if (!run || !run->block)
      return nullptr;
   if (run->frameDeferred)
      return run->positionIpPlusOne ? run->block->getFileLine(run->positionIpPlusOne - 1) : nullptr;
   Vector<Dictionary*>& frames = gEvalState.pushedFrames();
   if (frames.size() && frames.lastInRange()->mCode == run->block)
      return run->block->getFileLine(frames.lastInRange()->mIp);
   return nullptr;
}

bool Interpreter::isAborting()
{
   return gState.aborting;
}

void Interpreter::abortRuns(const char* where, const char* reason)
{
   if (gState.aborting)
      return;
   Con::errorf(ConsoleLogEntry::Script, "%s: %s (%u runs); the script run ends.", where, reason, gState.runDepth);
   gState.aborting = gState.runDepth > 0;
}
