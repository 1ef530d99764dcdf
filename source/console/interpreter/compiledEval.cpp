// The bytecode interpreter: CodeBlock's runs of a unit or a script function, with one dispatch
// loop over the opcodes on the integer, float and string stacks. Declarations, calls and object
// creation are handled in interpreterCalls.cpp and objectCreation.cpp.
#include <cmath>
#include <cstring>
#include <optional>

#include "console/compiler/codeBlock.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "platform/numberConversion.h"
#include "console/interpreter/fusion.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/receiverCache.h"
#include "console/compiler/opcodes.h"
#include "sim/simBase.h"
#include "sim/simSet.h"
#include "console/stringStack.h"
#include "console/telnet/telnetDebugger.h"
#include "core/tokenList.h"
#include "platform/platformStack.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "sim/netStringTable.h"

using namespace Compiler;

namespace Interpreter
{
S64 gIntStack[ValueStackSize + 1];
F64 gFloatStack[ValueStackSize + 1];
U32 gIntTop = 0;
U32 gFloatTop = 0;
Registers gRegs;
NumberResult gNumberResult;
} // namespace Interpreter

using namespace Interpreter;

namespace
{
U32 gRunDepth = 0;
bool gAborting = false;
VariableSlot gSlotStack[SlotStackSize];
// The variable records of a function's locals, one per place on the slot stack, made once and
// reused by every run whose slot lies there.
Dictionary::Entry* gSlotRecords[SlotStackSize];
U32 gSlotTop = 0;
// Every run (and every invalidation) takes a new stamp; 64 bits never wrap.
U64 gLastSlotStamp = 0;
// The run whose code runs now; each links the run it runs inside.
Run* gInnermostRun = nullptr;

// ---- Numbers -------------------------------------------------------------------------------

S64 shiftLeft(S64 value, S64 count)
{
   if (count < 0 || count >= 64)
      return 0;
   return S64(U64(value) << count);
}

// An arithmetic shift by the low 32 bits of the count, read unsigned; 64 or more fills with the
// sign.
S64 shiftRight(S64 value, S64 count)
{
   U32 bits = U32(U64(count));
   if (bits >= 64)
      return value < 0 ? -1 : 0;
   return value >> bits;
}

S64 modulo(S64 left, S64 right)
{
   if (right == 0 || right == -1)
      return 0;
   return left % right;
}

// ---- Components: .x .y .z of a space-separated text ------------------------------------------

// 0, 1 or 2 for "x", "y" and "z" (interned without case), else -1.
S32 componentIndex(StringTableEntry field)
{
   static StringTableEntry names[3] = {StringTable::insert("x"), StringTable::insert("y"), StringTable::insert("z")};
   for (S32 i = 0; i < 3; i++)
      if (field == names[i])
         return i;
   return -1;
}

const char* arrayOrNull(const char* array)
{
   return array[0] ? array : nullptr;
}

// The text a component is read from or written to: the previous object's previous field when
// both exist, else the fallback.
const char* componentSource(const char* fallback)
{
   if (gRegs.prevObject && gRegs.prevField)
      return gRegs.prevObject->getDataField(gRegs.prevField, arrayOrNull(gRegs.prevFieldArray));
   return fallback;
}

// Makes the current string the component the current field names of the source text.
void loadComponent()
{
   const char* source = componentSource(STR.getStringValue());
   S32 index = componentIndex(gRegs.curField);
   const char* word = index >= 0 && source && source[0] ? TokenList::getToken(source, U32(index), " ") : "";
   if (strLength(word) >= FieldArraySize)
      word = "";
   STR.setStringValue(word);
}

// Replaces the component the current field names by the current string, in the previous
// object's previous field or in the current variable.
void saveComponent()
{
   S32 index = componentIndex(gRegs.curField);
   Dictionary::Entry* variable = gEvalState.currentEntry();
   bool toField = gRegs.prevObject && gRegs.prevField;
   if (index >= 0 && (toField || variable))
   {
      const char* source = componentSource(variable ? variable->getStringValue() : "");
      const char* result = TokenList::setToken(source ? source : "", U32(index), STR.getStringValue(), " ");
      if (toField)
         gRegs.prevObject->setDataField(gRegs.prevField, arrayOrNull(gRegs.prevFieldArray), result);
      else
         variable->setStringValue(result);
   }
   gRegs.prevObject = nullptr;
}

const char* loadField()
{
   return gRegs.curObject->getDataField(gRegs.curField, arrayOrNull(gRegs.curFieldArray));
}

void saveField()
{
   if (gRegs.curObject)
      gRegs.curObject->setDataField(gRegs.curField, arrayOrNull(gRegs.curFieldArray), STR.getStringValue());
   else
      saveComponent();
}

// Makes a field without an index the current one, the field selected before it the previous.
inline void selectField(StringTableEntry field)
{
   gRegs.prevField = gRegs.curField;
   if (gRegs.curFieldArray[0] || gRegs.prevFieldArray[0])
      std::strcpy(gRegs.prevFieldArray, gRegs.curFieldArray);
   gRegs.curField = field;
   gRegs.curFieldArray[0] = 0;
}

// ---- Variables -----------------------------------------------------------------------------

// A variable selection forgets the object and field selections and pending documentation.
void clearSelections()
{
   gRegs.curObject = nullptr;
   gRegs.prevObject = nullptr;
   gRegs.prevField = nullptr;
   gRegs.curFnDocBlock = nullptr;
   gRegs.curNSDocBlock = nullptr;
}

void warnUndefined(const char* name)
{
   if (gWarnUndefinedScriptVariables)
      Con::warnf(ConsoleLogEntry::Script, "Variable referenced before assignment: %s", name);
}

// The variable of a name: '$' names in the global dictionary, others in the innermost frame.
// The name need not be interned (array names are built on the string stack). A missing
// variable is reported when warn is set.
Dictionary::Entry* findVariable(const char* name, bool create, bool warn = true)
{
   Dictionary* scope = nullptr;
   if (name[0] == '$')
      scope = &gEvalState.globalVars;
   else if (Vector<Dictionary*>& frames = gEvalState.frames(); frames.size())
      scope = frames.lastInRange();
   else if (create)
   {
      Con::warnf(ConsoleLogEntry::Script, "Accessing local variable in global scope... failed: %s", name);
      return nullptr;
   }
   Dictionary::Entry* entry = nullptr;
   if (scope)
      entry = create ? scope->addText(name) : scope->lookupText(name);
   if (!entry && !create && warn)
      warnUndefined(name);
   return entry;
}

// Selects the variable a built name ('%a' @ index) names, as findVariable finds it; an element
// in dense storage is selected by its slot, as selectElement does. Out of line, so that the
// dispatch loop stays small.
[[gnu::noinline]] void selectNamedVariable(const char* name, bool create)
{
   Dictionary* scope = &gEvalState.globalVars;
   if (name[0] != '$')
   {
      Vector<Dictionary*>& frames = gEvalState.frames();
      scope = frames.size() ? frames.lastInRange() : nullptr;
   }
   Dictionary::ElementSlot* slot;
   DenseArray* array;
   U32 index;
   if (!scope || !scope->namedElementSlot(name, create, slot, array, index))
      return gEvalState.selectVariable(findVariable(name, create));
   if (slot)
      return gEvalState.selectElement(slot, array, index);
   if (!create)
      warnUndefined(name);
   gEvalState.selectVariable(nullptr);
}

Dictionary::Entry* findGlobal(CodeBlock::GlobalVariableCache& cache, StringTableEntry name, bool create, bool warn)
{
   Dictionary& globals = gEvalState.globalVars;
   U32 removals = globals.getHashTable()->removals;
   if (cache.entry && cache.removals == removals)
      return cache.entry;
   Dictionary::Entry* entry = create ? globals.add(name) : globals.lookup(name);
   if (entry)
      cache = {entry, removals};
   else if (warn)
      warnUndefined(name);
   return entry;
}

// True while the run's locals live in its slots alone, outside its frame's table.
bool localsInSlots(const Run& run)
{
   return run.slots && (run.frameDeferred || run.slotTable->localsOwner == &run);
}

// The frame of a run that has one of its own, pushed now if it was deferred.
Dictionary* ownFrame(const Run& run)
{
   if (run.frameDeferred)
      gEvalState.frames();
   return run.slotTable->owner;
}

// The record of a local (not an array element) in the slot of a run whose locals live in its
// slots, emptied for the run unless the caller sets its value at once (valueFollows).
inline Dictionary::Entry* slotRecord(const Run& run, U32 slot, const CodeBlock::IdentName* variable,
                                     bool valueFollows = false)
{
   U32 place = U32(run.slots - gSlotStack) + slot;
   return Dictionary::reuseLocalRecord(gSlotRecords[place], variable->name, variable->hash, valueFollows);
}

// The local of the slot in a run whose locals live in its slots: its record, emptied for the
// run, or null with the warning of a missing variable when it is not created.
Dictionary::Entry* slotLocal(Run& run, U32 slot, U32 word, bool create, bool warn)
{
   const CodeBlock::IdentName* variable = run.block->getIdentName(word);
   if (variable->denseElement)
   {
      // An array element's name ('%a5') lives in its array's storage, where '%a[5]' finds it.
      Dictionary* frame = ownFrame(run);
      Dictionary::Entry* entry = create ? frame->add(variable->name, variable->hash) : frame->lookup(variable->name);
      if (!entry && warn)
         warnUndefined(variable->name);
      return entry;
   }
   if (!create)
   {
      if (warn)
         warnUndefined(variable->name);
      return nullptr;
   }
   return slotRecord(run, slot, variable);
}

// Links the locals a run kept in its slots into its frame's table, when something asks the
// table for a variable by name; the run goes on with them there.
void linkRunLocals(void* owner)
{
   Run& run = *static_cast<Run*>(owner);
   Dictionary* frame = run.slotTable->owner;
   U32 count = run.block->getLocalSlotCount();
   for (U32 slot = 0; slot < count; slot++)
   {
      const VariableSlot& cached = run.slots[slot];
      if (cached.stamp == run.slotStamp && cached.entry && cached.entry->isLocalRecord())
         frame->linkLocalRecord(cached.entry);
   }
}

// The variable an identifier word names when the run's slots do not hold it: a local made in
// its slot or found by name and kept there, a global through the block's cache, else by name.
Dictionary::Entry* findNamedVariableSlowly(Run& run, U32 word, bool create, bool warn)
{
   U32 slot = run.block->getLocalSlot(word);
   if (run.slots && slot != CodeBlock::NoSlot)
   {
      Dictionary::Entry* entry = localsInSlots(run) ? slotLocal(run, slot, word, create, warn)
                                                    : findVariable(run.block->getIdent(word), create, warn);
      if (entry)
         run.slots[slot] = {entry, run.slotStamp};
      return entry;
   }
   StringTableEntry name = run.block->getIdent(word);
   if (!name)
      return findVariable("", create, warn);
   if (CodeBlock::GlobalVariableCache* cache = run.block->getGlobalCache(word))
      return findGlobal(*cache, name, create, warn);
   return findVariable(name, create, warn);
}

// The variable an identifier word names: a local the run's slots hold is taken from its slot
// here with one test (a word that names no local reads a slot that is never filled),
// everything else is found out of line.
inline Dictionary::Entry* findNamedVariable(Run& run, U32 word, bool create, bool warn = true)
{
   if (run.slots)
   {
      const VariableSlot& cached = run.slots[run.slotsByWord[word]];
      if (cached.stamp == run.slotStamp) [[likely]]
         return cached.entry;
   }
   return findNamedVariableSlowly(run, word, create, warn);
}

// Makes the variable an identifier word names the current one, as OpSetCurVar(Create) does.
inline Dictionary::Entry* selectVariable(Run& run, U32 word, bool create)
{
   clearSelections();
   Dictionary::Entry* variable = findNamedVariable(run, word, create);
   // The test the callers make of the variable is shared with the one a missing variable's
   // selection needs.
   if (!variable) [[unlikely]]
      return gEvalState.selectVariable(nullptr), nullptr;
   gEvalState.currentVariable = variable;
   return variable;
}

// Selects the variable an identifier word names, as OpSetCurVar does, and reads its float as
// OpLoadVarFloat then does.
inline F64 variableFloat(Run& run, U32 word)
{
   Dictionary::Entry* variable = selectVariable(run, word, false);
   return variable ? variable->getFloatValue() : 0;
}

// Selects the element of such a selection at ip without building its name: the element is the
// variable the built name would select. False, with nothing changed, when the case is one the
// built name handles alone (an index that is no plain whole number, a missing index or
// element, a local without a frame); the string stack keeps the string it had, which no
// instruction after a selection reads. Inline in the dispatch loop, as a call costs array loops
// much of their time.
[[gnu::always_inline]] inline bool selectElement(Run& run, const U32* code, U32 ip)
{
   U32 select = code[ip + 6];
   const CodeBlock::IdentName* base = run.block->getArrayBase(code[ip]);
   if (!base)
      return false;
   Dictionary* scope = nullptr;
   if (base->name[0] == '$')
      scope = &gEvalState.globalVars;
   else if (Vector<Dictionary*>& frames = gEvalState.frames(); frames.size())
      scope = frames.lastInRange();
   Dictionary::Entry* indexVariable = scope ? findNamedVariable(run, code[ip + 3], false, false) : nullptr;
   U32 index;
   if (!indexVariable || !indexVariable->getElementIndex(index))
      return false;
   bool create = select == OpSetCurVarArrayCreate;
   if (index < Dictionary::DenseIndexLimit)
   {
      // The element's slot is selected, so that its number is read and written in place.
      DenseArray* array;
      Dictionary::ElementSlot* slot = scope->elementSlot(base->name, base->hash, index, create, array);
      if (!slot)
         return false;
      clearSelections();
      gEvalState.selectElement(slot, array, index);
      return true;
   }
   Dictionary::Entry* element = create ? scope->addElement(base->name, base->hash, index)
                                       : scope->lookupElement(base->name, base->hash, index);
   if (!element)
      return false;
   clearSelections();
   gEvalState.selectVariable(element);
   return true;
}

// Makes the current string the text of the number or the empty string a selected slot holds
// (written as the entry would write it), without boxing the element, when the instruction after
// the text load (at code[0]) wants the text alone (OpLoadVarStr's other cases need the
// variable). False, with nothing done, for any other case.
inline bool loadSlotText(const Run& run, const U32* code)
{
   Dictionary::ElementSlot* slot = gEvalState.currentVariable ? nullptr : gEvalState.currentSlot;
   if (!slot || run.wantsNumber || code[0] == OpSetCurObject || code[0] == OpPush)
      return false;
   switch (slot->kind)
   {
   case Dictionary::ElementSlot::Int:
      STR.setIntValue(slot->intValue);
      return true;
   case Dictionary::ElementSlot::Float:
   {
      char text[Number::TextSize];
      Number::formatFloat(text, slot->floatValue);
      STR.setStringValue(text);
      return true;
   }
   case Dictionary::ElementSlot::Blank:
      STR.setStringValue("");
      return true;
   default:
      return false;
   }
}

// ---- Fields of objects named by variables --------------------------------------------------
// Out of line, so that the dispatch loop stays small enough for the compiler to keep its
// registers and inline its other paths.

// Selects, as OpSetCurVar, OpLoadVarStr, OpSetCurObject and OpSetCurField would, the field
// (code[4]) of the object whose id the variable (code[0]) holds, and reads it: as the current
// string for a text load, else as a number. False when the variable holds anything else; only
// the variable is then selected.
[[gnu::noinline]] bool loadVariableField(Run& run, const U32* code, bool asText,
                                         DynamicFieldDictionary::Number& number)
{
   Dictionary::Entry* variable = selectVariable(run, code[0], false);
   SimObject* object = variable ? findReceiverById(variable) : nullptr;
   if (!object)
      return false;
   gRegs.curObject = object;
   selectField(run.block->getIdent(code[4]));
   if (asText)
      STR.setStringValue(object->getDataField(gRegs.curField, nullptr));
   else
      number = object->getDataFieldNumber(gRegs.curField);
   return true;
}

// Stores the current string, as the instructions from the OpSetCurVar at code[0] to the
// OpSaveFieldStr at code[7] would, into the field of the object whose id the variable holds,
// with the selections they make; a known integer is the number the string reads as. Returns
// the words done (the OpStrToNone after them included, which does nothing), or 0 with nothing
// done when the variable holds no object's id.
[[gnu::noinline]] U32 storeVariableField(Run& run, const U32* code, const S32* knownInteger)
{
   Dictionary::Entry* variable = findNamedVariable(run, code[1], false, false);
   SimObject* object = variable ? findReceiverById(variable) : nullptr;
   if (!object)
      return 0;
   clearSelections();
   gEvalState.selectVariable(variable);
   gRegs.curObject = object;
   selectField(run.block->getIdent(code[5]));
   if (knownInteger)
      object->setDataFieldInteger(gRegs.curField, STR.getStringValue(), STR.getStringLength(), *knownInteger);
   else
      object->setDataField(gRegs.curField, nullptr, STR.getStringValue());
   return code[8] == OpStrToNone ? 9 : 8;
}

// ---- Tagged strings and documentation --------------------------------------------------------

// Rewrites a tagged-string literal in place as byte 1 and its tag number, within the room the
// compiler reserved (the text's own length, and at least 7 bytes). False when the number does
// not fit; the text is then left as it is.
bool tagLiteral(char* text, U32 id)
{
   U32 room = strLength(text) + 1;
   if (room < 7)
      room = 7;
   char number[16];
   U32 length = U32(strFormat(number, sizeof(number), "%u", id));
   if (length + 2 > room)
      return false;
   text[0] = 1;
   std::memcpy(text + 1, number, length + 1);
   return true;
}

void setDocBlock(const char* text)
{
   const char* classMark = std::strstr(text, "@class");
   if (!classMark)
      classMark = std::strstr(text, "\\class");
   if (!classMark)
   {
      gRegs.curFnDocBlock = text;
      return;
   }
   const char* name = classMark + 7;
   if (std::strlen(classMark) < 7)
      name = classMark + std::strlen(classMark);
   U32 length = 0;
   while (length < ClassNameSize - 1 && name[length] && name[length] != '\n' && name[length] != ' ')
      length++;
   std::memcpy(gRegs.nsDocBlockClass, name, length);
   gRegs.nsDocBlockClass[length] = 0;
   gRegs.curNSDocBlock = name + length;
}

// ---- Runs ----------------------------------------------------------------------------------

// Whether a returned value may go to a caller that takes a number (Run::wantsNumber) as that
// number: its text would read back as exactly value (a whole number written with all its
// digits), and no trace prints the text. Inline in the dispatch loop, as every number a
// function returns asks it.
[[gnu::always_inline]] inline bool readsBackAsNumber(F64 value)
{
   return !gEvalState.traceOn && value > -StringStack::WholeTextLimit && value < StringStack::WholeTextLimit &&
          F64(S64(value)) == value;
}

// Hands a caller that takes a number the number of the returned variable, when it may go as
// one (see readsBackAsNumber), at place, the float stack's entry above the run's top; false,
// with nothing done, otherwise.
inline bool returnVariableNumber(Dictionary::Entry* variable, F64& place)
{
   F64 number;
   if (!variable || !variable->getExactFloat(number) || !readsBackAsNumber(number))
      return false;
   place = number;
   gNumberResult.isNumber = true;
   return true;
}

// Whether a float argument is a whole number of the 32-bit range, whose text is its integer's.
inline bool isArgumentInteger(F64 value)
{
   return value >= -2147483648.0 && value <= 2147483647.0 && F64(S32(value)) == value;
}

// Pushes a float as the next argument of the innermost frame, as OpFloatToStr and OpPush do: a
// whole number goes as an integer whose text is written only when something reads it.
[[gnu::always_inline]] inline void pushFloatArgument(F64 value)
{
   if (isArgumentInteger(value)) [[likely]]
      return STR.pushInteger(S32(value));
   STR.setFloatValue(value);
   STR.push();
}

// Everything a run restores at its end.
struct RunState
{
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
};

// A run in progress with what it restores at its end. A script call that the dispatch loop
// runs itself keeps the record of the calling run, the ip its result goes to and its argument
// vector. A call writes the whole of its record: aligned to cache lines, it touches four of
// them, never five.
struct alignas(64) RunRecord
{
   Run run;
   RunState state;
   bool isFunction;
   RunRecord* caller;
   U32 returnIp;
   const char* nameOnly[1];
};

// The runs whose frames are deferred, outermost first (EvalState counts them).
RunRecord* gDeferredRuns[MaxRunDepth];

// Has the run use its frame's table for the variables it finds; a function's run keeps its
// locals in its slots until the table is asked for one by name.
void takeFrameTable(Run& run, bool isFunction)
{
   run.slotTable = gEvalState.pushedFrames().last()->getHashTable();
   if (isFunction)
   {
      run.slotTable->linkLocals = linkRunLocals;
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
      RunRecord& record = *gDeferredRuns[i];
      Run& run = record.run;
      record.state.frames = gEvalState.pushedFrames().size();
      gEvalState.pushFrame(run.functionName, run.thisNamespace);
      record.state.pushedFrame = true;
      run.frameDeferred = false;
      if (run.positionIp != Run::NoPosition)
         notePosition(run, run.positionIp);
      takeFrameTable(run, true);
   }
}

// Whether a telnet debugger follows the runs: each run then keeps a frame of its own.
inline bool debuggerConnected()
{
   return TelDebugger && TelDebugger->isConnected();
}

void setFileVariables(CodeBlock* block)
{
   if (!block || !block->name)
      return;
   Con::setVariable("$Con::File", block->name);
   Con::setVariable("$Con::Root", block->mRoot);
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

// C++ stack a run leaves free above the limit for the work it may start below itself before
// the next run's check: a native call, and the parse of the text eval runs, whose own check of
// the same limit would otherwise fail first and end only that parse, not the runs.
constexpr U32 NestedWorkRoom = 32 * 1024;

// Why a run may not start now, as deep as the runs go, or null when it may. A call that the
// dispatch loop runs itself takes no C++ stack: usesProgramStack is false for it.
inline const char* runRefusal(bool usesProgramStack)
{
   if (gRunDepth >= MaxRunDepth)
      return "script calls nested more deeply than the interpreter allows";
   if (gIntTop + StackRoomPerRun > ValueStackSize || gFloatTop + StackRoomPerRun > ValueStackSize)
      return "script calls nested more deeply than the interpreter's stacks hold";
   if (!usesProgramStack)
      return nullptr;
   // Nested runs lie on the stack of the thread that runs the outermost one: its limit is read
   // as that run starts.
   static const char* stackLimit = nullptr;
   if (gRunDepth == 0)
      stackLimit = Platform::getStackLimit(Platform::StackReserve);
   if (Platform::currentStackPosition() <= stackLimit + NestedWorkRoom)
      return "script calls nested more deeply than the program's stack holds";
   return nullptr;
}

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

// Sets a parameter (of an identifier word) that does not live in the run's slots alone as a
// variable of the run's frame, and keeps it in its slot when it has one.
[[gnu::noinline]] void bindParameterInFrame(Run& run, U32 word, const char* text, S32 integer)
{
   const CodeBlock::IdentName* variable = run.block->getIdentName(word);
   if (!variable)
      return;
   Dictionary::Entry* entry = gEvalState.frames().last()->add(variable->name, variable->hash);
   if (text)
      entry->setStringValue(text);
   else
      entry->setIntValue(integer);
   U32 slot = run.block->getLocalSlot(word);
   if (run.slots && slot != CodeBlock::NoSlot)
      run.slots[slot] = {entry, run.slotStamp};
}

// Creates the local variables of the parameters the call passed, in the frame and its slots:
// each takes its argument's text, or the integer of an argument passed as one without its text.
// The arguments come from argv, or from the string stack's innermost frame in place.
[[gnu::always_inline]] inline void setParameters(Run& run, U32 ip, U32 argc, const char** argv,
                                                const CallArguments& arguments)
{
   CodeBlock* block = run.block;
   const U32* parameterWords = block->code + ip + FuncDeclFirstArgWord;
   bool inSlots = localsInSlots(run);
   auto bind = [&](U32 i, const char* text, S32 integer) __attribute__((always_inline)) {
      U32 word = parameterWords[i];
      const CodeBlock::IdentName& variable = block->getVerifiedIdentName(word);
      // A run's locals start empty: a parameter in a slot takes its record there at once.
      if (!variable.plainLocal || !inSlots) [[unlikely]]
         return bindParameterInFrame(run, word, text, integer);
      U32 slot = run.slotsByWord[word];
      Dictionary::Entry* entry = slotRecord(run, slot, &variable, true);
      if (text)
         entry->setStringValue(text);
      else
         entry->setIntValue(integer);
      run.slots[slot] = {entry, run.slotStamp};
   };
   U32 count = parameterCount(block->code[ip + FuncDeclArgcWord], argc);
   if (arguments.inFrame)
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
   RunState& state = record.state;
   U32 ip = request.ip;
   U32 argc = request.argc;
   const char** argv = request.argv;
   S32 setFrame = request.setFrame;
   CodeBlock* block = run.block;
   U32 firstIp = ip;
   state.strMark = STR.getMark();
   state.functionOffset = STR.getFunctionOffset();
   // The run builds its strings above whatever a native callback below it still holds. A
   // direct call comes from script code, which holds no lent buffer once its natives returned,
   // and whose last argument's push left the current string empty: it starts right there.
   if (!Direct || STR.getFunctionOffset())
      STR.enterRun();
   state.intTop = gIntTop;
   state.floatTop = gFloatTop;
   state.creations = gObjectsBeingCreated.size();
   state.pushedFrame = false;
   // A direct call never starts with a debugger connected, nor without room for its slots.
   state.debuggerFrame = !Direct && debuggerConnected() && setFrame < 0;
   U32 slotCount = block->getLocalSlotCount();
   bool slotRoom = Direct || gSlotTop + slotCount <= SlotStackSize;

   if (Direct || argv)
   {
      U32 params = block->code[ip + FuncDeclArgcWord];
      if (!Direct && gEvalState.traceOn)
         printTrace(true, run, parameterCount(params, argc), argv + 1);
      firstIp = ip + FuncDeclFirstArgWord + params;
      run.strings = block->functionStrings;
      run.floats = block->functionFloats;
   }
   else
   {
      run.strings = block->globalStrings;
      run.floats = block->globalFloats;
   }

   if ((Direct || argv) && slotRoom && !state.debuggerFrame)
   {
      // A function's frame waits until something needs it: its locals start in its slots.
      state.frames = gEvalState.pushedFrames().size();
      run.frameDeferred = true;
      gDeferredRuns[gEvalState.getDeferredFrameCount()] = &record;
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

   // The run's own frame gets slots for the block's locals.
   state.slotTop = gSlotTop;
   run.slots = nullptr;
   if ((state.pushedFrame || run.frameDeferred) && slotRoom)
   {
      run.slots = gSlotStack + gSlotTop;
      gSlotTop += slotCount;
      run.slotStamp = ++gLastSlotStamp;
      if (state.pushedFrame)
         takeFrameTable(run, argv != nullptr);
   }
   if (Direct || argv)
      setParameters(run, ip, argc, argv, request.arguments);
   ip = firstIp;

   if (state.debuggerFrame)
      TelDebugger->pushStackFrame();

   // The block of the running code is current: a call within it leaves it so.
   state.previousBlock = CodeBlock::getCurrentBlock();
   if (!Direct || state.previousBlock != block)
   {
      CodeBlock::setCurrentBlock(block);
      if (!state.previousBlock || state.previousBlock->name != block->name)
         setFileVariables(block);
   }
   gRegs.curObject = gRegs.prevObject = nullptr;
   gRegs.curField = gRegs.prevField = nullptr;
   gRegs.curFieldArray[0] = gRegs.prevFieldArray[0] = 0;
   gRegs.curFnDocBlock = gRegs.curNSDocBlock = nullptr;
   gEvalState.selectVariable(nullptr);
   return ip;
}

// Puts the stacks of a run that ends while the runs are aborted back to where the run found
// them; out of line, as it is rare.
[[gnu::noinline]] void unwindRun(const RunState& state)
{
   gIntTop = state.intTop;
   gFloatTop = state.floatTop;
   dropCreationsAbove(state.creations);
   while (gEvalState.pushedFrames().size() > state.frames + (state.pushedFrame ? 1 : 0))
      gEvalState.popFrame();
   STR.setStringValue("");
}

// Ends a run; returns its result text. Direct as for enterRun.
template <bool Direct>
[[gnu::always_inline]] inline const char* leaveRun(const Run& run, RunState& state, bool isFunction)
{
   CodeBlock* block = run.block;
   if (gAborting) [[unlikely]]
      unwindRun(state);
   if (!Direct && state.debuggerFrame && TelDebugger)
      TelDebugger->popStackFrame();
   if (state.pushedFrame)
      gEvalState.popFrame();
   else if (run.frameDeferred)
      gEvalState.dropDeferredFrame();
   gSlotTop = state.slotTop;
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
   const char* result = STR.getStringValue();
   STR.restoreMark(state.strMark);
   STR.setFunctionOffset(state.functionOffset);
   // A call within one block leaves its reference to the calling run, which outlives it.
   if (!sameBlock)
      block->decRefCount();
   return result;
}

// Delivers a script function's result text as the next instruction wants it: a number or
// nothing goes straight to its stack, skipping the copy to the string stack. Returns the ip to
// go on at.
U32 deliverScriptResult(const Run& run, const char* result, U32 next)
{
   switch (opcodeAt(run, next))
   {
   case OpStrToInt:
      gIntStack[++gIntTop] = S64(Con::textToInt(result));
      return next + 1;
   case OpStrToFloat:
      gFloatStack[++gFloatTop] = Con::textToFloat(result);
      return next + 1;
   case OpStrToNone:
      return next + 1;
   default:
      STR.setStringValue(result);
      return next;
   }
}

// The run of a script function for a call from a running script, with the arguments of argv
// or of the string stack's innermost frame; the result is then handed over by
// deliverCallResult.
inline RunRequest scriptCallRequest(const Run& caller, Namespace::Entry* entry, StringTableEntry fnName, U32 argc,
                                    const char** argv, CallArguments arguments, U32 next)
{
   gNumberResult.isNumber = false;
   arguments.fromScript = true;
   return {entry->mCode, entry->mFunctionOffset, fnName, entry->mNamespace, entry->mPackage, argc, argv, arguments,
           -1,           false,                  opcodeAt(caller, next) == OpStrToFloat};
}

// Ends a script call made by the caller once its run ended with the result: the call's argument
// frame goes and the result is delivered as the instruction at next wants it. Returns the ip
// to go on at.
inline U32 deliverCallResult(const Run& caller, const char* result, U32 next)
{
   // The frame's pop leaves the result's bytes where they are.
   STR.popFrame();
   if (!gNumberResult.isNumber)
      return deliverScriptResult(caller, result, next);
   gNumberResult.isNumber = false;
   // The run left the number where this push puts it.
   ++gFloatTop;
   return next + 1;
}

// The script function a call of a function names at its resolved site, when the call needs
// nothing of callFunction's general path: its arguments are read in place (none too many, no
// tracing prints them) and the site's entry is current and a script function with code. Null
// sends the call down the general path, which looks the site up again when it is stale. The
// call's argument count is left in arguments.
[[gnu::always_inline]] inline Namespace::Entry* directCallee(const Run& run, U32 ip, U32& arguments)
{
   if (run.code[ip + 2] != FunctionCall || run.noCalls || gEvalState.traceOn)
      return nullptr;
   arguments = STR.getFrameArgumentCount();
   if (arguments >= StringStack::MaxArgs)
      return nullptr;
   CodeBlock::CallSite* site = run.block->getCallSite(run.code[ip + 1]);
   if (!site || site->sequence != Namespace::getCacheSequence())
      return nullptr;
   Namespace::Entry* entry = site->entry;
   if (!entry || entry->mType != Namespace::Entry::ScriptFunctionType || !entry->mFunctionOffset || !entry->mCode)
      return nullptr;
   // A connected debugger keeps a frame per run, and a run without room for its slots pushes
   // its frame at once: both take the general path.
   if (debuggerConnected() || gSlotTop + entry->mCode->getLocalSlotCount() > SlotStackSize)
      return nullptr;
   return entry;
}

// The records of the calls the dispatch loop runs itself, innermost last: each is a run, so
// there are never more than the runs allowed at once.
RunRecord gCallRecords[MaxRunDepth];
U32 gCallRecordTop = 0;

// Whether the request may run now; a refused run's block goes if nothing else holds it, as
// after a run.
bool admitRun(const RunRequest& request)
{
   if (!gAborting && roomForRun(request.block, request.ip))
      return true;
   request.block->incRefCount();
   request.block->decRefCount();
   return false;
}

// Whether a direct call (see directCallee) of the callee may run now; a refusal is reported.
inline bool admitDirectCall(Namespace::Entry* callee)
{
   const char* refusal = runRefusal(false);
   if (!refusal && !gAborting) [[likely]]
      return true;
   if (refusal)
      abortRuns(callee->mCode->getFileLine(callee->mFunctionOffset), refusal);
   return false;
}

// Starts an admitted run in the record; returns the ip of its first instruction. Direct as
// for enterRun.
template <bool Direct>
[[gnu::always_inline]] inline U32 startRun(RunRecord& record, const RunRequest& request)
{
   CodeBlock* block = request.block;
   // A direct call within the calling run's block holds it through that run (see leaveRun).
   if (!Direct || block != CodeBlock::getCurrentBlock())
      block->incRefCount();
   gRunDepth++;
   record.isFunction = Direct || request.argv != nullptr;
   // Only a script function's run answers its caller's wish for a number.
   bool wantsNumber = request.callerWantsNumber && record.isFunction && (Direct || !gEvalState.traceOn);
   record.run = {block,
                 block->code,
                 nullptr,
                 nullptr,
                 request.functionName,
                 request.thisNamespace,
                 request.packageName,
                 request.noCalls,
                 wantsNumber,
                 nullptr,
                 0,
                 nullptr,
                 block->getSlotsByWord(),
                 gInnermostRun};
   U32 ip = enterRun<Direct>(record, request);
   gInnermostRun = &record.run;
   return ip;
}

U32 beginRun(RunRecord& record, const RunRequest& request)
{
   return startRun<false>(record, request);
}

// Starts the run of an admitted direct call of the callee with its arguments by the caller at ip
// (the call's operand), in the record; returns the ip of its first instruction.
[[gnu::noinline]] U32 beginDirectCall(RunRecord& call, const Run& caller, Namespace::Entry* callee, U32 arguments,
                                      U32 ip)
{
   call.nameOnly[0] = caller.block->getVerifiedIdentName(caller.code[ip]).name;
   RunRequest request = scriptCallRequest(caller, callee, call.nameOnly[0], arguments + 1, call.nameOnly,
                                          {nullptr, true}, ip + 3);
   return startRun<true>(call, request);
}

// Ends the record's run; returns its result text.
const char* endRun(RunRecord& record)
{
   gInnermostRun = record.run.outer;
   const char* result = leaveRun<false>(record.run, record.state, record.isFunction);
   if (--gRunDepth == 0)
   {
      gAborting = false;
      STR.releaseRetiredBuffers();
   }
   return result;
}

// Ends the run of a direct call; returns its result text. The run that made the call is still
// running. Inline in the dispatch loop: what a direct call's end does is short, and its rare
// parts are out of line.
[[gnu::always_inline]] inline const char* endDirectCall(RunRecord& call)
{
   gInnermostRun = call.run.outer;
   const char* result = leaveRun<true>(call.run, call.state, true);
   gRunDepth--;
   return result;
}

const char* runCode(const RunRequest& request)
{
   if (!admitRun(request))
      return "";
   // A script function called from a script runs inside its caller's region: the profiler
   // folds a region entered again directly inside itself into it, so such a run opens none.
   static ProfilerBlock runRegion("CodeBlockExec");
   std::optional<ScopedProfiler> profile;
   if (!request.arguments.fromScript)
      profile.emplace(&runRegion);

   // The run asked for, and the runs of the script calls it makes, which the loop below runs
   // itself (see OpCallFunc): current is the innermost.
   RunRecord outermost;
   RunRecord* current = &outermost;
   U32 ip = beginRun(outermost, request);
   Run* run = &outermost.run;

   U32* code = run->code;
   S64* intStack = gIntStack;
   F64* floatStack = gFloatStack;
   U32 it = gIntTop;
   U32 ft = gFloatTop;
   U32 op;

// The handlers below may run nested code, which reads and leaves the global tops.
#define SYNC_OUT() (gIntTop = it, gFloatTop = ft)
#define SYNC_IN() (it = gIntTop, ft = gFloatTop)

// Each handler ends by jumping straight to the next instruction's handler through this table
// (one indirect jump per handler predicts far better than one shared switch); OpInvalid and
// words above the fused opcodes end the run. A handler that hands over to another jumps to its
// label directly: with more computed jumps the compiler routes every dispatch through memory.
   static void* const opcodeHandlers[] = {
#define HANDLER(name, ...) &&L_##name,
      SCRIPT_OPCODES(HANDLER) &&Invalid, FUSED_OPCODES(HANDLER)
#undef HANDLER
   };
   static_assert(sizeof(opcodeHandlers) / sizeof(opcodeHandlers[0]) == OpFusedEnd, "one handler per opcode");
   // A dispatch reads the low byte of the opcode word alone, without a test: every byte has a
   // handler, the bytes above the fused opcodes Invalid's. (The verifier lets no other opcode
   // into the code, and the interpreter writes only fused ones.)
   static_assert(OpFusedEnd <= 256, "opcodes fit in a byte");
   static void* handlers[256];
   if (!handlers[0])
      for (U32 byte = 0; byte < 256; byte++)
         handlers[byte] = byte < OpFusedEnd ? opcodeHandlers[byte] : &&Invalid;
#define CASE(opcode) \
   case opcode:      \
   L_##opcode:
#define NEXT                     \
   do                            \
   {                             \
      op = code[ip++] & 0xff;    \
      goto* handlers[op];        \
   } while (0)

   for (;;)
   {
      op = code[ip++];
      switch (op)
      {
      CASE(OpFuncDecl)
         if (run->noCalls)
            ip = code[ip + FuncDeclEndIpWord];
         else
            ip = declareFunction(*run, ip);
         NEXT;

      CASE(OpCreateObject)
      CASE(OpAddObject)
         SYNC_OUT();
         ip = op == OpCreateObject ? createObject(*run, ip) : addObject(*run, ip);
         SYNC_IN();
         if (gAborting)
            goto done;
         NEXT;
      CASE(OpEndObject)
         SYNC_OUT();
         ip = endObject(ip, code);
         SYNC_IN();
         NEXT;

      // ---- Jumps ----------------------------------------------------------------------------
      CASE(OpJumpIfFloatFalse)
         ip = floatStack[ft--] == 0 ? code[ip] : ip + 1;
         NEXT;
      CASE(OpJumpIfFalse)
         ip = intStack[it--] == 0 ? code[ip] : ip + 1;
         NEXT;
      CASE(OpJumpIfFloatTrue)
         ip = floatStack[ft--] != 0 ? code[ip] : ip + 1;
         NEXT;
      CASE(OpJumpIfTrue)
         ip = intStack[it--] != 0 ? code[ip] : ip + 1;
         NEXT;
      CASE(OpJumpIfFalseKeep)
         if (intStack[it] == 0)
            ip = code[ip];
         else
         {
            it--;
            ip++;
         }
         NEXT;
      CASE(OpJumpIfTrueKeep)
         if (intStack[it] != 0)
            ip = code[ip];
         else
         {
            it--;
            ip++;
         }
         NEXT;
      CASE(OpJump)
         ip = code[ip];
         NEXT;
      CASE(OpReturn)
         goto done;
      // A returned number goes to a caller that takes one as it is, without its text.
      CASE(OpReturnFloat)
         if (run->wantsNumber && readsBackAsNumber(floatStack[ft]))
         {
            gNumberResult.isNumber = true;
            ft--;
         }
         else
            STR.setFloatValue(floatStack[ft--]);
         goto done;
      CASE(OpReturnVariable)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], false);
         if (!run->wantsNumber || !returnVariableNumber(variable, floatStack[ft + 1]))
            STR.setStringValue(variable ? variable->getStringValue() : "");
         goto done;
      }

      // ---- Comparisons: the left operand is on top ------------------------------------------
      // Each comparison alone pushes its result; followed by a conditional jump it fuses with
      // it, and the pair jumps on the result without pushing it.
      // In the constant forms the variable is the left operand, the constant the right, and the
      // jump's target lies six words on.
#define COMPARISON(name, comparison)                                                     \
   CASE(name)                                                                            \
      intStack[++it] = floatStack[ft] comparison floatStack[ft - 1];                     \
      ft -= 2;                                                                           \
      NEXT;                                                                              \
   CASE(name##JumpIfTrue)                                                                \
   {                                                                                     \
      bool holds = floatStack[ft] comparison floatStack[ft - 1];                         \
      ft -= 2;                                                                           \
      ip = holds ? code[ip + 1] : ip + 2;                                                \
      NEXT;                                                                              \
   }                                                                                     \
   CASE(name##JumpIfFalse)                                                               \
   {                                                                                     \
      bool holds = floatStack[ft] comparison floatStack[ft - 1];                         \
      ft -= 2;                                                                           \
      ip = holds ? ip + 2 : code[ip + 1];                                                \
      NEXT;                                                                              \
   }                                                                                     \
   CASE(name##ConstantJumpIfTrue)                                                        \
   {                                                                                     \
      bool holds = variableFloat(*run, code[ip + 2]) comparison run->floats[code[ip]];    \
      ip = holds ? code[ip + 6] : ip + 7;                                                \
      NEXT;                                                                              \
   }                                                                                     \
   CASE(name##ConstantJumpIfFalse)                                                       \
   {                                                                                     \
      bool holds = variableFloat(*run, code[ip + 2]) comparison run->floats[code[ip]];    \
      ip = holds ? ip + 7 : code[ip + 6];                                                \
      NEXT;                                                                              \
   }
      // '!=' holds for unordered operands, as '!(a == b)' does.
      COMPARISON(OpCmpEq, ==)
      COMPARISON(OpCmpGreater, >)
      COMPARISON(OpCmpGreaterEq, >=)
      COMPARISON(OpCmpLess, <)
      COMPARISON(OpCmpLessEq, <=)
      COMPARISON(OpCmpNotEq, !=)
#undef COMPARISON

      // ---- Integer operations ---------------------------------------------------------------
      CASE(OpXor)
         intStack[it - 1] = intStack[it] ^ intStack[it - 1];
         it--;
         NEXT;
      CASE(OpMod)
         intStack[it - 1] = modulo(intStack[it], intStack[it - 1]);
         it--;
         NEXT;
      CASE(OpBitAnd)
         intStack[it - 1] = intStack[it] & intStack[it - 1];
         it--;
         NEXT;
      CASE(OpBitOr)
         intStack[it - 1] = intStack[it] | intStack[it - 1];
         it--;
         NEXT;
      CASE(OpNot)
         intStack[it] = intStack[it] == 0;
         NEXT;
      CASE(OpNotFloat)
         intStack[++it] = floatStack[ft--] == 0;
         NEXT;
      CASE(OpComplement)
         intStack[it] = ~intStack[it];
         NEXT;
      CASE(OpShiftRight)
         intStack[it - 1] = shiftRight(intStack[it], intStack[it - 1]);
         it--;
         NEXT;
      CASE(OpShiftLeft)
         intStack[it - 1] = shiftLeft(intStack[it], intStack[it - 1]);
         it--;
         NEXT;
      CASE(OpAnd)
         intStack[it - 1] = intStack[it] && intStack[it - 1];
         it--;
         NEXT;
      CASE(OpOr)
         intStack[it - 1] = intStack[it] || intStack[it - 1];
         it--;
         NEXT;

      // ---- Float arithmetic -----------------------------------------------------------------
      // Each operation alone works on the two floats on top (the left one on top); as the
      // fused form of a variable's float load and the operation, the variable is the left
      // operand and the right one stays on top for the result.
#define ARITHMETIC(name, operation)                                                       \
   CASE(name)                                                                             \
      floatStack[ft - 1] = floatStack[ft] operation floatStack[ft - 1];                   \
      ft--;                                                                               \
      NEXT;                                                                               \
   CASE(OpSetCurVar##name)                                                                \
      floatStack[ft] = variableFloat(*run, code[ip]) operation floatStack[ft];            \
      ip += 3;                                                                            \
      NEXT;                                                                               \
   CASE(OpVar##name##Constant)                                                            \
      floatStack[++ft] = variableFloat(*run, code[ip + 2]) operation run->floats[code[ip]]; \
      ip += 5;                                                                            \
      NEXT;                                                                               \
   CASE(OpVar##name##ConstantArgument)                                                    \
      pushFloatArgument(variableFloat(*run, code[ip + 2]) operation run->floats[code[ip]]); \
      ip += 7;                                                                            \
      NEXT;
      ARITHMETIC(OpAdd, +)
      ARITHMETIC(OpSub, -)
      ARITHMETIC(OpMul, *)
      ARITHMETIC(OpDiv, /)
#undef ARITHMETIC
      CASE(OpNeg)
         floatStack[ft] = -floatStack[ft];
         NEXT;

      // ---- Variables ------------------------------------------------------------------------
      CASE(OpSetCurVar)
      CASE(OpSetCurVarCreate)
         selectVariable(*run, code[ip++], op == OpSetCurVarCreate);
         NEXT;
      CASE(OpSetCurVarLoadFloat)
      CASE(OpSetCurVarCreateLoadFloat)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], op == OpSetCurVarCreateLoadFloat);
         floatStack[++ft] = variable ? variable->getFloatValue() : 0;
         ip += 2;
         NEXT;
      }
      CASE(OpSetCurVarObject)
      {
         // The object whose id the variable holds; any other case goes on as the pair's first
         // instruction alone.
         Dictionary::Entry* variable = selectVariable(*run, code[ip], false);
         if (SimObject* object = variable ? findReceiverById(variable) : nullptr)
         {
            gRegs.curObject = object;
            ip += 3;
         }
         else
            ip++;
         NEXT;
      }
      CASE(OpLoadVarFieldFloat)
      CASE(OpLoadVarFieldInt)
      CASE(OpLoadVarFieldStr)
      {
         // A field of the object whose id the variable holds; any other case goes on as the
         // first instruction alone.
         SYNC_OUT();
         DynamicFieldDictionary::Number number;
         if (!loadVariableField(*run, code + ip, op == OpLoadVarFieldStr, number))
         {
            ip++;
            NEXT;
         }
         ip += 6;
         if (op == OpLoadVarFieldFloat)
            floatStack[++ft] = number.asFloat;
         else if (op == OpLoadVarFieldInt)
            intStack[++it] = S64(number.asInt);
         NEXT;
      }
      CASE(OpSetCurVarLoadInt)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], false);
         intStack[++it] = variable ? S64(variable->getIntValue()) : 0;
         ip += 2;
         NEXT;
      }
      CASE(OpAssignInt)
      CASE(OpAssignIntDrop)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], true);
         if (variable)
            variable->setIntValue(S32(intStack[it]));
         ip += 2;
         if (op == OpAssignIntDrop)
         {
            it--;
            ip++;
         }
         NEXT;
      }
      CASE(OpAssignFloat)
      CASE(OpAssignFloatDrop)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], true);
         if (variable)
            variable->setFloatValue(floatStack[ft]);
         ip += 2;
         if (op == OpAssignFloatDrop)
         {
            ft--;
            ip++;
         }
         NEXT;
      }
      CASE(OpAssignStr)
      CASE(OpAssignStrDrop)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], true);
         if (variable)
            variable->setStringValue(STR.getStringValue());
         ip += op == OpAssignStrDrop ? 3 : 2;
         NEXT;
      }
      CASE(OpAddToVarDrop)
      CASE(OpSubFromVarDrop)
      {
         // The operand on top goes, the variable takes its value with the operand added or
         // taken away.
         if (Dictionary::Entry* variable = selectVariable(*run, code[ip], true))
         {
            F64 value = variable->getFloatValue();
            variable->setFloatValue(op == OpAddToVarDrop ? value + floatStack[ft] : value - floatStack[ft]);
         }
         ft--;
         ip += 5;
         NEXT;
      }
      CASE(OpSetCurVarArray)
      CASE(OpSetCurVarArrayCreate)
         clearSelections();
         selectNamedVariable(STR.getStringValue(), op == OpSetCurVarArrayCreate);
         NEXT;
      CASE(OpLoadVarInt)
         intStack[++it] = S64(gEvalState.currentInt());
         NEXT;
      CASE(OpLoadVarFloat)
         floatStack[++ft] = gEvalState.currentFloat();
         NEXT;
      CASE(OpLoadVarStr)
      {
         if (loadSlotText(*run, code + ip))
            NEXT;
         Dictionary::Entry* variable = gEvalState.currentEntry();
         if (run->wantsNumber && opcodeAt(*run, ip) == OpReturn && returnVariableNumber(variable, floatStack[ft + 1]))
            goto done;
         // An object named by a variable that holds its id is found without copying the text
         // (which a component read needs when there is no such object).
         if (variable && code[ip] == OpSetCurObject)
            if (SimObject* object = findReceiverById(variable))
            {
               ip++;
               gRegs.prevObject = gRegs.curObject;
               gRegs.curObject = object;
               NEXT;
            }
         // A variable whose text is an integer's is passed as that integer (see OpIntToStr).
         S32 argument;
         if (variable && code[ip] == OpPush && variable->getTextInteger(argument))
         {
            STR.pushInteger(argument);
            ip++;
            NEXT;
         }
         STR.setStringValue(variable ? variable->getStringValue() : "");
         NEXT;
      }
      CASE(OpSaveVarInt)
         gEvalState.storeCurrentInt(S32(intStack[it]));
         NEXT;
      CASE(OpSaveVarFloat)
         gEvalState.storeCurrentFloat(floatStack[ft]);
         NEXT;
      CASE(OpSaveVarIntDrop)
         gEvalState.storeCurrentInt(S32(intStack[it]));
         it--;
         ip++;
         NEXT;
      CASE(OpSaveVarFloatDrop)
         gEvalState.storeCurrentFloat(floatStack[ft]);
         ft--;
         ip++;
         NEXT;
      CASE(OpSaveVarStr)
         if (Dictionary::Entry* variable = gEvalState.currentEntry())
            variable->setStringValue(STR.getStringValue());
         NEXT;

      // ---- Objects and fields ---------------------------------------------------------------
      CASE(OpSetCurObject)
      {
         gRegs.prevObject = gRegs.curObject;
         gRegs.curObject = findReceiver(STR.getStringValue(), true);
         NEXT;
      }
      CASE(OpSetCurObjectNew)
         gRegs.prevObject = gRegs.curObject;
         gRegs.curObject = currentNewObject();
         NEXT;
      CASE(OpInternalLookup)
      {
         bool recurse = code[ip++] != 0;
         SimObjectId found = 0;
         if (SimObject* object = gRegs.curObject)
         {
            if (SimGroup* group = dynamic_cast<SimGroup*>(object))
            {
               SimObject* member =
                  group->findObjectByInternalName(StringTable::insert(STR.getStringValue()), recurse);
               found = member ? member->getId() : 0;
            }
            else
               Con::errorf(ConsoleLogEntry::Script, "%s: Attempt to use -> on non-group %s of class %s.",
                           run->block->getFileLine(ip - 2), object->getName() ? object->getName() : "",
                           object->getClassName());
         }
         intStack[++it] = S64(found);
         NEXT;
      }
      CASE(OpSetCurField)
         selectField(run->block->getIdent(code[ip++]));
         NEXT;
      CASE(OpSetCurFieldArray)
      {
         U32 length = STR.getStringLength();
         if (length > FieldArraySize - 1)
            length = FieldArraySize - 1;
         std::memcpy(gRegs.curFieldArray, STR.getStringValue(), length);
         gRegs.curFieldArray[length] = 0;
         NEXT;
      }
      CASE(OpLoadFieldInt)
      CASE(OpLoadFieldFloat)
      CASE(OpLoadFieldStr)
      {
         SYNC_OUT();
         // A number is read straight from the field's text; only a string load copies it.
         const char* text;
         if (gRegs.curObject && op != OpLoadFieldStr)
            text = loadField();
         else
         {
            if (gRegs.curObject)
               STR.setStringValue(loadField());
            else
               loadComponent();
            text = STR.getStringValue();
         }
         if (op == OpLoadFieldInt)
            intStack[++it] = S64(Con::textToInt(text));
         else if (op == OpLoadFieldFloat)
            floatStack[++ft] = Con::textToFloat(text);
         NEXT;
      }
      CASE(OpStrToField)
      CASE(OpIntToField)
      CASE(OpFloatToField)
      {
         // A number's text, as its conversion alone makes it, stored with the number when that
         // is a whole number of 32 bits, which is what the text reads as; then the work from
         // the OpAdvanceStr on, done at once when the variable names an object by id.
         S32 integer = 0;
         bool knownInteger = false;
         if (op == OpIntToField)
         {
            integer = S32(intStack[it--]);
            knownInteger = true;
            STR.setIntValue(integer);
            ip++;
         }
         else if (op == OpFloatToField)
         {
            F64 value = floatStack[ft--];
            knownInteger = isArgumentInteger(value);
            integer = knownInteger ? S32(value) : 0;
            STR.setFloatValue(value);
            ip++;
         }
         SYNC_OUT();
         U32 done = storeVariableField(*run, code + ip, knownInteger ? &integer : nullptr);
         SYNC_IN();
         if (!done)
            STR.advance();
         ip += done;
         NEXT;
      }
      CASE(OpSaveFieldInt)
      CASE(OpSaveFieldFloat)
      CASE(OpSaveFieldStr)
         if (op == OpSaveFieldInt)
            STR.setIntValue(S32(intStack[it]));
         else if (op == OpSaveFieldFloat)
            STR.setFloatValue(floatStack[ft]);
         SYNC_OUT();
         saveField();
         SYNC_IN();
         NEXT;

      // ---- Constants ------------------------------------------------------------------------
      CASE(OpLoadImmInt)
         // Sign-extended like every other 32-bit integer, so that a constant reads as its text
         // does ("-3" % 2 is -1 whether the "-3" is written in the code or held in a variable).
         intStack[++it] = S64(S32(code[ip++]));
         NEXT;
      CASE(OpLoadImmFloat)
         floatStack[++ft] = run->floats[code[ip++]];
         NEXT;
      CASE(OpTagToStr)
      {
         char* text = run->strings + code[ip];
         if (text[0] != 1)
         {
            U32 id = NetStringTable::intern(text);
            if (!tagLiteral(text, id))
            {
               // No room to keep the number: this run gets it alone.
               char tagged[16];
               strFormat(tagged, sizeof(tagged), "\x01%u", id);
               STR.setStringValue(tagged);
               ip++;
               NEXT;
            }
         }
         code[ip - 1] = OpLoadImmStr;
         STR.setStringValue(text);
         ip++;
         NEXT;
      }
      CASE(OpLoadImmStr)
      {
         // A constant argument that is an integer's text goes as the integer, as a variable's.
         const char* text = run->strings + code[ip++];
         S32 argument;
         if (code[ip] == OpPush && Con::readIntegerText(text, argument))
         {
            STR.pushInteger(argument);
            ip++;
            NEXT;
         }
         STR.setStringValue(text);
         NEXT;
      }
      CASE(OpDocBlockStr)
         setDocBlock(run->strings + code[ip++]);
         NEXT;
      CASE(OpSelectElement)
         if (selectElement(*run, code, ip))
         {
            ip += 7;
            NEXT;
         }
         [[fallthrough]];
      CASE(OpLoadImmIdent)
      {
         StringTableEntry ident = run->block->getIdent(code[ip++]);
         STR.setStringValue(ident ? ident : "");
         NEXT;
      }

      // ---- Conversions ----------------------------------------------------------------------
      CASE(OpStrToInt)
         intStack[++it] = S64(Con::textToInt(STR.getStringValue()));
         NEXT;
      CASE(OpStrToFloat)
         floatStack[++ft] = Con::textToFloat(STR.getStringValue());
         NEXT;
      CASE(OpStrToNone)
         NEXT;
      CASE(OpFloatToInt)
         intStack[++it] = Number::floatToInt(floatStack[ft--]);
         NEXT;
      CASE(OpFloatToStr)
         // A float passed as an argument (see pushFloatArgument).
         if (code[ip] == OpPush)
         {
            pushFloatArgument(floatStack[ft--]);
            ip++;
            NEXT;
         }
         STR.setFloatValue(floatStack[ft--]);
         NEXT;
      CASE(OpFloatToNone)
         ft--;
         NEXT;
      CASE(OpIntToFloat)
         floatStack[++ft] = F64(intStack[it--]);
         NEXT;
      CASE(OpIntToStr)
         if (code[ip] == OpPush)
         {
            STR.pushInteger(S32(intStack[it--]));
            ip++;
            NEXT;
         }
         STR.setIntValue(S32(intStack[it--]));
         NEXT;
      CASE(OpIntToNone)
         it--;
         NEXT;

      // ---- Calls ----------------------------------------------------------------------------
      CASE(OpCallFunc)
         if (U32 arguments; Namespace::Entry* callee = directCallee(*run, ip, arguments))
         {
            // The common script-to-script call: the arguments stay in the string stack's
            // frame, which the parameters read in place.
            notePosition(*run, ip - 1);
            SYNC_OUT();
            if (!admitDirectCall(callee))
            {
               ip = deliverCallResult(*run, "", ip + 3);
               SYNC_IN();
               goto done;
            }
            // The loop runs the callee itself, in a record of its own, until its end hands the
            // result back (see done). Every record is a run's, so the admitted run has one.
            RunRecord& call = gCallRecords[gCallRecordTop++];
            call.returnIp = ip + 3;
            call.caller = current;
            current = &call;
            ip = beginDirectCall(call, *run, callee, arguments, ip);
            run = &call.run;
            code = run->code;
            SYNC_IN();
            NEXT;
         }
         [[fallthrough]];
      CASE(OpCallFuncResolve)
         SYNC_OUT();
         ip = callFunction(*run, ip, op);
         SYNC_IN();
         if (gAborting)
            goto done;
         NEXT;

      // ---- The string stack -----------------------------------------------------------------
      CASE(OpAdvanceStr)
         STR.advance();
         NEXT;
      CASE(OpAdvanceStrAppendChar)
         STR.advanceChar(char(code[ip++]));
         NEXT;
      CASE(OpAdvanceStrUnderscore)
         STR.advanceChar('_');
         NEXT;
      CASE(OpAdvanceStrNul)
      CASE(OpPush)
         STR.push();
         NEXT;
      CASE(OpRewindStr)
         STR.rewind();
         NEXT;
      CASE(OpTerminateRewindStr)
         STR.rewindTerminate();
         NEXT;
      CASE(OpCompareStr)
         intStack[++it] = STR.compare();
         NEXT;
      CASE(OpPushFrame)
         STR.pushFrame();
         NEXT;

      CASE(OpBreak)
      {
         U32 breakIp = ip - 1;
         notePosition(*run, breakIp);
         U32 line, saved;
         run->block->findBreakLine(breakIp, line, saved);
         if (line && TelDebugger)
         {
            SYNC_OUT();
            TelDebugger->executionStopped(run->block, line);
            SYNC_IN();
         }
         if (saved >= OpBreak)
            goto done;
         // The handler runs as the original instruction; what it rewrites is the opcode word
         // it finds there, which the breakpoint keeps.
         op = saved;
         goto* handlers[op];
      }

      default:
      Invalid:
         goto done;
      }
   }

done:
   if (!gAborting)
   {
      gIntTop = it;
      gFloatTop = ft;
   }
   if (current != &outermost)
   {
      // A call the loop ran itself ended: the caller goes on with its result.
      const char* result = endDirectCall(*current);
      U32 next = current->returnIp;
      current = current->caller;
      gCallRecordTop--;
      run = &current->run;
      code = run->code;
      ip = deliverCallResult(*run, result, next);
      SYNC_IN();
      if (gAborting)
         goto done;
      NEXT;
   }
   return endRun(outermost);
#undef SYNC_OUT
#undef SYNC_IN
#undef CASE
#undef NEXT
}
} // namespace

const char* CodeBlock::exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                            bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   return runCode({this, ip, functionName, thisNamespace, packageName, argc, argv, {}, setFrame, noCalls, false});
}

void Interpreter::forgetVariablesOf(const Dictionary::HashTable* table)
{
   for (Run* run = gInnermostRun; run; run = run->outer)
      if (run->slots && run->slotTable == table)
         run->slotStamp = ++gLastSlotStamp;
}

U32 Interpreter::callScript(const Run& run, Namespace::Entry* entry, StringTableEntry fnName, U32 argc,
                            const char** argv, CallArguments arguments, U32 next)
{
   const char* result = runCode(scriptCallRequest(run, entry, fnName, argc, argv, arguments, next));
   return deliverCallResult(run, result, next);
}

bool Interpreter::isAborting()
{
   return gAborting;
}

void Interpreter::abortRuns(const char* where, const char* reason)
{
   if (gAborting)
      return;
   Con::errorf(ConsoleLogEntry::Script, "%s: %s (%u runs); the script run ends.", where, reason, gRunDepth);
   gAborting = gRunDepth > 0;
}
