// The interpreter's state in one record (the integer and float stacks, the selection
// registers, the pending documentation, the slots, the runs, the objects being created, the
// receivers found by id, the last field access, the plain receiver classes and the stack limit),
// with the handlers of the instructions that reach outside the running code (declarations,
// calls and object creation). The dispatch loop itself is runCode in dispatchLoop.cpp, which
// CodeBlock::exec calls.
#pragma once

#include <cstddef>
#include <typeinfo>

#include "console/compiler/codeBlock.h"
#include "console/compiler/codeVerifier.h"
#include "console/compiler/opcodes.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/platformStack.h"
#include "platform/types.h"
#include "sim/simFieldDictionary.h"

class SimObject;

namespace Interpreter
{
// The interpreter reads code in the compiler's opcodes.
using namespace Compiler;

// A run may use this many entries of each stack above where it started (the code verifier
// holds every run to it); the stacks hold many nested runs.
constexpr U32 StackRoomPerRun = CodeVerifier::StackSize;
constexpr U32 ValueStackSize = 64 * StackRoomPerRun;
// Nested runs (script calls, evaluations) allowed at once: deeper recursion ends the script
// run with an error instead of exhausting the stacks or the C++ stack.
constexpr U32 MaxRunDepth = 1000;
constexpr U32 FieldArraySize = 1024;
constexpr U32 ClassNameSize = 128;

// A script function's result handed to its caller as a float instead of text. A call whose
// next instruction reads the result as a float, passes it on as an argument, or returns it to a
// caller that asks for it asks for it (RunRequest's callerWantsNumber); a run so asked that
// returns a number whose text reads back as a number that writes that text again (a whole
// number, or a float's six digits, see generalTextNumber) makes no text, sets isNumber and
// leaves the number its text reads as on the float stack just above the top it ends with,
// where the caller's push of the result finds it already (or its push as an argument reads it,
// or its own return leaves it).
struct NumberResult
{
   bool isNumber = false;
};

// What a script-to-script call hands the run it starts beside its argument vector: the integer
// arguments whose texts were never written, which the parameters take themselves; or, with
// inFrame, no vector at all (argv holds the name alone, or nothing in a call the dispatch loop
// runs itself): the parameters read every argument in place from the string stack's innermost
// frame, which the call keeps until the run ends; or, with values, neither vector nor frame:
// every argument is an integer, which the parameters take from there (see
// OpCallWithValues), or with texts beside them, the text of each argument that has one
// there and the integer of each other (see OpCallWithValues).
struct CallArguments
{
   StringStack::IntegerArguments* integers = nullptr;
   bool inFrame = false;
   const S32* values = nullptr;
   const char* const* texts = nullptr;
   // The call comes from a running script: the run starts inside its caller's profiler region.
   bool fromScript = false;
   // The call site of a direct call with values and no texts, whose callee it keeps (see
   // CodeBlock::CallSite).
   const CodeBlock::CallSite* site = nullptr;
   // A call with values: the arguments that go as floats (bit i for argument i), each in
   // numbers[i], its text null there.
   const F64* numbers = nullptr;
   U32 numberMask = 0;
};

// What a run of compiled code is asked for: the block and ip it starts at; for a script
// function its name, namespace, package and arguments (argv, null for a block's top level);
// the frame a top-level run takes its variables from (see CodeBlock::exec); and whether the
// caller takes the result as a number (see NumberResult).
struct RunRequest
{
   CodeBlock* block;
   U32 ip;
   StringTableEntry functionName;
   Namespace* thisNamespace;
   StringTableEntry packageName;
   U32 argc;
   const char** argv;
   CallArguments arguments;
   S32 setFrame;
   bool noCalls;
   bool callerWantsNumber;
   // The caller drops the result (see Run's resultDropped).
   bool callerDropsResult;
};

// The call kind operand of a call instruction.
enum CallKind : U32
{
   FunctionCall = 0,
   MethodCall = 1,
   ParentCall = 2,
};

struct Registers
{
   // What every variable selection clears lies together, so that clearing it is a few wide
   // stores.
   SimObject* curObject = nullptr;
   SimObject* prevObject = nullptr;
   StringTableEntry prevField = nullptr;
   // Pending documentation: the usage of the next declared function, and a class's text.
   const char* curFnDocBlock = nullptr;
   const char* curNSDocBlock = nullptr;

   StringTableEntry curField = nullptr;
   char curFieldArray[FieldArraySize] = {};
   char prevFieldArray[FieldArraySize] = {};
   char nsDocBlockClass[ClassNameSize] = {};
};


// A local variable found by a run, valid for the run whose stamp it carries.
struct VariableSlot
{
   Dictionary::Entry* entry;
   U64 stamp;
};

// What a run executes with: first the members a call site keeps for its function's runs
// (CodeBlock::CallSite::RunStart), then the run's own.
struct Run : CodeBlock::CallSite::RunStart
{
   // The variables of the run's frame found so far, one slot per local identifier of the
   // block (null when the run has no frame of its own or the slot stack is full). A slot
   // counts only when it carries the run's stamp, and then holds a variable: a run starts
   // without clearing its slots, and takes a new stamp when its frame's table loses entries.
   VariableSlot* slots;
   U64 slotStamp;
   Dictionary::HashTable* slotTable;
   // The run this one runs inside, if any.
   Run* outer;
};
using RunStart = CodeBlock::CallSite::RunStart;

// Records where the run stands (the ip of a call it makes or of a breakpoint) in its frame, for
// backtraces and the debugger.
inline void notePosition(Run& run, U32 ip)
{
   // Most script functions' runs never push their frames.
   if (run.frameDeferred) [[likely]]
   {
      run.positionIpPlusOne = ip + 1;
      return;
   }
   // A running run that pushed frames has no deferred frame above it: its frame is the last.
   Vector<Dictionary*>& frames = gEvalState.pushedFrames();
   if (frames.size())
   {
      Dictionary* frame = frames.lastInRange();
      frame->mCode = run.block;
      frame->mIp = ip;
   }
}

// The slots of all running frames, innermost last.
constexpr U32 SlotStackSize = 64 * 1024;

// A run in progress with what it restores at its end. A script call that the dispatch loop
// runs itself keeps the record of the calling run and the ip its result goes to. A call writes
// the whole of its record: aligned to cache lines, it touches four of them, never five.
struct alignas(64) RunRecord
{
   Run run;
   // What the run restores at its end. The stack tops, the creations and the frames below are
   // what an aborted run puts back, which a direct call's run leaves to the run that started its
   // loop (see leaveRun): it does not keep them.
   CodeBlock* previousBlock;
   StringStack::Mark strMark;
   U32 functionOffset;
   U32 intTop;
   U32 floatTop;
   U32 frames;
   U32 creations;
   U32 slotTop;
   bool pushedFrame;
   bool debuggerFrame;
   // The run's strings start above the caller's current string with no function offset: its
   // end puts back the start alone (strMark.start), not the whole mark (see
   // StringStack::leaveRunAt).
   bool startOnlyMark;
   bool isFunction;
   RunRecord* caller;
   // The object the calling run's natives saw, which a method call's receiver replaces until
   // the call ends.
   SimObject* callerThisObject;
   U32 returnIp;
   // The call's arguments lie in a frame of the string stack, which goes when it ends.
   bool argumentsInFrame;
};

// An object found by its id, which the id dictionary clears when that id enters or leaves it
// (see receiverCache.h); an entry with no object is empty.
struct CachedReceiver
{
   U32 id;
   SimObject* object;
};
// The cache's entries to start with: it grows with the objects (see ReceiverCache::findAndKeep).
constexpr U32 InitialReceiverCacheSize = 1024;
// Receiver classes known to route no method calls: a script's calls go to a few classes at once
// (its objects' and its sets').
constexpr U32 PlainReceiverClassCount = 4;

// What the last field access found (see fieldAccessChains.h).
struct FieldAccess
{
   // Null when nothing is kept.
   SimObject* object;
   StringTableEntry field;
   DynamicFieldDictionary::Entry* entry;
};

// The interpreter's state, all of it in gState.
struct State
{
   // The integer and float stacks; entry 0 is never used, so that the top index of an empty
   // stack is 0.
   S64 intStack[ValueStackSize + 1];
   F64 floatStack[ValueStackSize + 1];
   U32 intTop = 0;
   U32 floatTop = 0;
   Registers regs;
   NumberResult numberResult;
   // The result of a direct call's run that ended with an integer as its current string, its
   // text not written (endDirectCall's result is then null): the caller takes the integer.
   S32 integerResult = 0;

   // The variable slots of all running frames, innermost last, and the variable records of a
   // function's locals, one per place on the slot stack, made once and reused by every run
   // whose slot lies there.
   VariableSlot slotStack[SlotStackSize];
   Dictionary::Entry* slotRecords[SlotStackSize];
   U32 slotTop = 0;
   // Every run (and every invalidation) takes a new stamp; 64 bits never wrap.
   U64 lastSlotStamp = 0;

   // Nested runs now, and whether they are being aborted (see abortRuns).
   U32 runDepth = 0;
   bool aborting = false;
   // The run whose code runs now; each links the run it runs inside.
   Run* innermostRun = nullptr;
   // The runs whose frames are deferred, outermost first (EvalState counts them).
   RunRecord* deferredRuns[MaxRunDepth];
   // The records of the runs, innermost last, those of the calls the dispatch loop runs itself
   // among them: there are never more than the runs allowed at once.
   RunRecord callRecords[MaxRunDepth];
   U32 callRecordTop = 0;
   // Native callbacks called by the interpreter that are running now.
   U32 nativeDepth = 0;

   // The objects under construction, innermost last: nested creations (a new in a field
   // value) leave the enclosing one current again when they end; beside each, the ip a failed
   // creation goes on at. The list holds each object it names, so that one a script deletes
   // stays in memory, marked deleted, until its creation ends.
   Vector<SimObject*> objectsBeingCreated;
   Vector<U32> creationFailIps;

   // Receivers and field objects found by id, direct-mapped by id (see receiverCache.h): a
   // power of two of entries, first those of initialReceivers, later a block of their own.
   CachedReceiver initialReceivers[InitialReceiverCacheSize] = {};
   CachedReceiver* receivers = initialReceivers;
   U32 receiverMask = InitialReceiverCacheSize - 1;
   // What the last field access found, for the access after it (see fieldAccessChains.h).
   FieldAccess lastFieldAccess = {};
   // The classes of the last receivers found to route no method calls (see interpreterCalls.cpp),
   // null where none is yet, and the entry the next one found replaces.
   const std::type_info* plainReceiverClasses[PlainReceiverClassCount] = {};
   U32 nextPlainReceiverClass = 0;
   // The lowest C++ stack position nested runs may reach, read as the outermost run starts on
   // the thread that runs it (see runRefusal).
   const char* stackLimit = nullptr;
};
extern State gState;

// The object under construction, or null.
SimObject* currentNewObject();

// Called when a variable leaves a table: the runs whose frames use that table stop trusting
// the variables their slots hold.
void forgetVariablesOf(const Dictionary::HashTable* table);
// Links the locals a run kept in its slots into its frame's table, when something asks the
// table for a variable by name; the run goes on with them there.
void linkRunLocals(Run& run);

// True once a run has failed so badly that every run up to the outermost one ends at once.
bool isAborting();
// Reports the failure and starts the unwinding.
void abortRuns(const char* where, const char* reason);

// The handlers: each takes the ip of its first operand and returns the ip to go on at.
U32 declareFunction(const Run& run, U32 ip);
// A call the dispatch loop could not run directly (see directCallee); a method call's receiver,
// when it found one, comes with it.
U32 callFunction(Run& run, U32 ip, U32 opcode, SimObject* receiver);
// Runs the script function of entry for a call from a running script, with the arguments of
// argv or of the string stack's innermost frame (see CallArguments), and delivers its result as
// the instruction at next wants it. The call's argument frame goes when the run ends. Returns
// the ip to go on at.
U32 callScript(const Run& run, Namespace::Entry* entry, StringTableEntry fnName, U32 argc, const char** argv,
               CallArguments arguments, U32 next);
// The script function a method call (kind MethodCall, with the receiver it finds) or a
// Parent:: call (kind ParentCall) at ip names, for a call whose arguments stay in the string
// stack's innermost frame: what callFunction would find for it, when it may run as a direct
// call (see directlyRunnable), or null when the call takes callFunction's general path (no
// receiver, or one that hands the method to its components).
Namespace::Entry* directMethodCallee(const Run& run, U32 ip, U32 kind, SimObject*& receiver);
// directMethodCallee of a method call at ip whose receiver is known (found as the call's frame
// would have it found); when the method is a native callback instead, null, with the native's
// entry left in native (see nativeCallee).
Namespace::Entry* directReceiverCallee(const Run& run, U32 ip, SimObject* receiver, Namespace::Entry*& native);
// The native callback a function call (kind FunctionCall) or a method call (kind MethodCall,
// with its receiver) at ip names, found as callFunction finds it, or the script function without
// code it names, whose call runs at once as a native's does (giving ""); null for any other
// callee, or for a receiver that hands the method to its components.
Namespace::Entry* nativeCallee(const Run& run, U32 ip, U32 kind, SimObject* receiver);
// Runs the native callback of entry for the call at ip (its operand) with the arguments given
// as texts or, where a text is null, as integers, and the receiver of a method call, as
// callFunction would run it with the arguments its frame holds (a script function without code
// gives "" at once); returns the ip to go on at.
U32 callNativeWith(Run& run, U32 ip, Namespace::Entry* entry, SimObject* receiver, U32 count,
                   const char* const* texts, const S32* values);
// The call at ip (its operand) run with the arguments its frame holds when its callee is a
// native callback or a script function without code that its call site keeps current (a
// method's for the receiver given, which routes no method calls), as callFunction would run it;
// returns the ip to go on at, or 0, with nothing done, for any other call.
U32 callNativeInFrame(Run& run, U32 ip, SimObject* receiver);
U32 createObject(const Run& run, U32 ip);
U32 addObject(const Run& run, U32 ip);
U32 endObject(const Run& run, U32 ip);
// Forgets objects of creations that a failed run left open, deleting unregistered ones.
void dropCreationsAbove(U32 count);

// True while a native callback called by the interpreter runs.
bool inNativeCall();
} // namespace Interpreter
