// Runs of compiled code: how a run starts and ends, with its frame, parameters and slots, and
// how a script call's result reaches its caller. The parts that every call goes through are
// inline here, for the dispatch loop; the rest is in runs.cpp.
#pragma once

#include <cmath>

#include "console/compiler/codeBlock.h"
#include "console/compiler/debugHooks.h"
#include "console/compiler/opcodes.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/interpreter/fusion.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/unreadTexts.h"
#include "console/stringStack.h"
#include "platform/numberConversion.h"
#include "platform/platformStack.h"

namespace Interpreter
{
// Runs the request: the loop runs the script calls its code makes itself, in records of its
// own (see OpCallFunc). Returns the result text.
const char* runCode(const RunRequest& request);

// Whether a returned value may go to a caller that takes a number (Run::wantsNumber) as that
// number: its text would read back as exactly value (a whole number written with all its
// digits), and no trace prints the text. Inline in the dispatch loop, as every number a
// function returns asks it.
[[gnu::always_inline]] inline bool readsBackAsNumber(F64 value)
{
   return !gEvalState.traceOn && value > -StringStack::WholeTextLimit && value < StringStack::WholeTextLimit &&
          F64(S64(value)) == value;
}

// Whether the string stack writes a float that is no whole number as an integer's text: one
// within 1e-6 of an integer (see StringStack::setFloatValue).
[[gnu::always_inline]] inline bool writtenAsWhole(F64 value)
{
   return std::fabs(value - std::floor(value + 0.499999)) <= 1e-6;
}

// The number a float's general text (Number::formatGeneral's six digits) reads as, when it may
// go as that number to a caller that takes one: no trace prints the text, the text is plain
// digits (the magnitude is below 10^5, where a whole number's text is its integer's too), the
// string stack writes the float in that general form (not as the integer it lies within 1e-6
// of), and the number, were it passed on as an argument, writes that text again. False, with
// nothing found, otherwise.
[[gnu::always_inline]] inline bool generalTextNumber(F64 value, F64& number)
{
   F64 read;
   if (gEvalState.traceOn || !(std::fabs(value) < 1e5) || !Number::generalTextValue(value, read))
      return false;
   // Both magnitudes are below 10^5, so the integer conversion truncates them exactly.
   if ((value != F64(S64(value)) && writtenAsWhole(value)) || (read != F64(S64(read)) && writtenAsWhole(read)))
      return false;
   number = read;
   return true;
}

// Whether a float the run returns, whose text the string stack would write, may go to a caller
// that takes a number, as value, which becomes the number that text reads as: a whole number
// (see readsBackAsNumber), or one whose text is the general form (see generalTextNumber).
[[gnu::always_inline]] inline bool returnsAsNumber(F64& value)
{
   if (readsBackAsNumber(value)) [[likely]]
      return true;
   return generalTextNumber(value, value);
}

// Hands a caller that takes a number the number of the returned variable, when it may go as
// one (see readsBackAsNumber; a float's text is the general form, see generalTextNumber), at
// place, the float stack's entry above the run's top; false, with nothing done, otherwise.
[[gnu::always_inline]] inline bool returnVariableNumber(Dictionary::Entry* variable, F64& place)
{
   F64 number;
   if (!variable || !variable->getExactFloat(number))
      return false;
   // A string goes as its number only when it is that number's text (not "007"): a caller may
   // pass the number on as an argument, whose text is then the number's.
   S32 textInteger;
   if (variable->type == Dictionary::TypeInternalString && !variable->getTextInteger(textInteger))
      return false;
   // An integer's float is a whole number well inside the limit: only the trace decides.
   bool integer = variable->type == Dictionary::TypeInternalInt;
   if (integer ? gEvalState.traceOn
               : !readsBackAsNumber(number) &&
                    !(variable->type == Dictionary::TypeInternalFloat && generalTextNumber(number, number)))
      return false;
   place = number;
   gState.numberResult.isNumber = true;
   return true;
}

// Pushes a float as the next argument of the innermost frame, as OpFloatToStr and OpPush do: a
// whole number goes as an integer whose text is written only when something reads it.
[[gnu::always_inline]] inline void pushFloatArgument(F64 value)
{
   if (Number::isWholeS32(value)) [[likely]]
      return STR.pushInteger(S32(value));
   STR.setFloatValue(value);
   STR.push();
}


// Whether a debugger follows the runs: each run then keeps a frame of its own.
inline bool debuggerFollows()
{
   return gDebugHooks.following;
}

// Whether the run's caller drops the text the run ends with: it drops its result, with no trace
// printing it and no debugger following the run.
inline bool runDropsItsText(const Run& run)
{
   return run.resultDropped && !gEvalState.traceOn && !debuggerFollows();
}

// Whether something may read the text of the number field store whose opcode word this is (see
// unreadTexts.h): the word is flagged neither as unread nor as read by the function's end
// alone in a run whose caller drops its result (with no trace printing it and no debugger
// following the run).
inline bool numberStoreTextRead(U32 opcodeWord, const Run& run)
{
   return !(opcodeWord & TextUnread) && !((opcodeWord & TextReturnedOnly) && runDropsItsText(run));
}


// Sets $Con::File and $Con::Root to those of the block.
void setFileVariables(CodeBlock* block);
// Prints a run's entry (with its arguments) or its end (with its result) for the trace.
void printTrace(bool entering, const Run& run, U32 argc, const char** argv);

// C++ stack a run leaves free above the limit for the work it may start below itself before
// the next run's check: a native call, and the parse of the text eval runs, whose own check of
// the same limit would otherwise fail first and end only that parse, not the runs.
constexpr U32 NestedWorkRoom = 32 * 1024;

// Why a run may not start now, as deep as the runs go, or null when it may. A call that the
// dispatch loop runs itself takes no C++ stack: usesProgramStack is false for it.
[[gnu::always_inline]] inline const char* runRefusal(bool usesProgramStack)
{
   if (gState.runDepth >= MaxRunDepth)
      return "script calls nested more deeply than the interpreter allows";
   if (gState.intTop + StackRoomPerRun > ValueStackSize || gState.floatTop + StackRoomPerRun > ValueStackSize)
      return "script calls nested more deeply than the interpreter's stacks hold";
   if (!usesProgramStack)
      return nullptr;
   // Nested runs lie on the stack of the thread that runs the outermost one: its limit is read
   // as that run starts.
   if (gState.runDepth == 0)
      gState.stackLimit = Platform::getStackLimit(Platform::StackReserve);
   if (Platform::currentStackPosition() <= gState.stackLimit + NestedWorkRoom)
      return "script calls nested more deeply than the program's stack holds";
   return nullptr;
}


// Puts the stacks of a run that ends while the runs are aborted back to where the run found
// them; out of line, as it is rare.
void unwindRun(const RunRecord& state);

// Ends a run; returns its result text. Direct as for enterRun.
template <bool Direct>
[[gnu::always_inline]] inline const char* leaveRun(RunRecord& state, bool isFunction)
{
   const Run& run = state.run;
   CodeBlock* block = run.block;
   // An aborted direct call's run ends with an empty result; the run that started its loop
   // unwinds the stacks for it (no code runs between the two).
   if (gState.aborting) [[unlikely]]
   {
      if (Direct)
         STR.setEmptyString();
      else
         unwindRun(state);
   }
   if (!Direct && state.debuggerFrame && gDebugHooks.framePopped)
      gDebugHooks.framePopped();
   // A run whose frame still waits pushed none (a deferred frame's push clears frameDeferred).
   if (run.frameDeferred) [[likely]]
      gEvalState.dropDeferredFrame();
   else if (state.pushedFrame)
      gEvalState.popFrame();
   gState.slotTop = state.slotTop;
   if (!Direct && !isFunction)
      block->freeGlobalTables();
   if ((Direct || isFunction) && gEvalState.traceOn)
      printTrace(false, run, 0, nullptr);

   bool sameBlock = Direct && state.previousBlock == block;
   if (!sameBlock)
   {
      CodeBlock::setCurrentBlock(state.previousBlock);
      if (state.previousBlock && state.previousBlock->name != block->name)
         setFileVariables(state.previousBlock);
   }
   // A direct call's integer result goes to its caller as the integer (see integerResult).
   S32 integer;
   const bool integerResult = Direct && STR.getPendingInteger(integer);
   const char* result = integerResult ? nullptr : STR.getStringValue();
   if (integerResult)
      gState.integerResult = integer;
   if (Direct && state.startOnlyMark)
      STR.leaveRunAt(state.strMark.start);
   else
   {
      STR.restoreMark(state.strMark);
      STR.setFunctionOffset(state.functionOffset);
   }
   // A call within one block leaves its reference to the calling run, which outlives it.
   if (!sameBlock)
      block->decRefCount();
   return result;
}

// How the instruction after the call whose result goes on at next takes it, as the call's word
// says (see ResultUse).
inline ResultUse resultUseAt(const Run& run, U32 next)
{
   return callResultUse(run.code[next - 1 - operandCount(OpCallFunc)]);
}

// Delivers a script function's result text as the instruction after the call wants it: a
// number or nothing goes straight to its stack, skipping the copy to the string stack, and the
// conversion is skipped; a null result is the integer gState.integerResult, which goes on as the
// integer. Returns the ip to go on at.
inline U32 deliverScriptResult(const Run& run, const char* result, U32 next)
{
   const S32 integer = gState.integerResult;
   switch (resultUseAt(run, next))
   {
   case ResultAsInt:
      gState.intStack[++gState.intTop] = result ? S64(Con::textToInt(result)) : S64(integer);
      return next + 1;
   case ResultAsFloat:
      gState.floatStack[++gState.floatTop] = result ? Con::textToFloat(result) : F64(integer);
      return next + 1;
   case ResultDropped:
      return next + 1;
   default:
      if (result)
         STR.setStringValue(result);
      else
         STR.setIntValue(integer);
      return next;
   }
}

// Whether the caller's call whose result is taken as use takes it as a number (see
// NumberResult): it reads it as a float, passes it on as an argument, where a whole number goes
// as an integer (see pushFloatArgument), or returns it to a caller of its own that takes it as a
// number.
inline bool takesResultAsNumber(const Run& caller, ResultUse use)
{
   return use == ResultAsFloat || use == ResultAsArgument || (use == ResultReturned && caller.wantsNumber);
}

// The run of a script function for a call from a running script, with the arguments of argv
// or of the string stack's innermost frame; the result is then handed over by
// deliverCallResult.
inline RunRequest scriptCallRequest(const Run& caller, Namespace::Entry* entry, StringTableEntry fnName, U32 argc,
                                    const char** argv, CallArguments arguments, U32 next)
{
   gState.numberResult.isNumber = false;
   arguments.fromScript = true;
   ResultUse use = resultUseAt(caller, next);
   return {entry->mCode, entry->mFunctionOffset, fnName, entry->mNamespace, entry->mPackage, argc, argv, arguments,
           -1,           false,                  takesResultAsNumber(caller, use), use == ResultDropped};
}

// Ends a script call made by the caller once its run ended with the result: the call's argument
// frame, if it has one, goes and the result is delivered as the instruction at next wants it.
// Returns the ip to go on at.
inline U32 deliverCallResult(const Run& caller, const char* result, U32 next, bool argumentsInFrame = true)
{
   // The frame's pop leaves the result's bytes where they are.
   if (argumentsInFrame)
      STR.popFrame();
   if (!gState.numberResult.isNumber)
      return deliverScriptResult(caller, result, next);
   // A result the caller returns stays where the run left it, where the caller's return leaves
   // its own: the return goes on with the number as the caller's result.
   ResultUse use = resultUseAt(caller, next);
   if (use == ResultReturned)
      return next;
   gState.numberResult.isNumber = false;
   // The run left the number where this push puts it, or where the argument's push finds it.
   if (use == ResultAsArgument)
      pushFloatArgument(gState.floatStack[gState.floatTop + 1]);
   else
      ++gState.floatTop;
   return next + 1;
}

// Whether the entry is a script function with code.
inline bool isScriptFunction(const Namespace::Entry* entry)
{
   return entry && entry->mType == Namespace::Entry::ScriptFunctionType && entry->mFunctionOffset && entry->mCode;
}

// Whether the entry is a script function without code (declared with an empty body).
inline bool isScriptFunctionWithoutCode(const Namespace::Entry* entry)
{
   return entry && entry->mType == Namespace::Entry::ScriptFunctionType && (!entry->mFunctionOffset || !entry->mCode);
}

// A call site resolved to the script function with code of entry (see resolvedSite).
CodeBlock::CallSite scriptFunctionSite(Namespace::Entry* entry, Namespace* ns, U32 sequence);

// A call site resolved to the entry, looked up in the namespace at the cache sequence.
inline CodeBlock::CallSite resolvedSite(Namespace::Entry* entry, Namespace* ns, U32 sequence)
{
   if (isScriptFunction(entry))
      return scriptFunctionSite(entry, ns, sequence);
   return {entry, ns, sequence, 0};
}

// Whether a script function whose block has slotCount slots may run as a direct call now: no
// debugger is connected and its slots have room (a debugger keeps a frame per run, and a run
// without room for its slots pushes its frame at once: both take the general path).
[[gnu::always_inline]] inline bool directRunRoom(U32 slotCount)
{
   return !debuggerFollows() && gState.slotTop + slotCount <= SlotStackSize;
}

// The entry when a call of it needs nothing of callFunction's general path, else null: a
// script function with code (see directRunRoom).
[[gnu::always_inline]] inline Namespace::Entry* directlyRunnable(Namespace::Entry* entry)
{
   return isScriptFunction(entry) && directRunRoom(entry->mCode->getLocalSlotCount()) ? entry : nullptr;
}

// Whether the entry of a resolved call site, while it is current, is directlyRunnable, from
// what the site keeps: a site keeps slots only for a script function with code.
[[gnu::always_inline]] inline bool directSiteRunnable(const CodeBlock::CallSite* site)
{
   return site && site->sequence == Namespace::cacheSequenceOf(site->lookupNamespace) && site->scriptSlots &&
          directRunRoom(site->scriptSlots);
}

// directlyRunnable of the entry a resolved call site holds while it is current.
[[gnu::always_inline]] inline Namespace::Entry* directSiteEntry(const CodeBlock::CallSite* site)
{
   return directSiteRunnable(site) ? site->entry : nullptr;
}

// directSiteEntry of a resolved function call's site at ip (the call's operand).
[[gnu::always_inline]] inline Namespace::Entry* directSiteCallee(const Run& run, U32 ip)
{
   return directSiteEntry(run.block->getCallSite(run.code[ip + 1]));
}

// The resolved function call's site at ip (the call's operand) when directSiteEntry finds its
// callee there, else null.
[[gnu::always_inline]] inline const CodeBlock::CallSite* directSite(const Run& run, U32 ip)
{
   const CodeBlock::CallSite* site = run.block->getCallSite(run.code[ip + 1]);
   return directSiteRunnable(site) ? site : nullptr;
}

// The script function a call names, when the call needs nothing of callFunction's general
// path: its arguments are read in place (none too many, no tracing prints them), and a call of
// a function finds its site's entry current, a method call its receiver (left in receiver) and
// the method there, a Parent:: call the parent's function, each directly runnable. Null sends
// the call down the general path, which looks the site up again when it is stale. The call's
// argument count is left in arguments.
[[gnu::always_inline]] inline Namespace::Entry* directCallee(const Run& run, U32 ip, U32& arguments,
                                                            SimObject*& receiver)
{
   if (run.noCalls || gEvalState.traceOn)
      return nullptr;
   arguments = STR.getFrameArgumentCount();
   if (arguments >= StringStack::MaxArgs)
      return nullptr;
   U32 kind = run.code[ip + 2];
   if (kind == FunctionCall) [[likely]]
      return directSiteCallee(run, ip);
   return directMethodCallee(run, ip, kind, receiver);
}

// Whether the request may run now; a refused run's block goes if nothing else holds it, as
// after a run.
bool admitRun(const RunRequest& request);


// Reports why a direct call of the callee may not run, if it is refused rather than aborted.
void refuseDirectCall(Namespace::Entry* callee, const char* refusal);

// Whether a direct call (see directCallee) of the callee may run now; a refusal is reported.
// Inline in the dispatch loop, as every direct call asks it.
[[gnu::always_inline]] inline bool admitDirectCall(Namespace::Entry* callee)
{
   const char* refusal = runRefusal(false);
   if (!refusal && !gState.aborting) [[likely]]
      return true;
   refuseDirectCall(callee, refusal);
   return false;
}

// Starts an admitted run in the record; returns the ip of its first instruction.
U32 beginRun(RunRecord& record, const RunRequest& request);
// Enters an admitted direct call of the callee with its arguments by the current record's run at
// ip (the call's operand), in the next record, which becomes the current one: the call's result
// goes back to the instruction after the call (see endDirectCall). The arguments lie in the
// string stack's innermost frame, or with values there and in no frame. The object natives see
// becomes the receiver when there is one, and the record keeps the caller's to put back. Returns
// the callee's first ip. Out of line: in the dispatch loop it would cost the loop registers.
U32 enterDirectCall(RunRecord*& current, Namespace::Entry* callee, U32 arguments, U32 ip, SimObject* receiver);
// Ends the record's run; returns its result text.
const char* endRun(RunRecord& record);


// Ends the run of a direct call; returns its result text, or null for an integer result (see
// integerResult). The run that made the call is still running. Inline in the dispatch loop:
// what a direct call's end does is short, and its rare parts are out of line.
[[gnu::always_inline]] inline const char* endDirectCall(RunRecord& call)
{
   gState.innermostRun = call.run.outer;
   const char* result = leaveRun<true>(call, true);
   gState.runDepth--;
   gEvalState.thisObject = call.callerThisObject;
   return result;
}
} // namespace Interpreter
