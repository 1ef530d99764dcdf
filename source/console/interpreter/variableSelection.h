// Variable and field selection for the dispatch loop: the variables identifier words and built
// names select, the slots a run keeps them in, and the fields and components of objects. What
// every instruction does is inline here; the rare and long paths are out of line in
// variableSelection.cpp, so that the dispatch loop stays small enough for the compiler to keep
// its registers.
#pragma once

#include <cstring>

#include "console/compiler/codeBlock.h"
#include "console/compiler/opcodes.h"
#include "console/consoleDictionary.h"
#include "console/interpreter/fieldAccessChains.h"
#include "console/interpreter/fusion.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/receiverCache.h"
#include "console/stringStack.h"
#include "platform/numberConversion.h"
#include "sim/simBase.h"

namespace Interpreter
{
// ---- Fields and components -----------------------------------------------------------------

inline const char* arrayOrNull(const char* array)
{
   return array[0] ? array : nullptr;
}

// Makes the current string the component the current field names of the source text.
void loadComponent();

// Replaces the component the current field names by the current string, in the previous
// object's previous field or in the current variable.
void saveComponent();

// The current field's text.
inline const char* loadField()
{
   return gState.regs.curObject->getDataField(gState.regs.curField, arrayOrNull(gState.regs.curFieldArray));
}

// Stores the current string in the current field, or as a component when no object is
// selected; known, when given, is what the current string reads as.
void saveField(const DynamicFieldDictionary::Number* known = nullptr);

// Makes a field without an index the current one, the field selected before it the previous.
inline void selectField(StringTableEntry field)
{
   gState.regs.prevField = gState.regs.curField;
   if (gState.regs.curFieldArray[0] || gState.regs.prevFieldArray[0])
      std::strcpy(gState.regs.prevFieldArray, gState.regs.curFieldArray);
   gState.regs.curField = field;
   gState.regs.curFieldArray[0] = 0;
}

// ---- Variables -----------------------------------------------------------------------------

// A variable selection forgets the object and field selections and pending documentation.
inline void clearSelections()
{
   gState.regs.curObject = nullptr;
   gState.regs.prevObject = nullptr;
   gState.regs.prevField = nullptr;
   gState.regs.curFnDocBlock = nullptr;
   gState.regs.curNSDocBlock = nullptr;
}

// Reports a variable read before it was assigned, when the warnings are on.
void warnUndefined(const char* name);

// Stores the current string in the selected variable or element: an integer whose text is not
// written yet as that integer, which reads as the same text (an element's slot takes it without
// the element becoming an entry).
[[gnu::always_inline]] inline void storeCurrentString()
{
   S32 integer;
   if (STR.getPendingInteger(integer))
      gEvalState.storeCurrentInt(integer);
   else if (Dictionary::Entry* variable = gEvalState.currentEntry())
      variable->setStringValue(STR.getStringValue(), STR.getStringLength());
}

// The variable of a name: '$' names in the global dictionary, others in the innermost frame.
// The name need not be interned (array names are built on the string stack). A missing
// variable is reported when warn is set.
Dictionary::Entry* findVariable(const char* name, bool create, bool warn = true);

// Selects the variable a built name ('%a' @ index, of that length) names, as findVariable finds
// it; an element in dense storage is selected by its slot, as selectElement does. Out of line,
// so that the dispatch loop stays small.
void selectNamedVariable(const char* name, U32 length, bool create);

// True while the run's locals live in its slots alone, outside its frame's table.
inline bool localsInSlots(const Run& run)
{
   return run.slots && (run.frameDeferred || run.slotTable->localsOwner == &run);
}

// The frame of a run that has one of its own, pushed now if it was deferred.
Dictionary* ownFrame(const Run& run);

// The record of a local (not an array element) in the slot of a run whose locals live in its
// slots, emptied for the run unless the caller sets its value at once (valueFollows). slotRecordAt
// takes it by its place on the slot stack: the place of the run's first slot and the slot's index.
inline Dictionary::Entry* slotRecordAt(U32 place, const CodeBlock::IdentName* variable, bool valueFollows = false)
{
   return Dictionary::reuseLocalRecord(gState.slotRecords[place], variable->name, variable->hash, valueFollows);
}
inline Dictionary::Entry* slotRecord(const Run& run, U32 slot, const CodeBlock::IdentName* variable,
                                     bool valueFollows = false)
{
   return slotRecordAt(U32(run.slots - gState.slotStack) + slot, variable, valueFollows);
}

// The variable an identifier word names when the run's slots do not hold it: a local made in
// its slot or found by name and kept there, a global through the block's cache, else by name.
Dictionary::Entry* findNamedVariableSlowly(Run& run, U32 word, bool create, bool warn);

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

// selectVariable for a variable the run's slots do not hold; out of line.
Dictionary::Entry* selectVariableSlowly(Run& run, U32 word, bool create);

// Makes the variable an identifier word names the current one, as OpSetCurVar(Create) does.
// A slot the run holds always holds a variable: on that path the callers' tests of the
// variable fall away.
inline Dictionary::Entry* selectVariable(Run& run, U32 word, bool create)
{
   clearSelections();
   if (run.slots)
   {
      const VariableSlot& cached = run.slots[run.slotsByWord[word]];
      if (cached.stamp == run.slotStamp) [[likely]]
      {
         Dictionary::Entry* variable = cached.entry;
         if (!variable)
            __builtin_unreachable();
         gEvalState.currentVariable = variable;
         return variable;
      }
   }
   return selectVariableSlowly(run, word, create);
}

// Selects the variable an identifier word names, as OpSetCurVar does, and reads its float as
// OpLoadVarFloat then does.
inline F64 variableFloat(Run& run, U32 word)
{
   Dictionary::Entry* variable = selectVariable(run, word, false);
   return variable ? variable->getFloatValue() : 0;
}

// The float of the variable an identifier word names, found (a missing one reported) as
// selectVariable finds it but not selected: for the first of two variables an instruction
// selects, as the second selection replaces every effect of the first but its warning.
inline F64 unselectedVariableFloat(Run& run, U32 word)
{
   Dictionary::Entry* variable = findNamedVariable(run, word, false);
   return variable ? variable->getFloatValue() : 0;
}

// Selects (creating it) the variable an identifier word names and adds the operand to it or,
// without add, takes the operand from it, as OpSetCurVarCreate, OpLoadVarFloat, OpAdd or OpSub
// and OpSaveVarFloat do.
inline void updateVariable(Run& run, U32 word, F64 operand, bool add)
{
   if (Dictionary::Entry* variable = selectVariable(run, word, true))
   {
      F64 value = variable->getFloatValue();
      variable->setFloatValue(add ? value + operand : value - operand);
   }
}

// The dictionary the elements of an array base live in: the globals for a '$' name, else the
// innermost frame; null outside every frame.
[[gnu::always_inline]] inline Dictionary* elementScope(const CodeBlock::IdentName& base)
{
   if (base.name[0] == '$')
      return &gEvalState.globalVars;
   Vector<Dictionary*>& frames = gEvalState.frames();
   return frames.size() ? frames.lastInRange() : nullptr;
}

// Selects the element of such a selection at ip without building its name: the element is the
// variable the built name would select. False, with nothing changed, when the case is one the
// built name handles alone (an index that is no plain whole number, a missing index or
// element, a local without a frame); the string stack keeps the string it had (where the name
// may be returned, OpSelectElementFirstRun writes it first). Inline in the dispatch loop, as a
// call costs array loops much of their time.
[[gnu::always_inline]] inline bool selectElement(Run& run, const U32* code, U32 ip)
{
   U32 select = code[ip + fusedOpcodeWord(OpSelectElement, OpSetCurVarArray)];
   // The fusion chose the instruction only for a word that names an array base.
   const CodeBlock::IdentName* base = &run.block->getVerifiedIdentName(code[ip]);
   Dictionary* scope = elementScope(*base);
   Dictionary::Entry* indexVariable =
      scope ? findNamedVariable(run, code[ip + fusedOperand(OpSelectElement, OpSetCurVar)], false, false) : nullptr;
   U32 index;
   if (!indexVariable || !indexVariable->getElementIndex(index))
      return false;
   bool create = select == OpSetCurVarArrayCreate;
   if (index < Dictionary::DenseIndexLimit)
   {
      // The element's slot is selected, so that its number is read and written in place.
      DenseArray* array;
      Dictionary::ElementSlot* slot =
         scope->elementSlot(base->name, base->hash, index, create, array, run.block->getVerifiedArraySite(code[ip]));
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

// Selects the element of a selection by two variables' indexes ('$a[%row, %i]', see
// OpSelectElementPair) at ip without building its name, as selectElement does for one: false,
// with nothing changed, where the built name must select it (an index that is no plain whole
// number, a missing index or element, an index of sparse storage, a local without a frame). Out
// of line, so that the dispatch loop stays small.
bool selectElementPair(Run& run, const U32* code, U32 ip);

// Selects the element of a computed selection ('%a[%i + 1]', see OpSelectComputedElement) whose
// name the instructions have built as the current string, its index given as the number that
// built it (negative for one that is no element's index in dense storage): the element by the
// number through the code site where it may be, else by the name. Out of line, so that the
// dispatch loop stays small.
void selectComputedElement(Run& run, const U32* code, U32 ip, S64 index);

// The row of a selection by a row and an index (see OpElementRowNumber) as it waits on the float
// stack: a whole 32-bit number as itself, any other joined to the name as its text with the '_'
// after it, as OpFloatToStr and OpAdvanceStrUnderscore join it, and NaN in its place.
F64 elementRow(F64 row);
// The same for a row that is a variable's text (OpSetCurVar, OpLoadVarStr): its integer, or its
// text joined (the empty string for no variable).
F64 elementRowOfVariable(Dictionary::Entry* variable);

// Selects the element of a selection by a row and an index ('$a[%x - 1, %y]', see
// OpSelectComputedPair at ip), the row as elementRow left it, the index a number or, when
// indexText is not null, that text: the name made the current string as the instructions would
// make it, the element of two whole numbers found by them through the code site's arrays where
// it may be, any other by the name. Out of line, so that the dispatch loop stays small.
void selectComputedPair(Run& run, const U32* code, U32 ip, F64 row, F64 index, const char* indexText);

// Selects the element whose name the instructions have built as the current string, as
// OpSetCurVarArray(Create) would (see OpSelectBuiltElement at ip): an element of one index, or of
// a row and an index, in dense storage through the code site's arrays, anything else by the
// name. Out of line, so that the dispatch loop stays small.
void selectBuiltElement(Run& run, const U32* code, U32 ip);

// Makes the current string the text of the number or the empty string a selected slot holds
// (written as the entry would write it), without boxing the element. False, with nothing done,
// for any other case.
inline bool loadSlotText()
{
   Dictionary::ElementSlot* slot = gEvalState.currentVariable ? nullptr : gEvalState.currentSlot;
   if (!slot)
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
      STR.setEmptyString();
      return true;
   default:
      return false;
   }
}

// Makes the current string a variable's text (the empty string for none): a variable whose text
// is an integer's (an integer, a float of a whole number in the integers' range such as a loop's
// counter, or an integer's plain text; see getTextInteger) as that integer, its text written
// when something reads it.
[[gnu::always_inline]] inline void loadVariableText(Dictionary::Entry* variable)
{
   S32 value;
   if (variable && variable->getTextInteger(value))
      STR.setIntValue(value);
   else
      STR.setStringValue(variable ? variable->getStringValue() : "");
}

// For an element selected by its slot (no variable selected): the element passed as an argument
// from its slot, without making it an entry (an array of object ids whose members are passed on
// stays a list of numbers), an integer as itself, a float or the empty string as its text.
// False, with nothing done, for an element the slot does not hold by value. Out of line, as
// variables are passed far more often.
bool pushSelectedSlot();
// For an element selected by its slot: the object whose id it holds, found without making it an
// entry, or none, the id's text then the current string. False, with nothing done, when the
// element holds no integer. Out of line, as pushSelectedSlot.
bool slotObject(SimObject*& object);

// ---- Fields of objects named by variables --------------------------------------------------

// The variable and the object of a fused field access, selected as OpSetCurVar, OpLoadVarStr
// and OpSetCurObject would select them: kept from the access before when the access's opcode
// word carries FollowsSameVariable and that access kept them (chained; its selections are
// still those these instructions make), else found through the variable word. False, with
// nothing kept and only the variable selected (select) or nothing selected, when the variable
// holds no object's id.
[[gnu::always_inline]] inline bool fieldAccessObject(Run& run, U32 opcodeWord, U32 variableWord, bool select,
                                                     bool& chained, SimObject*& object)
{
   chained = (opcodeWord & FollowsSameVariable) && gState.lastFieldAccess.object;
   if (chained)
      object = gState.lastFieldAccess.object;
   else
   {
      Dictionary::Entry* variable =
         select ? selectVariable(run, variableWord, false) : findNamedVariable(run, variableWord, false, false);
      object = variable ? findReceiverById(variable) : nullptr;
      if (!object)
      {
         forgetFieldAccess();
         return false;
      }
      if (!select)
      {
         clearSelections();
         gEvalState.selectVariable(variable);
      }
      gState.regs.curObject = object;
   }
   return true;
}

// The entry of the object's dynamic field that the access may read or store without running
// other code, kept for the access after it: the one the access before kept when it was the
// same field (which stays kept as it is), else the object's. None, with nothing kept, when the
// field is no known dynamic one.
[[gnu::always_inline]] inline DynamicFieldDictionary::Entry* keptFieldAccessEntry(SimObject* object,
                                                                                 StringTableEntry field, bool chained)
{
   FieldAccess& last = gState.lastFieldAccess;
   if (chained && field == last.field)
      return last.entry;
   DynamicFieldDictionary::Entry* entry = object->knownDynamicEntry(field);
   if (entry)
      last = {object, field, entry};
   return entry;
}

// Selects, as OpSetCurVar, OpLoadVarStr, OpSetCurObject and OpSetCurField would, the field of
// the object whose id the variable holds (code from the fused field read's ip on), and reads
// it: as the current string for a text load, else as a number. False when the variable holds anything else; only
// the variable is then selected. Inline in the dispatch loop, as field-heavy scripts do
// little else.
[[gnu::always_inline]] inline bool loadVariableField(Run& run, const U32* code, bool asText,
                                                     DynamicFieldDictionary::Number& number)
{
   bool chained;
   SimObject* object;
   if (!fieldAccessObject(run, code[-1], code[0], true, chained, object))
      return false;
   constexpr U32 read = OpLoadVarFieldFloat;
   static_assert(fusedOperand(read, OpSetCurField) == fusedOperand(OpLoadVarFieldInt, OpSetCurField) &&
                 fusedOperand(read, OpSetCurField) == fusedOperand(OpLoadVarFieldStr, OpSetCurField));
   StringTableEntry field = run.block->getVerifiedIdentName(code[fusedOperand(read, OpSetCurField)]).name;
   selectField(field);
   // A known dynamic field is read from its entry, any other through the object.
   DynamicFieldDictionary::Entry* entry = keptFieldAccessEntry(object, field, chained);
   if (asText)
   {
      // A field whose text is an integer's goes on as the integer.
      S32 integer;
      if (entry && entry->readsAsInteger(integer))
         STR.setIntValue(integer);
      else
         STR.setStringValue(entry ? entry->value() : object->getDataField(field, nullptr));
      number = {}; // unread after a text load
   }
   else
      number = entry ? DynamicFieldDictionary::readNumber(entry) : object->getDataFieldNumber(field);
   if (!entry)
      forgetFieldAccess();
   return true;
}

// Where the value of a fused field store comes from: the current string, or a number on the
// integer or float stack, converted as OpIntToStr or OpFloatToStr would.
enum class FieldStoreSource
{
   Text,
   Int,
   Float,
};

// Stores the current string, or the whole number it is the text of (integer), or a float whose
// text is its general form and reads back as it (generalFloat, see generalTextNumber; the
// current string is then not written), as the instructions of OpStrToField from its ip (code)
// on would, into the field of the object whose id the variable holds, with the selections they
// make; opcodeWord is the fused opcode's. Returns the words done (the OpStrToNone after them
// included, which does nothing), or 0 with nothing done when the variable holds no object's
// id. Inline in the dispatch loop, as the read is.
[[gnu::always_inline]] inline U32 storeVariableField(Run& run, const U32* code, U32 opcodeWord, const S32* integer,
                                                     const F64* generalFloat)
{
   bool chained;
   SimObject* object;
   constexpr U32 store = OpStrToField;
   if (!fieldAccessObject(run, opcodeWord, code[fusedOperand(store, OpSetCurVar)], false, chained, object))
      return 0;
   StringTableEntry field = run.block->getVerifiedIdentName(code[fusedOperand(store, OpSetCurField)]).name;
   selectField(field);
   DynamicFieldDictionary::Entry* entry =
      integer || generalFloat ? keptFieldAccessEntry(object, field, chained) : nullptr;
   if (entry && integer)
      DynamicFieldDictionary::storeInteger(entry, *integer);
   else if (!(entry && DynamicFieldDictionary::storeGeneralFloat(entry, *generalFloat)))
   {
      if (integer)
         object->setDataFieldInteger(field, *integer);
      else
      {
         // The same text as the float's own: its general form.
         if (generalFloat)
            STR.setFloatValue(*generalFloat);
         object->setDataField(field, nullptr, STR.getStringValue());
      }
      forgetFieldAccess();
   }
   constexpr U32 rest = fusedRest(store);
   return code[rest] == OpStrToNone ? rest + 1 : rest;
}
} // namespace Interpreter
