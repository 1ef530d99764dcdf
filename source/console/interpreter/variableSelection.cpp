// Variable and field selection (see variableSelection.h): the out-of-line paths.
#include "console/interpreter/variableSelection.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "console/console.h"
#include "console/interpreter/receiverCache.h"
#include "core/tokenList.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"

namespace Interpreter
{
namespace
{
// 0, 1 or 2 for "x", "y" and "z" (interned without case), else -1.
S32 componentIndex(StringTableEntry field)
{
   static StringTableEntry names[3] = {StringTable::insert("x"), StringTable::insert("y"), StringTable::insert("z")};
   for (S32 i = 0; i < 3; i++)
      if (field == names[i])
         return i;
   return -1;
}

// The text a component is read from or written to: the previous object's previous field when
// both exist, else the fallback.
const char* componentSource(const char* fallback)
{
   if (gState.regs.prevObject && gState.regs.prevField)
      return gState.regs.prevObject->getDataField(gState.regs.prevField, arrayOrNull(gState.regs.prevFieldArray));
   return fallback;
}
} // namespace

// Makes the current string the component the current field names of the source text.
void loadComponent()
{
   const char* source = componentSource(STR.getStringValue());
   S32 index = componentIndex(gState.regs.curField);
   const char* word = index >= 0 && source && source[0] ? TokenList::getToken(source, U32(index), " ") : "";
   if (strLength(word) >= FieldArraySize)
      word = "";
   STR.setStringValue(word);
}

// Replaces the component the current field names by the current string, in the previous
// object's previous field or in the current variable.
void saveComponent()
{
   S32 index = componentIndex(gState.regs.curField);
   Dictionary::Entry* variable = gEvalState.currentEntry();
   bool toField = gState.regs.prevObject && gState.regs.prevField;
   if (index >= 0 && (toField || variable))
   {
      const char* source = componentSource(variable ? variable->getStringValue() : "");
      const char* result = TokenList::setToken(source ? source : "", U32(index), STR.getStringValue(), " ");
      if (toField)
         gState.regs.prevObject->setDataField(gState.regs.prevField, arrayOrNull(gState.regs.prevFieldArray), result);
      else
         variable->setStringValue(result);
   }
   gState.regs.prevObject = nullptr;
}

void saveField(const DynamicFieldDictionary::Number* known)
{
   if (gState.regs.curObject)
      gState.regs.curObject->setDataField(gState.regs.curField, arrayOrNull(gState.regs.curFieldArray),
                                          STR.getStringValue(), known);
   else
      saveComponent();
}

void warnUndefined(const char* name)
{
   if (gWarnUndefinedScriptVariables)
      Con::warnf(ConsoleLogEntry::Script, "Variable referenced before assignment: %s", name);
}

// The variable of a name: '$' names in the global dictionary, others in the innermost frame.
// The name need not be interned (array names are built on the string stack). A missing
// variable is reported when warn is set.
Dictionary::Entry* findVariable(const char* name, bool create, bool warn)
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

// Out of line, so that the dispatch loop stays small.
[[gnu::noinline]] void selectNamedVariable(const char* name, U32 length, bool create)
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
   if (!scope || !scope->namedElementSlot(name, length, create, slot, array, index))
      return gEvalState.selectVariable(findVariable(name, create));
   if (slot)
      return gEvalState.selectElement(slot, array, index);
   if (!create)
      warnUndefined(name);
   gEvalState.selectVariable(nullptr);
}

bool selectElementPair(Run& run, const U32* code, U32 ip)
{
   constexpr U32 form = OpSelectElementPair;
   const CodeBlock::IdentName& base = run.block->getVerifiedIdentName(code[ip]);
   Dictionary* scope = elementScope(base);
   if (!scope)
      return false;
   Dictionary::Entry* rowVariable = findNamedVariable(run, code[ip + fusedOperand(form, OpSetCurVar)], false, false);
   Dictionary::Entry* indexVariable =
      rowVariable ? findNamedVariable(run, code[ip + fusedOperand(form, OpSetCurVar, 1)], false, false) : nullptr;
   U32 index;
   if (!indexVariable || !indexVariable->getElementIndex(index) || index >= Dictionary::DenseIndexLimit)
      return false;
   bool create = code[ip + fusedOpcodeWord(form, OpSetCurVarArray)] == OpSetCurVarArrayCreate;
   Dictionary::ArrayRowsSite& site = run.block->getVerifiedArrayRowsSite(code[ip]);
   DenseArray* array;
   U32 row;
   Dictionary::ElementSlot* slot = nullptr;
   if (rowVariable->getElementIndex(row))
      slot = scope->rowElementSlot(base.name, base.length, row, index, create, array, site);
   else
   {
      const char* rowText = rowVariable->getStringValue();
      slot = scope->rowElementSlot(base.name, base.length, rowText, strLength(rowText), index, create, array, site);
   }
   if (!slot)
      return false;
   clearSelections();
   gEvalState.selectElement(slot, array, index);
   return true;
}

void selectComputedElement(Run& run, const U32* code, U32 ip, S64 index)
{
   constexpr U32 form = OpSelectComputedElement;
   static_assert(fusedOpcodeWord(form, OpSetCurVarArray) ==
                 fusedOpcodeWord(OpSelectComputedElementInt, OpSetCurVarArray));
   bool create = code[ip + fusedOpcodeWord(form, OpSetCurVarArray)] == OpSetCurVarArrayCreate;
   clearSelections();
   const U32 baseWord = code[ip - computedElementDistance(code[ip - 1])];
   const CodeBlock::IdentName& base = run.block->getVerifiedIdentName(baseWord);
   Dictionary* scope = elementScope(base);
   if (scope && index >= 0 && index < Dictionary::DenseIndexLimit)
   {
      DenseArray* array;
      if (Dictionary::ElementSlot* slot = scope->elementSlot(base.name, base.hash, U32(index), create, array,
                                                             run.block->getVerifiedArraySite(baseWord)))
         return gEvalState.selectElement(slot, array, U32(index));
   }
   selectNamedVariable(STR.getStringValue(), STR.getStringLength(), create);
}

namespace
{
// The element a built name names after its base: an index in dense storage after nothing, or
// after a row and '_'; null for any other name, or an element the name finds no slot for.
Dictionary::ElementSlot* builtElementSlot(Run& run, U32 baseWord, const char* name, U32 length, bool create,
                                          DenseArray*& array, U32& index)
{
   const CodeBlock::IdentName& base = run.block->getVerifiedIdentName(baseWord);
   Dictionary* scope = elementScope(base);
   U32 indexStart;
   if (!scope || length <= base.length || !Dictionary::denseIndex(name, length, indexStart, index) ||
       indexStart < base.length)
      return nullptr;
   if (indexStart == base.length)
      return scope->elementSlot(base.name, base.hash, index, create, array, run.block->getVerifiedArraySite(baseWord));
   if (name[indexStart - 1] != '_')
      return nullptr;
   Dictionary::ArrayRowsSite& site = run.block->getVerifiedArrayRowsSite(baseWord);
   const char* row = name + base.length;
   const U32 rowLength = indexStart - 1 - base.length;
   U32 number;
   if (Con::readShortPlainInteger(row, rowLength, number))
      return scope->rowElementSlot(base.name, base.length, number, index, create, array, site);
   return scope->rowElementSlot(base.name, base.length, row, rowLength, index, create, array, site);
}

// Selects the element whose name the current string is, after the base of the identifier word.
void selectElementByBuiltName(Run& run, U32 baseWord, bool create)
{
   clearSelections();
   const char* name = STR.getStringValue();
   const U32 length = STR.getStringLength();
   DenseArray* array;
   U32 index;
   if (Dictionary::ElementSlot* slot = builtElementSlot(run, baseWord, name, length, create, array, index))
      return gEvalState.selectElement(slot, array, index);
   selectNamedVariable(name, length, create);
}
} // namespace

void selectBuiltElement(Run& run, const U32* code, U32 ip)
{
   const U32 word = code[ip - 1];
   selectElementByBuiltName(run, code[ip - builtElementDistance(word)], builtElementCreates(word));
}

F64 elementRow(F64 row)
{
   if (Number::isWholeS32(row))
      return row;
   STR.setFloatValue(row);
   STR.advanceChar('_');
   return std::numeric_limits<F64>::quiet_NaN();
}

F64 elementRowOfVariable(Dictionary::Entry* variable)
{
   S32 row;
   if (variable && variable->getTextInteger(row))
      return row;
   STR.setStringValue(variable ? variable->getStringValue() : "");
   STR.advanceChar('_');
   return std::numeric_limits<F64>::quiet_NaN();
}

void selectComputedPair(Run& run, const U32* code, U32 ip, F64 row, F64 index, const char* indexText)
{
   // The forms' selections lie at different places after their opcodes.
   const U32 op = code[ip - 1] & OpcodeByte;
   const U32 selection = op == OpSelectPairByVariable ? fusedOpcodeWord(OpSelectPairByVariable, OpSetCurVarArray)
                                                      : fusedOpcodeWord(OpSelectComputedPair, OpSetCurVarArray);
   static_assert(fusedOpcodeWord(OpSelectComputedPair, OpSetCurVarArray) ==
                 fusedOpcodeWord(OpSelectComputedPairInt, OpSetCurVarArray));
   const bool create = code[ip + selection] == OpSetCurVarArrayCreate;
   const U32 baseWord = code[ip - computedElementDistance(code[ip - 1])];
   const bool rowJoined = std::isnan(row);
   if (rowJoined || indexText || !Number::isWholeS32(index))
   {
      // The instructions' own joins, which write a fraction or a text as they do.
      if (!rowJoined)
      {
         STR.setFloatValue(row);
         STR.advanceChar('_');
      }
      if (indexText)
         STR.setStringValue(indexText);
      else
         STR.setFloatValue(index);
      STR.rewind();
      STR.rewind();
      return selectElementByBuiltName(run, baseWord, create);
   }
   // "<row>_<index>" joined to the base, as the instructions join the two numbers' texts.
   char text[2 * Number::TextSize];
   const U32 rowLength = Number::formatInt(text, S64(row));
   text[rowLength] = '_';
   const U32 length = rowLength + 1 + Number::formatInt(text + rowLength + 1, S64(index));
   STR.setStringValue(text, length);
   STR.rewind();
   // As builtElementSlot reads such a name: an index in dense storage after a row, a row of at
   // most nine digits by its number and any other by its text.
   clearSelections();
   const CodeBlock::IdentName& base = run.block->getVerifiedIdentName(baseWord);
   Dictionary* scope = elementScope(base);
   if (scope && index >= 0 && index < Dictionary::DenseIndexLimit)
   {
      DenseArray* array;
      Dictionary::ArrayRowsSite& site = run.block->getVerifiedArrayRowsSite(baseWord);
      Dictionary::ElementSlot* slot =
         row >= 0 && row < 1e9
            ? scope->rowElementSlot(base.name, base.length, U32(row), U32(index), create, array, site)
            : scope->rowElementSlot(base.name, base.length, STR.getStringValue() + base.length, rowLength, U32(index),
                                    create, array, site);
      if (slot)
         return gEvalState.selectElement(slot, array, U32(index));
   }
   selectNamedVariable(STR.getStringValue(), STR.getStringLength(), create);
}

bool pushSelectedSlot()
{
   const Dictionary::ElementSlot& slot = *gEvalState.currentSlot;
   if (slot.kind == Dictionary::ElementSlot::Int)
   {
      STR.pushInteger(slot.intValue);
      return true;
   }
   if (!loadSlotText())
      return false;
   STR.push();
   return true;
}

bool slotObject(SimObject*& object)
{
   const Dictionary::ElementSlot& slot = *gEvalState.currentSlot;
   if (slot.kind != Dictionary::ElementSlot::Int)
      return false;
   object = nullptr;
   if (!findReceiverByNumber(slot.intValue, object) || !object)
      STR.setIntValue(slot.intValue);
   return true;
}

namespace
{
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
} // namespace

// The frame of a run that has one of its own, pushed now if it was deferred.
Dictionary* ownFrame(const Run& run)
{
   if (run.frameDeferred)
      gEvalState.frames();
   return run.slotTable->owner;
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
void linkRunLocals(Run& run)
{
   Dictionary* frame = run.slotTable->owner;
   U32 count = run.block->getLocalSlotCount();
   for (U32 slot = 0; slot < count; slot++)
   {
      const VariableSlot& cached = run.slots[slot];
      if (cached.stamp == run.slotStamp && cached.entry && cached.entry->isLocalRecord())
         frame->linkLocalRecord(cached.entry);
   }
}

// Each local's first use in a call comes here: the search is laid out in this one body (no
// calls down to the slot's record), as those calls cost about as much as the work.
[[gnu::noinline, gnu::flatten]] Dictionary::Entry* selectVariableSlowly(Run& run, U32 word, bool create)
{
   Dictionary::Entry* variable = findNamedVariableSlowly(run, word, create, true);
   gEvalState.selectVariable(variable);
   return variable;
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
} // namespace Interpreter
