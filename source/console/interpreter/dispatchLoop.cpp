// The bytecode interpreter's dispatch loop: CodeBlock's runs of a unit or a script function,
// with one loop over the opcodes on the integer, float and string stacks. The runs themselves
// (frames, parameters, results) are in runs.cpp, variable and field selection in
// variableSelection.cpp, the fused instructions in fusion.cpp; declarations, calls and object
// creation are handled in interpreterCalls.cpp and objectCreation.cpp.
#include <cmath>
#include <cstring>
#include <optional>

#include "console/compiler/codeBlock.h"
#include "console/compiler/debugHooks.h"
#include "console/compiler/opcodes.h"
#include "console/console.h"
#include "console/interpreter/callsWithValues.h"
#include "console/interpreter/elementAccess.h"
#include "console/interpreter/fieldAccessChains.h"
#include "console/interpreter/fusion.h"
#include "console/interpreter/integerOperations.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/receiverCache.h"
#include "console/interpreter/runs.h"
#include "console/interpreter/taggedStrings.h"
#include "console/interpreter/unreadTexts.h"
#include "console/interpreter/variableSelection.h"
#include "console/stringStack.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

using namespace Compiler;
using namespace Interpreter;

namespace
{
// ---- Documentation --------------------------------------------------------------------------

void setDocBlock(const char* text)
{
   const char* classMark = std::strstr(text, "@class");
   if (!classMark)
      classMark = std::strstr(text, "\\class");
   if (!classMark)
   {
      gState.regs.curFnDocBlock = text;
      return;
   }
   const char* name = classMark + 7;
   if (std::strlen(classMark) < 7)
      name = classMark + std::strlen(classMark);
   U32 length = 0;
   while (length < ClassNameSize - 1 && name[length] && name[length] != '\n' && name[length] != ' ')
      length++;
   std::memcpy(gState.regs.nsDocBlockClass, name, length);
   gState.regs.nsDocBlockClass[length] = 0;
   gState.regs.curNSDocBlock = name + length;
}

} // namespace

const char* Interpreter::runCode(const RunRequest& request)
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
   // itself (see OpCallFunc): current is the innermost. Their records lie in gState, not on
   // this frame, whose alignment to a record's cache lines would cost the loop a register.
   RunRecord& outermost = gState.callRecords[gState.callRecordTop++];
   RunRecord* current = &outermost;
   // The ip, the stack tops and the opcode are machine words, though they hold 32-bit values:
   // they index memory in every handler, and as 32-bit values each use would widen them
   // again, which leaves the compiler keeping the widened copies of its own, out of registers.
   U64 ip = beginRun(outermost, request);
   Run* run = &outermost.run;

   U32* code = run->code;
   S64* intStack = gState.intStack;
   F64* floatStack = gState.floatStack;
   U64 it = gState.intTop;
   U64 ft = gState.floatTop;
   U64 op;

// The handlers below may run nested code, which reads and leaves the global tops.
#define SYNC_OUT() (gState.intTop = it, gState.floatTop = ft)
#define SYNC_IN() (it = gState.intTop, ft = gState.floatTop)
// Enters a script call the loop runs itself, in a record of its own that enter (an
// enterDirectCall) sets up, until its end hands the result back (see done). The set-up runs no
// code and leaves the stack tops as they are.
#define ENTER_DIRECT_CALL(enter) \
   {                            \
      ip = enter;               \
      run = &current->run;      \
      code = run->code;         \
   }

// Goes on at next after a call made here (its stack tops written out before it), unless the
// call ended the runs.
#define GO_ON_AFTER_CALL(next) \
   {                           \
      ip = next;               \
      SYNC_IN();               \
      if (gState.aborting)     \
         goto done;            \
      NEXT;                    \
   }
// A call that callFunction makes, with what it may have found of the method call's receiver.
#define CALL_FUNCTION(receiver)                                \
   {                                                           \
      SYNC_OUT();                                              \
      GO_ON_AFTER_CALL(callFunction(*run, ip, op, receiver)); \
   }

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
   // into the code, and the interpreter writes only fused ones, some with an operand above the
   // byte: see OpcodeByte.)
   static_assert(OpFusedEnd <= 256, "opcodes fit in a byte");
   static void* handlers[256];
   if (!handlers[0])
      for (U32 byte = 0; byte < 256; byte++)
         handlers[byte] = byte < OpFusedEnd ? opcodeHandlers[byte] : &&Invalid;
#define CASE(opcode) \
   case opcode:      \
   L_##opcode:
#define NEXT                        \
   do                               \
   {                                \
      op = code[ip++] & OpcodeByte; \
      goto* handlers[op];           \
   } while (0)

   for (;;)
   {
      op = code[ip++] & OpcodeByte;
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
      CASE(OpEndObject)
         // What the new object does as it takes its fields and joins the object model (load a
         // file, say) can then name the line that made it.
         notePosition(*run, ip - 1);
         SYNC_OUT();
         ip = op == OpCreateObject ? createObject(*run, ip)
              : op == OpAddObject  ? addObject(*run, ip)
                                   : endObject(*run, ip);
         SYNC_IN();
         if (gState.aborting)
            goto done;
         NEXT;

      // ---- Jumps ----------------------------------------------------------------------------
      CASE(OpJumpIfFloatFalse)
         ip = floatStack[ft--] == 0 ? code[ip] : ip + operandCount(OpJumpIfFloatFalse);
         NEXT;
      CASE(OpJumpIfFalse)
         ip = intStack[it--] == 0 ? code[ip] : ip + operandCount(OpJumpIfFalse);
         NEXT;
      CASE(OpJumpIfFloatTrue)
         ip = floatStack[ft--] != 0 ? code[ip] : ip + operandCount(OpJumpIfFloatTrue);
         NEXT;
      CASE(OpJumpIfTrue)
         ip = intStack[it--] != 0 ? code[ip] : ip + operandCount(OpJumpIfTrue);
         NEXT;
      CASE(OpJumpIfFalseKeep)
         if (intStack[it] == 0)
            ip = code[ip];
         else
         {
            it--;
            ip += operandCount(OpJumpIfFalseKeep);
         }
         NEXT;
      CASE(OpJumpIfTrueKeep)
         if (intStack[it] != 0)
            ip = code[ip];
         else
         {
            it--;
            ip += operandCount(OpJumpIfTrueKeep);
         }
         NEXT;
      CASE(OpJump)
         ip = code[ip];
         NEXT;
      CASE(OpReturn)
         goto done;
      // A returned number goes to a caller that takes one as it is, without its text.
      CASE(OpReturnFloat)
         if (run->wantsNumber && returnsAsNumber(floatStack[ft]))
         {
            gState.numberResult.isNumber = true;
            ft--;
         }
         else
            STR.setFloatValue(floatStack[ft--]);
         goto done;
      CASE(OpReturnVariable)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], false);
         if (!run->wantsNumber || !returnVariableNumber(variable, floatStack[ft + 1]))
            loadVariableText(variable);
         goto done;
      }

      // ---- Comparisons: the left operand is on top ------------------------------------------
      // Each comparison alone pushes its result; followed by a conditional jump it fuses with
      // it, and the pair jumps on the result without pushing it.
      // In the constant forms the variable is the left operand, the constant the right; in the
      // forms of two variables the right one is read first. Each form jumps when its sequence's
      // jump would, to the jump's target, else goes on after the sequence.
#define FUSED_JUMP(form, jumps) ip = (jumps) ? code[ip + fusedTarget(form)] : ip + fusedRest(form)
#define COMPARISON(name, comparison)                                                     \
   CASE(name)                                                                            \
      intStack[++it] = floatStack[ft] comparison floatStack[ft - 1];                     \
      ft -= 2;                                                                           \
      NEXT;                                                                              \
   CASE(name##JumpIfTrue)                                                                \
   {                                                                                     \
      bool holds = floatStack[ft] comparison floatStack[ft - 1];                         \
      ft -= 2;                                                                           \
      FUSED_JUMP(name##JumpIfTrue, holds);                                               \
      NEXT;                                                                              \
   }                                                                                     \
   CASE(name##JumpIfFalse)                                                               \
   {                                                                                     \
      bool holds = floatStack[ft] comparison floatStack[ft - 1];                         \
      ft -= 2;                                                                           \
      FUSED_JUMP(name##JumpIfFalse, !holds);                                             \
      NEXT;                                                                              \
   }                                                                                     \
   CASE(name##ConstantJumpIfTrue)                                                        \
   {                                                                                     \
      constexpr U32 form = name##ConstantJumpIfTrue;                                     \
      F64 left = variableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar)]);        \
      bool holds = left comparison run->floats[code[ip + fusedOperand(form, OpLoadImmFloat)]]; \
      FUSED_JUMP(form, holds);                                                           \
      NEXT;                                                                              \
   }                                                                                     \
   CASE(name##ConstantJumpIfFalse)                                                       \
   {                                                                                     \
      constexpr U32 form = name##ConstantJumpIfFalse;                                    \
      F64 left = variableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar)]);        \
      bool holds = left comparison run->floats[code[ip + fusedOperand(form, OpLoadImmFloat)]]; \
      FUSED_JUMP(form, !holds);                                                          \
      NEXT;                                                                              \
   }                                                                                     \
   CASE(name##VariablesJumpIfTrue)                                                       \
   {                                                                                     \
      constexpr U32 form = name##VariablesJumpIfTrue;                                    \
      F64 right = unselectedVariableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar)]); \
      bool holds = variableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar, 1)]) comparison right; \
      FUSED_JUMP(form, holds);                                                           \
      NEXT;                                                                              \
   }                                                                                     \
   CASE(name##VariablesJumpIfFalse)                                                      \
   {                                                                                     \
      constexpr U32 form = name##VariablesJumpIfFalse;                                   \
      F64 right = unselectedVariableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar)]); \
      bool holds = variableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar, 1)]) comparison right; \
      FUSED_JUMP(form, !holds);                                                          \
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
#undef FUSED_JUMP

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
      ip += fusedRest(OpSetCurVar##name);                                                 \
      NEXT;                                                                               \
   CASE(OpVar##name##Constant)                                                            \
   {                                                                                      \
      constexpr U32 form = OpVar##name##Constant;                                         \
      F64 left = variableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar)]);         \
      floatStack[++ft] = left operation run->floats[code[ip + fusedOperand(form, OpLoadImmFloat)]]; \
      ip += fusedRest(form);                                                              \
      NEXT;                                                                               \
   }                                                                                      \
   CASE(OpVar##name##ConstantArgument)                                                    \
   {                                                                                      \
      constexpr U32 form = OpVar##name##ConstantArgument;                                 \
      F64 left = variableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar)]);         \
      pushFloatArgument(left operation run->floats[code[ip + fusedOperand(form, OpLoadImmFloat)]]); \
      ip += fusedRest(form);                                                              \
      NEXT;                                                                               \
   }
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
         static_assert(fusedRest(OpSetCurVarLoadFloat) == fusedRest(OpSetCurVarCreateLoadFloat));
         ip += fusedRest(OpSetCurVarLoadFloat);
         NEXT;
      }
      CASE(OpSetCurVarObject)
      {
         // The object whose id the variable holds; any other case goes on as the pair's first
         // instruction alone.
         Dictionary::Entry* variable = selectVariable(*run, code[ip], false);
         if (SimObject* object = variable ? findReceiverById(variable) : nullptr)
         {
            gState.regs.curObject = object;
            ip += fusedRest(OpSetCurVarObject);
         }
         else
            ip += fusedFirstRest(OpSetCurVarObject);
         NEXT;
      }
      // A field of the object whose id the variable holds, pushed as its form reads it; any
      // other case goes on as the first instruction alone. A handler for each form.
#define FIELD_READ(name, asText, push)                                       \
   CASE(name)                                                                \
   {                                                                         \
      SYNC_OUT();                                                            \
      DynamicFieldDictionary::Number number;                                 \
      if (!loadVariableField(*run, code + ip, asText, number))               \
      {                                                                      \
         ip += fusedFirstRest(name);                                         \
         NEXT;                                                               \
      }                                                                      \
      ip += fusedRest(name);                                                 \
      push;                                                                  \
      NEXT;                                                                  \
   }
      FIELD_READ(OpLoadVarFieldFloat, false, floatStack[++ft] = number.asFloat)
      FIELD_READ(OpLoadVarFieldInt, false, intStack[++it] = S64(number.asInt))
      FIELD_READ(OpLoadVarFieldStr, true, (void)number)
#undef FIELD_READ
      CASE(OpSetCurVarLoadInt)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], false);
         intStack[++it] = variable ? S64(variable->getIntValue()) : 0;
         ip += fusedRest(OpSetCurVarLoadInt);
         NEXT;
      }
      CASE(OpAssignInt)
      CASE(OpAssignIntDrop)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], true);
         if (variable)
            variable->setIntValue(S32(intStack[it]));
         if (op == OpAssignIntDrop)
         {
            it--;
            ip += fusedRest(OpAssignIntDrop);
         }
         else
            ip += fusedRest(OpAssignInt);
         NEXT;
      }
      CASE(OpAssignFloat)
      CASE(OpAssignFloatDrop)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], true);
         if (variable)
            variable->setFloatValue(floatStack[ft]);
         if (op == OpAssignFloatDrop)
         {
            ft--;
            ip += fusedRest(OpAssignFloatDrop);
         }
         else
            ip += fusedRest(OpAssignFloat);
         NEXT;
      }
      CASE(OpAssignStr)
      CASE(OpAssignStrDrop)
      {
         selectVariable(*run, code[ip], true);
         storeCurrentString();
         ip += op == OpAssignStrDrop ? fusedRest(OpAssignStrDrop) : fusedRest(OpAssignStr);
         NEXT;
      }
      CASE(OpAddToVarDrop)
      CASE(OpSubFromVarDrop)
         // The operand on top goes, the variable takes its value with the operand added or
         // taken away.
         updateVariable(*run, code[ip], floatStack[ft--], op == OpAddToVarDrop);
         static_assert(fusedRest(OpAddToVarDrop) == fusedRest(OpSubFromVarDrop));
         ip += fusedRest(OpAddToVarDrop);
         NEXT;
      CASE(OpAddConstantToVarDrop)
      CASE(OpSubConstantFromVarDrop)
         // The same with the constant's load before it.
      {
         constexpr U32 form = OpAddConstantToVarDrop;
         static_assert(fusedRest(form) == fusedRest(OpSubConstantFromVarDrop) &&
                       fusedOperand(form, OpSetCurVarCreate) == fusedOperand(OpSubConstantFromVarDrop, OpSetCurVarCreate));
         updateVariable(*run, code[ip + fusedOperand(form, OpSetCurVarCreate)],
                        run->floats[code[ip + fusedOperand(form, OpLoadImmFloat)]], op == OpAddConstantToVarDrop);
         ip += fusedRest(form);
         NEXT;
      }
      CASE(OpAddVariableToVarDrop)
      CASE(OpSubVariableFromVarDrop)
         // The same with another variable's load before it.
      {
         constexpr U32 form = OpAddVariableToVarDrop;
         static_assert(fusedRest(form) == fusedRest(OpSubVariableFromVarDrop) &&
                       fusedOperand(form, OpSetCurVarCreate) == fusedOperand(OpSubVariableFromVarDrop, OpSetCurVarCreate));
         updateVariable(*run, code[ip + fusedOperand(form, OpSetCurVarCreate)],
                        unselectedVariableFloat(*run, code[ip + fusedOperand(form, OpSetCurVar)]),
                        op == OpAddVariableToVarDrop);
         ip += fusedRest(form);
         NEXT;
      }
      CASE(OpSetCurVarArray)
      CASE(OpSetCurVarArrayCreate)
         clearSelections();
         selectNamedVariable(STR.getStringValue(), STR.getStringLength(), op == OpSetCurVarArrayCreate);
         NEXT;
      CASE(OpLoadVarInt)
         intStack[++it] = S64(gEvalState.currentInt());
         NEXT;
      CASE(OpLoadVarFloat)
         floatStack[++ft] = gEvalState.currentFloat();
         NEXT;
      CASE(OpLoadVarStr)
      {
         if (loadSlotText())
            NEXT;
         loadVariableText(gEvalState.currentEntry());
         NEXT;
      }
      CASE(OpReturnSelectedVariable)
      {
         // A returned number goes to a caller that takes one as it is, without its text.
         if (!run->wantsNumber && loadSlotText())
            goto done;
         Dictionary::Entry* variable = gEvalState.currentEntry();
         if (!run->wantsNumber || !returnVariableNumber(variable, floatStack[ft + 1]))
            loadVariableText(variable);
         goto done;
      }
      CASE(OpLoadVariableObject)
      {
         // An object named by a variable that holds its id is found without copying the text
         // (which a component read needs when there is no such object); an element holding an
         // id in its slot is read there.
         Dictionary::Entry* variable = nullptr;
         SimObject* object = nullptr;
         const bool fromSlot = !gEvalState.currentVariable && gEvalState.currentSlot && slotObject(object);
         if (!fromSlot)
         {
            variable = gEvalState.currentEntry();
            object = variable ? findReceiverById(variable) : nullptr;
         }
         if (object)
         {
            ip += fusedRest(OpLoadVariableObject);
            gState.regs.prevObject = gState.regs.curObject;
            gState.regs.curObject = object;
            NEXT;
         }
         if (!fromSlot)
            loadVariableText(variable);
         NEXT;
      }
      CASE(OpPushVariable)
      {
         // A variable whose text is an integer's is passed as that integer (see OpPushInt), an
         // element that holds a number in its slot from there.
         if (!gEvalState.currentVariable && gEvalState.currentSlot && pushSelectedSlot()) [[unlikely]]
         {
            ip += fusedRest(OpPushVariable);
            NEXT;
         }
         Dictionary::Entry* variable = gEvalState.currentEntry();
         S32 argument;
         if (variable && variable->getTextInteger(argument))
            STR.pushInteger(argument);
         else
         {
            STR.setStringValue(variable ? variable->getStringValue() : "");
            STR.push();
         }
         ip += fusedRest(OpPushVariable);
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
         ip += fusedRest(OpSaveVarIntDrop);
         NEXT;
      CASE(OpSaveVarFloatDrop)
         gEvalState.storeCurrentFloat(floatStack[ft]);
         ft--;
         ip += fusedRest(OpSaveVarFloatDrop);
         NEXT;
      CASE(OpSaveVarStr)
         storeCurrentString();
         NEXT;

      // ---- Objects and fields ---------------------------------------------------------------
      CASE(OpSetCurObject)
      {
         gState.regs.prevObject = gState.regs.curObject;
         // An id not written as text yet finds its object without the text.
         S32 id;
         SimObject* object;
         if (STR.getPendingInteger(id) && findReceiverByNumber(id, object))
            gState.regs.curObject = object;
         else
            gState.regs.curObject = findReceiver(STR.getStringValue(), true);
         NEXT;
      }
      CASE(OpSetCurObjectNew)
         gState.regs.prevObject = gState.regs.curObject;
         gState.regs.curObject = currentNewObject();
         NEXT;
      CASE(OpInternalLookup)
      {
         bool recurse = code[ip++] != 0;
         SimObjectId found = 0;
         if (SimObject* object = gState.regs.curObject)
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
         std::memcpy(gState.regs.curFieldArray, STR.getStringValue(), length);
         gState.regs.curFieldArray[length] = 0;
         NEXT;
      }
      CASE(OpLoadFieldInt)
      CASE(OpLoadFieldFloat)
      CASE(OpLoadFieldStr)
      {
         SYNC_OUT();
         // A number is read as the number a field without an index keeps (what its text reads
         // as), or straight from the field's text; only a string load copies the text.
         const char* text;
         if (gState.regs.curObject && op != OpLoadFieldStr)
         {
            if (!gState.regs.curFieldArray[0])
            {
               DynamicFieldDictionary::Number number = gState.regs.curObject->getDataFieldNumber(gState.regs.curField);
               if (op == OpLoadFieldInt)
                  intStack[++it] = S64(number.asInt);
               else
                  floatStack[++ft] = number.asFloat;
               forgetFieldAccess();
               NEXT;
            }
            text = loadField();
         }
         else
         {
            if (gState.regs.curObject)
               STR.setStringValue(loadField());
            else
               loadComponent();
            text = STR.getStringValue();
         }
         forgetFieldAccess();
         if (op == OpLoadFieldInt)
            intStack[++it] = S64(Con::textToInt(text));
         else if (op == OpLoadFieldFloat)
            floatStack[++ft] = Con::textToFloat(text);
         NEXT;
      }
      // A number's text, as its conversion alone makes it, is the statement's value (written
      // only when something may read it, see unreadTexts.h); a whole number of 32 bits (which
      // is what that text reads as) is stored as the number, a float whose general text reads
      // back as exactly some number as that number (in a dynamic field, which writes the text
      // when something reads it), any other value as its text. Then the work from the
      // OpAdvanceStr on, done at once when the variable names an object by id. Each form is a
      // handler of its own, so that what it stores is known in it.
#define FIELD_STORE(name, source)                                                              \
   CASE(name)                                                                                 \
   {                                                                                          \
      U32 opcodeWord = code[ip - 1];                                                          \
      S32 integer = 0;                                                                        \
      bool knownInteger = false;                                                              \
      F64 floatValue = 0;                                                                     \
      bool isFloat = false;                                                                   \
      if (source == FieldStoreSource::Int)                                                    \
      {                                                                                       \
         integer = S32(intStack[it--]);                                                       \
         knownInteger = true;                                                                 \
         ip += fusedInnerIp(name, 1);                                                         \
      }                                                                                       \
      else if (source == FieldStoreSource::Float)                                             \
      {                                                                                       \
         floatValue = floatStack[ft--];                                                       \
         knownInteger = Number::isWholeS32(floatValue);                                       \
         if (knownInteger)                                                                    \
            integer = S32(floatValue);                                                        \
         else                                                                                 \
            isFloat = true;                                                                   \
         ip += fusedInnerIp(name, 1);                                                         \
      }                                                                                       \
      else                                                                                    \
         knownInteger = STR.getPendingInteger(integer);                                       \
      /* A number's integer, its text written only when something reads it. */              \
      if (knownInteger && source != FieldStoreSource::Text)                                   \
         STR.setIntValue(integer);                                                            \
      /* A float goes to the field as its number where its text need not be written now. */  \
      F64 generalFloat;                                                                       \
      bool floatPending = isFloat && !numberStoreTextRead(opcodeWord, *run) &&                \
                          generalTextNumber(floatValue, generalFloat);                        \
      if (isFloat && !floatPending)                                                           \
         STR.setFloatValue(floatValue);                                                       \
      SYNC_OUT();                                                                             \
      U32 done = storeVariableField(*run, code + ip, opcodeWord, knownInteger ? &integer : nullptr, \
                                    floatPending ? &generalFloat : nullptr);                  \
      SYNC_IN();                                                                              \
      if (!done)                                                                              \
      {                                                                                       \
         if (floatPending)                                                                    \
            STR.setFloatValue(floatValue);                                                    \
         STR.advance();                                                                       \
      }                                                                                       \
      ip += done;                                                                             \
      NEXT;                                                                                   \
   }
      CASE(OpStrToNewObjectField)
      {
         // The selections the sequence makes, then its OpSaveFieldStr on the current string.
         constexpr U32 form = OpStrToNewObjectField;
         gState.regs.prevObject = gState.regs.curObject;
         gState.regs.curObject = currentNewObject();
         selectField(run->block->getIdent(code[ip + fusedOperand(form, OpSetCurField)]));
         ip += fusedOpcodeWord(form, OpSaveFieldStr);
         NEXT;
      }
      FIELD_STORE(OpStrToField, FieldStoreSource::Text)
      FIELD_STORE(OpIntToField, FieldStoreSource::Int)
      FIELD_STORE(OpFloatToField, FieldStoreSource::Float)
#undef FIELD_STORE
      // A number's store passes the field what its text reads as, so that reading the field
      // back as a number (as '%o.x += %dx' does next time) parses nothing; a dynamic field
      // without an index takes an integer alone, and a float alone where nothing reads the
      // statement's text (see unreadTexts.h), so that no text is written.
      CASE(OpSaveFieldInt)
      CASE(OpSaveFieldFloat)
      CASE(OpSaveFieldStr)
      {
         SimObject* object = gState.regs.curObject;
         bool numberAlone = op == OpSaveFieldFloat && object && !gState.regs.curFieldArray[0] &&
                            !numberStoreTextRead(code[ip - 1], *run);
         DynamicFieldDictionary::Number number;
         bool numberKnown = false;
         // An integer, a whole float of 32 bits (whose text is the integer's) or a text that is
         // an integer not written yet is stored as the integer; the statement's text is the
         // integer's, written only when something reads it.
         S32 value = op == OpSaveFieldInt ? S32(intStack[it]) : 0;
         const bool wholeFloat = op == OpSaveFieldFloat && Number::isWholeS32(floatStack[ft]);
         if (wholeFloat)
            value = S32(floatStack[ft]);
         if (op == OpSaveFieldInt || wholeFloat || (op == OpSaveFieldStr && STR.getPendingInteger(value)))
         {
            STR.setIntValue(value);
            if (object && !gState.regs.curFieldArray[0])
            {
               object->setDataFieldInteger(gState.regs.curField, value);
               forgetFieldAccess();
               NEXT;
            }
            number = {F64(value), value};
            numberKnown = true;
         }
         else if (op == OpSaveFieldFloat)
         {
            F64 read;
            bool general = generalTextNumber(floatStack[ft], read);
            if (general && numberAlone && object->setDataFieldGeneralFloat(gState.regs.curField, read))
            {
               forgetFieldAccess();
               NEXT;
            }
            numberKnown = general && DynamicFieldDictionary::generalFloatNumber(read, number);
            STR.setFloatValue(floatStack[ft]);
         }
         SYNC_OUT();
         saveField(numberKnown ? &number : nullptr);
         forgetFieldAccess();
         SYNC_IN();
         NEXT;
      }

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
         loadTaggedString(*run, code, ip++);
         NEXT;
      CASE(OpLoadImmStr)
         STR.setStringValue(run->strings + code[ip++]);
         NEXT;
      CASE(OpPushConstantText)
      {
         // A constant argument that is an integer's text goes as the integer, as a variable's.
         const char* text = run->strings + code[ip];
         S32 argument;
         if (Con::readIntegerText(text, argument))
            STR.pushInteger(argument);
         else
         {
            STR.setStringValue(text);
            STR.push();
         }
         ip += fusedRest(OpPushConstantText);
         NEXT;
      }
      CASE(OpLoadIntegerConstant)
         // A constant that is an integer's text, the integer in the opcode word.
         STR.setIntValue(wordInteger(code[ip - 1]));
         ip += fusedRest(OpLoadIntegerConstant);
         NEXT;
      CASE(OpPushIntegerConstant)
         // A constant argument that is an integer's text, the integer in the opcode word.
         STR.pushInteger(wordInteger(code[ip - 1]));
         ip += fusedRest(OpPushIntegerConstant);
         NEXT;
      CASE(OpDocBlockStr)
         setDocBlock(run->strings + code[ip++]);
         NEXT;
      // An element selection and the instructions that use the element after it (see
      // elementAccess.h); a selection the built name must make runs them one by one.
#define ELEMENT_ACCESS(name, access)      \
   CASE(name)                             \
      if (!selectElement(*run, code, ip)) \
         goto loadIdent;                  \
      access;                             \
      ip += fusedRest(name);              \
      NEXT;
      ELEMENT_ACCESS(OpStoreElementIntDrop, gEvalState.storeCurrentInt(S32(intStack[it--])))
      ELEMENT_ACCESS(OpStoreElementFloatDrop, gEvalState.storeCurrentFloat(floatStack[ft--]))
      ELEMENT_ACCESS(OpLoadElementInt, intStack[++it] = S64(gEvalState.currentInt()))
      ELEMENT_ACCESS(OpLoadElementFloat, floatStack[++ft] = gEvalState.currentFloat())
#undef ELEMENT_ACCESS
      CASE(OpAssignElementStrDrop)
      {
         // The selection, then its text assigned when it may be at once, else the instructions
         // after the selection one by one.
         constexpr U32 form = OpAssignElementStrDrop;
         if (!selectElement(*run, code, ip))
            goto loadIdent;
         if (assignElementText(*run, code + ip + fusedOperand(form, OpSetCurVarCreate)))
            ip += fusedRest(form);
         else
            ip += fusedRest(OpSelectElement);
         NEXT;
      }
      CASE(OpSelectElement)
         if (selectElement(*run, code, ip))
         {
            ip += fusedRest(OpSelectElement);
            NEXT;
         }
         goto loadIdent;
      // The end of an element selection by a computed number: its text joined to the base as
      // the instructions join it, then the element found by the number.
      CASE(OpSelectComputedElement)
      {
         const F64 value = floatStack[ft--];
         STR.setFloatValue(value);
         STR.rewind();
         const bool whole = value >= 0 && value < Dictionary::DenseIndexLimit && F64(U32(value)) == value;
         selectComputedElement(*run, code, ip, whole ? S64(value) : -1);
         ip += fusedRest(OpSelectComputedElement);
         NEXT;
      }
      CASE(OpSelectComputedElementInt)
      {
         const S32 value = S32(intStack[it--]);
         STR.setIntValue(value);
         STR.rewind();
         selectComputedElement(*run, code, ip, value);
         ip += fusedRest(OpSelectComputedElementInt);
         NEXT;
      }
      CASE(OpSelectBuiltElement)
         selectBuiltElement(*run, code, ip);
         NEXT;
      // The row of an element selected by a row and an index waits on the float stack while
      // the index is worked out (see OpElementRowNumber).
      CASE(OpElementRowNumber)
         floatStack[ft] = elementRow(floatStack[ft]);
         ip += fusedRest(OpElementRowNumber);
         NEXT;
      CASE(OpElementRowNumberInt)
         floatStack[++ft] = F64(S32(intStack[it--]));
         ip += fusedRest(OpElementRowNumberInt);
         NEXT;
      CASE(OpElementRowVariable)
         floatStack[++ft] = elementRowOfVariable(selectVariable(*run, code[ip], false));
         ip += fusedRest(OpElementRowVariable);
         NEXT;
      CASE(OpSelectComputedPair)
      {
         const F64 index = floatStack[ft--];
         selectComputedPair(*run, code, ip, floatStack[ft--], index, nullptr);
         ip += fusedRest(OpSelectComputedPair);
         NEXT;
      }
      CASE(OpSelectComputedPairInt)
      {
         const F64 index = F64(S32(intStack[it--]));
         selectComputedPair(*run, code, ip, floatStack[ft--], index, nullptr);
         ip += fusedRest(OpSelectComputedPairInt);
         NEXT;
      }
      CASE(OpSelectPairByVariable)
      {
         Dictionary::Entry* variable = selectVariable(*run, code[ip], false);
         S32 index;
         const bool whole = variable && variable->getTextInteger(index);
         selectComputedPair(*run, code, ip, floatStack[ft--], whole ? F64(index) : 0,
                            whole ? nullptr : variable ? variable->getStringValue() : "");
         ip += fusedRest(OpSelectPairByVariable);
         NEXT;
      }
      CASE(OpSelectElementPair)
         if (selectElementPair(*run, code, ip))
         {
            ip += fusedRest(OpSelectElementPair);
            NEXT;
         }
         goto loadIdent;
      CASE(OpSelectElementFirstRun)
         // A selection whose name the function's end returns, in a run whose caller drops it,
         // runs as its form at once (see NameReturned).
         if ((code[ip - 1] & NameReturned) && runDropsItsText(*run))
            goto* handlers[op = (code[ip - 1] >> 8) & OpcodeByte];
         if (U32 fused = fuseElementSelection(*run, code, ip))
            goto* handlers[op = fused];
         [[fallthrough]];
      CASE(OpLoadImmIdent)
      loadIdent:
      {
         // The identifier's length was found when the block was loaded.
         const U32 word = code[ip++];
         if (const CodeBlock::IdentName* ident = run->block->getIdentName(word))
            STR.setStringValue(ident->name, ident->length);
         else
         {
            StringTableEntry name = run->block->getIdent(word);
            STR.setStringValue(name ? name : "");
         }
         NEXT;
      }

      // ---- Conversions ----------------------------------------------------------------------
      CASE(OpStrToInt)
      {
         S32 integer;
         intStack[++it] = S64(STR.getPendingInteger(integer) ? integer : Con::textToInt(STR.getStringValue()));
         NEXT;
      }
      CASE(OpStrToFloat)
      {
         S32 integer;
         floatStack[++ft] = STR.getPendingInteger(integer) ? F64(integer) : Con::textToFloat(STR.getStringValue());
         NEXT;
      }
      CASE(OpStrToNone)
         NEXT;
      CASE(OpFloatToInt)
         intStack[++it] = Number::floatToInt(floatStack[ft--]);
         NEXT;
      CASE(OpFloatToStr)
         STR.setFloatValue(floatStack[ft--]);
         NEXT;
      CASE(OpPushFloat)
         pushFloatArgument(floatStack[ft--]);
         ip += fusedRest(OpPushFloat);
         NEXT;
      CASE(OpFloatToNone)
         ft--;
         NEXT;
      CASE(OpIntToFloat)
         floatStack[++ft] = F64(intStack[it--]);
         NEXT;
      CASE(OpIntToStr)
         STR.setIntValue(S32(intStack[it--]));
         NEXT;
      CASE(OpPushInt)
         STR.pushInteger(S32(intStack[it--]));
         ip += fusedRest(OpPushInt);
         NEXT;
      CASE(OpIntToNone)
         it--;
         NEXT;

      // ---- Calls ----------------------------------------------------------------------------
      CASE(OpCallFunc)
      {
         U32 arguments;
         SimObject* receiver = nullptr;
         if (Namespace::Entry* callee = directCallee(*run, ip, arguments, receiver))
         {
            // The common script-to-script call: the arguments stay in the string stack's
            // frame, which the parameters read in place.
            notePosition(*run, ip - 1);
            SYNC_OUT();
            if (!admitDirectCall(callee))
            {
               ip = deliverCallResult(*run, "", ip + operandCount(OpCallFunc));
               SYNC_IN();
               goto done;
            }
            ENTER_DIRECT_CALL(enterDirectCall(current, callee, arguments, ip, receiver));
            NEXT;
         }
         // A native its call site keeps, then any other call, with the receiver found for it.
         SYNC_OUT();
         if (U32 next = callNativeInFrame(*run, ip, receiver))
            GO_ON_AFTER_CALL(next);
         CALL_FUNCTION(receiver);
      }
      CASE(OpCallFuncResolve)
         CALL_FUNCTION(nullptr);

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
         STR.push();
         NEXT;
      CASE(OpPush)
      {
         // An integer not written as text yet goes as the integer (see OpPushInt).
         S32 integer;
         if (STR.getPendingInteger(integer))
            STR.pushInteger(integer);
         else
            STR.push();
         NEXT;
      }
      CASE(OpRewindStr)
         STR.rewind();
         NEXT;
      CASE(OpTerminateRewindStr)
         STR.rewindTerminate();
         NEXT;
      CASE(OpCompareStr)
         intStack[++it] = STR.compare();
         NEXT;
      CASE(OpCompareVariableText)
      {
         // The variable's text is compared where it lies, without copying either text (a test
         // for the empty text, the usual one, writes no number's text); the current string is
         // left empty, as the comparison leaves it.
         constexpr U32 form = OpCompareVariableText;
         Dictionary::Entry* variable = selectVariable(*run, code[ip + fusedOperand(form, OpSetCurVar)], false);
         const char* constant = run->strings + code[ip + fusedOperand(form, OpLoadImmStr)];
         if (!constant[0])
            intStack[++it] = !variable || variable->hasEmptyText();
         else
            intStack[++it] = strCompareNoCase(variable ? variable->getStringValue() : "", constant) == 0;
         STR.setEmptyString();
         ip += fusedRest(form);
         NEXT;
      }
      CASE(OpCallWithValues)
         // A call whose arguments are constants and variables runs directly with their values
         // when it may (see enterCallWithValues); else its instructions run, from the frame's
         // push on.
      {
         SYNC_OUT();
         U32 afterNative = 0;
         if (U32 first = enterCallWithValues(current, ip, code[ip - 1], afterNative)) [[likely]]
         {
            ENTER_DIRECT_CALL(first);
            NEXT;
         }
         if (afterNative)
            GO_ON_AFTER_CALL(afterNative);
      }
         [[fallthrough]];
      CASE(OpPushFrame)
         STR.pushFrame();
         NEXT;
      CASE(OpBreak)
      {
         U32 breakIp = ip - 1;
         notePosition(*run, breakIp);
         // A number a call left for the return that runs here (see ResultReturned) goes as its
         // text, which code the debugger runs leaves in place.
         if (gState.numberResult.isNumber)
         {
            gState.numberResult.isNumber = false;
            STR.setFloatValue(floatStack[ft + 1]);
         }
         U32 line, saved;
         run->block->findBreakLine(breakIp, line, saved);
         if (line && gDebugHooks.lineReached)
         {
            SYNC_OUT();
            gDebugHooks.lineReached(run->block, line);
            SYNC_IN();
            // A debugger that ends the runs ends this one at its line.
            if (gState.aborting)
               goto done;
         }
         // The debugger may have changed anything a field access kept.
         forgetFieldAccess();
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
   if (!gState.aborting)
   {
      gState.intTop = it;
      gState.floatTop = ft;
   }
   if (current != &outermost)
   {
      // A call the loop ran itself ended: the caller goes on with its result.
      const char* result = endDirectCall(*current);
      U32 next = current->returnIp;
      bool argumentsInFrame = current->argumentsInFrame;
      current = current->caller;
      gState.callRecordTop--;
      run = &current->run;
      code = run->code;
      ip = deliverCallResult(*run, result, next, argumentsInFrame);
      SYNC_IN();
      if (gState.aborting)
         goto done;
      NEXT;
   }
   const char* result = endRun(outermost);
   gState.callRecordTop--;
   return result;
#undef SYNC_OUT
#undef SYNC_IN
#undef ENTER_DIRECT_CALL
#undef CALL_FUNCTION
#undef GO_ON_AFTER_CALL
#undef CASE
#undef NEXT
}
const char* CodeBlock::exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                            bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   return runCode({this, ip, functionName, thisNamespace, packageName, argc, argv, {}, setFrame, noCalls, false, false});
}

