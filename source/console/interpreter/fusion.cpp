// Fusion of common instruction sequences (see fusion.h). Every choice reads only the code words
// that follow an instruction, never a value, so that it is made once for the whole block. The
// walk goes forward over the instructions: the words a choice reads still hold the compiled
// opcodes, and each word is read only once the words before it showed it to be an instruction,
// so that the code's end is never passed.
#include "console/interpreter/fusion.h"

#include <algorithm>
#include <cstring>

#include "console/compiler/codeBlock.h"
#include "console/consoleDictionary.h"
#include "console/interpreter/fieldAccessChains.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/runs.h"
#include "console/interpreter/unreadTexts.h"
#include "core/vector.h"

using namespace Compiler;

namespace Interpreter
{
namespace
{
// The assignment opcode of a variable selection followed by the store at code[0] and the
// instruction after it at code[1], or 0 when that is no store.
U32 assignmentOpcode(const U32* code)
{
   switch (code[0])
   {
   case OpSaveVarInt:
      return code[1] == OpIntToNone ? OpAssignIntDrop : OpAssignInt;
   case OpSaveVarFloat:
      return code[1] == OpFloatToNone ? OpAssignFloatDrop : OpAssignFloat;
   case OpSaveVarStr:
      return code[1] == OpStrToNone ? OpAssignStrDrop : OpAssignStr;
   default:
      return 0;
   }
}

// The opcode of a variable selection that begins an addition to the variable or a subtraction
// from it at code (the selection's operand first), or 0 when the code is anything else.
U32 updateOpcode(const U32* code)
{
   if (code[1] != OpLoadVarFloat || (code[2] != OpAdd && code[2] != OpSub) || code[3] != OpSaveVarFloat ||
       code[4] != OpFloatToNone)
      return 0;
   return code[2] == OpAdd ? OpAddToVarDrop : OpSubFromVarDrop;
}

// The opcode of a variable selection whose float load is followed by an arithmetic operation
// at code (the selection's operand first), or 0 when the code is anything else.
U32 loadAndApplyOpcode(const U32* code)
{
   if (code[1] != OpLoadVarFloat || code[2] < OpAdd || code[2] > OpDiv)
      return 0;
   return OpSetCurVarOpAdd + (code[2] - OpAdd);
}

// The opcode of a comparison followed by the instruction jump, or 0 when that is no
// conditional jump on its result.
U32 compareJumpOpcode(U32 comparison, U32 jump)
{
   if (jump != OpJumpIfTrue && jump != OpJumpIfFalse)
      return 0;
   return OpCmpEqJumpIfTrue + 2 * (comparison - OpCmpEq) + (jump == OpJumpIfFalse ? 1 : 0);
}

// The fused opcode of a float constant whose index operand is at code, when a variable's float
// load follows and then an arithmetic operation or a comparison and the conditional jump on its
// result, or the constant's addition to a variable or subtraction from it; else 0.
U32 constantOperandOpcode(const U32* code)
{
   if (code[1] == OpSetCurVarCreate)
   {
      U32 update = updateOpcode(code + 2);
      if (!update)
         return 0;
      return update == OpAddToVarDrop ? U32(OpAddConstantToVarDrop) : U32(OpSubConstantFromVarDrop);
   }
   if (code[1] != OpSetCurVar || code[3] != OpLoadVarFloat)
      return 0;
   U32 operation = code[4];
   if (operation >= OpAdd && operation <= OpDiv)
   {
      bool argument = code[5] == OpFloatToStr && code[6] == OpPush;
      return (argument ? OpVarOpAddConstantArgument : OpVarOpAddConstant) + (operation - OpAdd);
   }
   U32 compareJump = operation >= OpCmpEq && operation <= OpCmpNotEq ? compareJumpOpcode(operation, code[5]) : 0;
   return compareJump ? OpCmpEqConstantJumpIfTrue + (compareJump - OpCmpEqJumpIfTrue) : 0;
}

// The opcode of a variable selection whose float load is followed by another variable's and a
// comparison of the two with the conditional jump on its result at code (the first selection's
// operand first), or 0 when the code is anything else.
U32 variablesCompareOpcode(const U32* code)
{
   if (code[1] != OpLoadVarFloat || code[2] != OpSetCurVar || code[4] != OpLoadVarFloat || code[5] < OpCmpEq ||
       code[5] > OpCmpNotEq)
      return 0;
   U32 compareJump = compareJumpOpcode(code[5], code[6]);
   return compareJump ? OpCmpEqVariablesJumpIfTrue + (compareJump - OpCmpEqJumpIfTrue) : 0;
}

// The fused opcode of a variable selection whose word is followed by code, a selection of the
// object the variable names (OpLoadVarStr, OpSetCurObject): a field read when a field's
// selection and load follow, else the object selection alone.
U32 objectSelectionOpcode(const U32* code)
{
   if (code[2] != OpSetCurField)
      return OpSetCurVarObject;
   switch (code[4])
   {
   case OpLoadFieldFloat:
      return OpLoadVarFieldFloat;
   case OpLoadFieldInt:
      return OpLoadVarFieldInt;
   case OpLoadFieldStr:
      return OpLoadVarFieldStr;
   default:
      return OpSetCurVarObject;
   }
}

// The fused opcode of a variable selection (OpSetCurVar or, with create, OpSetCurVarCreate)
// whose identifier operand is at code, or 0.
U32 selectionOpcode(const U32* code, bool create)
{
   if (create)
   {
      if (U32 update = updateOpcode(code))
         return update;
      if (code[1] == OpLoadVarFloat)
         return OpSetCurVarCreateLoadFloat;
      return assignmentOpcode(code + 1);
   }
   if (U32 load = loadAndApplyOpcode(code))
      return load;
   if (U32 compare = variablesCompareOpcode(code))
      return compare;
   if (code[1] == OpLoadVarFloat && code[2] == OpSetCurVarCreate)
      if (U32 update = updateOpcode(code + 3))
         return update == OpAddToVarDrop ? U32(OpAddVariableToVarDrop) : U32(OpSubVariableFromVarDrop);
   if (code[1] == OpLoadVarFloat)
      return OpSetCurVarLoadFloat;
   if (code[1] == OpLoadVarInt)
      return OpSetCurVarLoadInt;
   if (code[1] == OpLoadVarStr && code[2] == OpSetCurObject)
      return objectSelectionOpcode(code + 1);
   if (code[1] == OpLoadVarStr && code[2] == OpReturn)
      return OpReturnVariable;
   if (code[1] == OpLoadVarStr && code[2] == OpAdvanceStrNul && code[3] == OpLoadImmStr && code[5] == OpCompareStr)
      return OpCompareVariableText;
   return 0;
}

// Whether the code at an OpAdvanceStr stores the current string in a field of the object a
// variable names, with nothing else between.
bool isFieldStore(const U32* code)
{
   return code[0] == OpAdvanceStr && code[1] == OpSetCurVar && code[3] == OpLoadVarStr &&
          code[4] == OpSetCurObject && code[5] == OpSetCurField && code[7] == OpTerminateRewindStr &&
          code[8] == OpSaveFieldStr;
}

// Whether the code at an OpAdvanceStr stores the current string in a field of the object being
// made, with nothing else between.
bool isNewObjectFieldStore(const U32* code)
{
   return code[0] == OpAdvanceStr && code[1] == OpSetCurObjectNew && code[2] == OpSetCurField &&
          code[4] == OpTerminateRewindStr && code[5] == OpSaveFieldStr;
}

// The fused opcode of a number's conversion (OpIntToStr or OpFloatToStr) at code that begins a
// field store, or 0.
U32 numberFieldStoreOpcode(const U32* code)
{
   if (!isFieldStore(code + 1))
      return 0;
   return code[0] == OpIntToStr ? U32(OpIntToField) : U32(OpFloatToField);
}

// Whether the code at an OpLoadImmIdent's operand is the whole selection of an array element
// indexed by a variable ('%a[%i]'): the base identifier's word, which names an array base of the
// block, then OpAdvanceStr, OpSetCurVar of the index, OpLoadVarStr, OpRewindStr and
// OpSetCurVarArray(Create).
bool isElementSelection(const CodeBlock& block, const U32* code)
{
   return block.getArrayBase(code[0]) && code[1] == OpAdvanceStr && code[2] == OpSetCurVar && code[4] == OpLoadVarStr &&
          code[5] == OpRewindStr && (code[6] == OpSetCurVarArray || code[6] == OpSetCurVarArrayCreate);
}

// Whether the code at an OpLoadImmIdent's operand is the whole selection of an array element
// indexed by two variables ('$a[%row, %i]'): the base identifier's word, OpAdvanceStr, OpSetCurVar
// of the row and OpLoadVarStr, OpAdvanceStrUnderscore, the same of the index, two OpRewindStr and
// OpSetCurVarArray(Create).
bool isElementPairSelection(const CodeBlock& block, const U32* code)
{
   return block.getArrayBase(code[0]) && code[1] == OpAdvanceStr && code[2] == OpSetCurVar && code[4] == OpLoadVarStr &&
          code[5] == OpAdvanceStrUnderscore && code[6] == OpSetCurVar && code[8] == OpLoadVarStr &&
          code[9] == OpRewindStr && code[10] == OpRewindStr &&
          (code[11] == OpSetCurVarArray || code[11] == OpSetCurVarArrayCreate);
}

// Where the selection of an array element whose name the code builds from the base's
// OpLoadImmIdent ends, when the index between them is worked out without a call, a jump or
// anything else that reaches past the name being built (constants, variables, other elements,
// operations, conversions and joins: '%a[%i + 1]', '$a[%x, %y - 1]'): the OpSetCurVarArray(Create)
// that selects it (OpSelectBuiltElement stands for it) and, when the index is a number worked out
// on the number stacks alone and written by the OpFloatToStr or OpIntToStr just before the name's
// last OpRewindStr, that conversion (OpSelectComputedElement stands for it and the two after it).
struct ElementNameEnd
{
   U32 selection = 0;
   U32 numberText = 0;
};

ElementNameEnd elementNameEnd(const CodeBlock& block, U32 ip)
{
   const U32* code = block.code;
   const U32 end = block.codeSize;
   if (ip + 3 >= end || !block.getArrayBase(code[ip + 1]) || code[ip + 2] != OpAdvanceStr)
      return {};
   // The strings started since the base's; whether every instruction so far works on the number
   // stacks alone; the conversion that ended such a run, and the instruction before this one.
   U32 depth = 1;
   bool numbersOnly = true;
   U32 conversion = 0;
   U32 previous = 0;
   for (U32 at = ip + 3; at < end; previous = at, at += 1 + Compiler::operandCount(code[previous]))
   {
      const U32 op = code[at];
      switch (op)
      {
      case OpRewindStr:
         if (--depth > 0)
            break;
         if (at + 1 >= end || (code[at + 1] != OpSetCurVarArray && code[at + 1] != OpSetCurVarArrayCreate))
            return {};
         return {at + 1, conversion && conversion == previous ? conversion : 0};
      case OpAdvanceStr:
      case OpAdvanceStrAppendChar:
      case OpAdvanceStrUnderscore:
         depth++;
         numbersOnly = false;
         break;
      case OpFloatToStr:
      case OpIntToStr:
         conversion = numbersOnly ? at : 0;
         numbersOnly = false;
         break;
      case OpLoadImmStr:
      case OpLoadImmIdent:
      case OpSetCurVarArray:
      case OpLoadVarStr:
      case OpStrToInt:
      case OpStrToFloat:
         numbersOnly = false;
         break;
      default:
         if (!isNumberInstruction(op))
            return {};
      }
   }
   return {};
}

// The instruction after a run of instructions from at that work on the number stacks alone
// (see isNumberInstruction), or at itself when there is none.
U32 skipNumberInstructions(const CodeBlock& block, U32 at)
{
   while (at < block.codeSize && isNumberInstruction(block.code[at]))
      at += 1 + Compiler::operandCount(block.code[at]);
   return at;
}

bool isNumberText(U32 op)
{
   return op == OpFloatToStr || op == OpIntToStr;
}

// A part of an array element's name between the base's OpAdvanceStr, OpAdvanceStrUnderscore and
// the name's first OpRewindStr: a variable's text (OpSetCurVar, OpLoadVarStr), or a number
// worked out on the number stacks alone and written by OpFloatToStr or OpIntToStr.
struct NamePart
{
   // The instruction a fused form of the part is written over (the variable's selection, or the
   // number's conversion), and the one after the part; both 0 for any other code.
   U32 fused = 0;
   U32 end = 0;
   bool variable = false;
};

NamePart namePart(const CodeBlock& block, U32 at)
{
   const U32* code = block.code;
   if (at + 3 < block.codeSize && code[at] == OpSetCurVar && code[at + 2] == OpLoadVarStr)
      return {at, at + 3, true};
   const U32 conversion = skipNumberInstructions(block, at);
   if (conversion == at || conversion >= block.codeSize || !isNumberText(code[conversion]))
      return {};
   return {conversion, conversion + 1, false};
}

// The parts of a selection of an array element by a row and an index, at least one of them a
// number, whose base's OpLoadImmIdent is at ip: the base's OpAdvanceStr, the row,
// OpAdvanceStrUnderscore, the index, OpRewindStr, OpRewindStr and OpSetCurVarArray(Create); both
// parts empty for any other code.
struct ComputedPair
{
   NamePart row;
   NamePart index;
};

ComputedPair computedPair(const CodeBlock& block, U32 ip)
{
   const U32* code = block.code;
   const U32 end = block.codeSize;
   if (ip + 3 >= end || !block.getArrayBase(code[ip + 1]) || code[ip + 2] != OpAdvanceStr)
      return {};
   const NamePart row = namePart(block, ip + 3);
   if (!row.end || row.end >= end || code[row.end] != OpAdvanceStrUnderscore)
      return {};
   const NamePart index = namePart(block, row.end + 1);
   if (!index.end || index.end + 2 >= end || (row.variable && index.variable) || code[index.end] != OpRewindStr ||
       code[index.end + 1] != OpRewindStr ||
       (code[index.end + 2] != OpSetCurVarArray && code[index.end + 2] != OpSetCurVarArrayCreate))
      return {};
   return {row, index};
}

// The fused forms of a selection by a row and an index written over their parts' instructions.
void fuseComputedPair(U32* code, U32 ip, const ComputedPair& pair)
{
   U32& row = code[pair.row.fused];
   row = pair.row.variable    ? U32(OpElementRowVariable)
         : row == OpFloatToStr ? U32(OpElementRowNumber)
                               : U32(OpElementRowNumberInt);
   U32& index = code[pair.index.fused];
   const U32 form = pair.index.variable ? U32(OpSelectPairByVariable)
                    : index == OpFloatToStr ? U32(OpSelectComputedPair)
                                            : U32(OpSelectComputedPairInt);
   index = computedElementWord(form, pair.index.fused - ip);
}

// The fused opcode of such a selection, with the instructions that use the element after it
// (at code[7]) when they are a store, a number load or an assignment of its text.
U32 elementOpcode(const U32* code)
{
   const U32* next = code + 7;
   switch (next[0])
   {
   case OpSaveVarInt:
      return next[1] == OpIntToNone ? U32(OpStoreElementIntDrop) : U32(OpSelectElement);
   case OpSaveVarFloat:
      return next[1] == OpFloatToNone ? U32(OpStoreElementFloatDrop) : U32(OpSelectElement);
   case OpLoadVarInt:
      return OpLoadElementInt;
   case OpLoadVarFloat:
      return OpLoadElementFloat;
   case OpLoadVarStr:
      if (next[1] != OpSetCurVarCreate || next[3] != OpSaveVarStr || next[4] != OpStrToNone)
         return OpSelectElement;
      return OpAssignElementStrDrop;
   default:
      return OpSelectElement;
   }
}

// Whether the float constant whose index operand is at code begins a variable's float with it
// pushed as a call's argument (see OpVarOp*ConstantArgument).
bool isVarOpConstantArgument(const U32* code)
{
   U32 fused = constantOperandOpcode(code);
   return fused >= OpVarOpAddConstantArgument && fused <= OpVarOpDivConstantArgument;
}

// The opcode word of an OpPushFrame whose code after it (its first word at code, up to end) is a
// function or method call whose arguments are each a constant's text, a variable's, or a
// variable's float with a constant (a function call's may be none), as OpCallWithValues stands
// for it, with the number of arguments; else 0.
U32 callWithValuesWord(const U32* code, const U32* end)
{
   const U32* first = code;
   U32 count = 0;
   for (; count < MostValueArguments && code + 4 < end; count++)
   {
      if (code[0] == OpLoadImmStr && code[2] == OpPush)
         code += 3;
      else if (code[0] == OpSetCurVar && code[2] == OpLoadVarStr && code[3] == OpPush)
         code += 4;
      else if (code[0] == OpLoadImmFloat && code + 8 < end && isVarOpConstantArgument(code + 1))
         code += 8;
      else
         break;
   }
   // A method call has its receiver as its first argument; a function call may have none.
   if (code + 3 >= end || (code[0] != OpCallFunc && code[0] != OpCallFuncResolve) ||
       (code[3] != FunctionCall && (code[3] != MethodCall || !count)))
      return 0;
   return valueCallWord(count, U32(code - first));
}

// The fused opcode of a selected variable's text load followed by the instruction next: its
// push as an argument, its object's selection or its return; else 0.
U32 loadTextOpcode(U32 next)
{
   switch (next)
   {
   case OpPush:
      return OpPushVariable;
   case OpSetCurObject:
      return OpLoadVariableObject;
   case OpReturn:
      return OpReturnSelectedVariable;
   default:
      return 0;
   }
}

// How the instruction after a call takes its result (see ResultUse), from its opcode.
ResultUse resultUseBefore(U32 next)
{
   switch (next)
   {
   case OpStrToInt:
      return ResultAsInt;
   case OpStrToFloat:
      return ResultAsFloat;
   case OpStrToNone:
      return ResultDropped;
   case OpPush:
      return ResultAsArgument;
   case OpReturn:
      return ResultReturned;
   default:
      return ResultAsText;
   }
}

// The fused opcode for the instruction at code (its opcode first) of the block, or 0 when none
// fits.
U32 fusedOpcode(const CodeBlock& block, const U32* code)
{
   const U32* operands = code + 1;
   switch (U32 op = code[0])
   {
   case OpSetCurVar:
   case OpSetCurVarCreate:
      return selectionOpcode(operands, op == OpSetCurVarCreate);
   case OpCmpEq:
   case OpCmpGreater:
   case OpCmpGreaterEq:
   case OpCmpLess:
   case OpCmpLessEq:
   case OpCmpNotEq:
      return compareJumpOpcode(op, operands[0]);
   case OpSaveVarInt:
      return operands[0] == OpIntToNone ? U32(OpSaveVarIntDrop) : 0;
   case OpSaveVarFloat:
      return operands[0] == OpFloatToNone ? U32(OpSaveVarFloatDrop) : 0;
   case OpLoadImmFloat:
      return constantOperandOpcode(operands);
   case OpLoadImmIdent:
      if (isElementPairSelection(block, operands))
         return OpSelectElementFirstRun | (U32(OpSelectElementPair) << 8);
      if (!isElementSelection(block, operands))
         return 0;
      return OpSelectElementFirstRun | (elementOpcode(operands) << 8);
   case OpFloatToStr:
      if (operands[0] == OpReturn)
         return OpReturnFloat;
      [[fallthrough]];
   case OpIntToStr:
      if (operands[0] == OpPush)
         return op == OpIntToStr ? U32(OpPushInt) : U32(OpPushFloat);
      return numberFieldStoreOpcode(code);
   case OpLoadVarStr:
      return loadTextOpcode(operands[0]);
   case OpAdvanceStr:
      return isFieldStore(code)            ? U32(OpStrToField)
             : isNewObjectFieldStore(code) ? U32(OpStrToNewObjectField)
                                           : 0;
   case OpPushFrame:
      return callWithValuesWord(operands, block.code + block.codeSize);
   case OpCallFunc:
   case OpCallFuncResolve:
   {
      // Marked with the use of its result, when it has one other than as text.
      U32 after = U32(operands - block.code) + operandCount(op);
      ResultUse use = after < block.codeSize ? resultUseBefore(block.code[after]) : ResultAsText;
      return use == ResultAsText ? 0 : callWord(op, use);
   }
   default:
      return 0;
   }
}

constexpr U32 kOriginalOpcodes[] = {
#define FUSED_OPCODE_ORIGINAL(fused, family, first, ...) Compiler::first,
   FUSED_OPCODES(FUSED_OPCODE_ORIGINAL)
#undef FUSED_OPCODE_ORIGINAL
};
static_assert(sizeof(kOriginalOpcodes) / sizeof(kOriginalOpcodes[0]) == OpFusedEnd - OpFusedBegin - 1,
              "one original per fused opcode");

// Where the code's constants lie: the tables of the function bodies or of the rest, and the
// places of the tagged strings among them, whose texts a run rewrites in place.
class ConstantPlaces
{
public:
   explicit ConstantPlaces(CodeBlock& block) : mBlock(block)
   {
      forEachInstruction(block.code, block.codeSize, [&](U32 ip, U32 op) {
         noteFunction(ip, op);
         if (op == OpTagToStr)
            mTagged.push_back(place(block.code[ip + 1]));
      });
      std::sort(mTagged.begin(), mTagged.end());
      mFunctionEnd = 0;
      mInFunction = false;
   }
   // Follows the walk over the instructions: the body of a function declared at ip runs with the
   // function's tables.
   void noteFunction(U32 ip, U32 op)
   {
      if (op == OpFuncDecl)
         mFunctionEnd = mBlock.code[ip + 1 + FuncDeclEndIpWord];
      mInFunction = ip < mFunctionEnd;
   }
   // The text of an untagged string constant at offset in the strings of the instruction the walk
   // stands at, or null.
   const char* untaggedText(U32 offset) const
   {
      if (std::binary_search(mTagged.begin(), mTagged.end(), place(offset)))
         return nullptr;
      const char* strings = mInFunction ? mBlock.functionStrings : mBlock.globalStrings;
      U32 size = mInFunction ? mBlock.functionStringsSize : mBlock.globalStringsSize;
      return strings && offset < size ? strings + offset : nullptr;
   }

private:
   U64 place(U32 offset) const { return (U64(mInFunction) << 32) | offset; }

   CodeBlock& mBlock;
   Vector<U64> mTagged;
   U32 mFunctionEnd = 0;
   bool mInFunction = false;
};

// Whether a constant may go to a script function as its number, in number: a decimal with a
// point that its number writes again, in the general form (no exponent there, so that its
// integer reading is its whole part), and that number may go as one (see generalTextNumber: a
// constant loaded while a trace runs goes as its text).
bool constantGoesAsNumber(const char* text, F64& number)
{
   F64 value;
   F64 read;
   if (!Number::readPointDecimal(text, value) || !generalTextNumber(value, read) || read != value)
      return false;
   char written[Number::TextSize];
   Number::formatFloat(written, value);
   if (std::strcmp(written, text) != 0)
      return false;
   number = value;
   return true;
}

// The opcode word of an argument that is a constant text but no integer's of 24 bits: with the
// constant's number when it is one that goes to a script function as its number, and not below
// zero (the word has no room for a sign). Such a text is its number's general form: at most six
// digits, and at most nine after the point.
U32 constantArgumentWord(const char* text)
{
   F64 number;
   if (!text || !constantGoesAsNumber(text, number) || number < 0)
      return OpPushConstantText;
   U32 digits = 0;
   U32 decimals = 0;
   bool point = false;
   for (const char* c = text; *c; c++)
      if (*c == '.')
         point = true;
      else
      {
         digits = digits * 10 + U32(*c - '0');
         decimals += point;
      }
   return decimalConstantWord(digits, decimals);
}

// The opcode word of a string constant (OpLoadImmStr at code) whose text is an integer's of 24
// bits: OpPushIntegerConstant as an argument (OpPush after it), else OpLoadIntegerConstant. Any
// other argument is an OpPushConstantText (see constantArgumentWord); 0 for any other constant.
U32 constantOpcode(const U32* code, const ConstantPlaces& strings)
{
   const bool argument = code[2] == OpPush;
   const char* text = strings.untaggedText(code[1]);
   S32 value;
   if (!text || !Con::readIntegerText(text, value) || value < -WordIntegerLimit || value >= WordIntegerLimit)
      return argument ? constantArgumentWord(text) : 0;
   return integerConstantWord(argument ? U32(OpPushIntegerConstant) : U32(OpLoadIntegerConstant), value);
}

} // namespace

bool isNumberInstruction(U32 op)
{
   // The comparisons lie together, from OpCmpEq to OpCmpNotEq.
   return op == OpLoadImmInt || op == OpLoadImmFloat || op == OpSetCurVar || op == OpLoadVarInt ||
          op == OpLoadVarFloat || isNumberOperation(op) || (op >= OpCmpEq && op <= OpCmpNotEq);
}

bool isNumberOperation(U32 op)
{
   switch (op)
   {
   case OpAdd:
   case OpSub:
   case OpMul:
   case OpDiv:
   case OpNeg:
   case OpMod:
   case OpXor:
   case OpBitAnd:
   case OpBitOr:
   case OpShiftLeft:
   case OpShiftRight:
   case OpComplement:
   case OpNot:
   case OpNotFloat:
   case OpFloatToInt:
   case OpIntToFloat:
      return true;
   default:
      return false;
   }
}

const char* fusedOpcodeName(U32 op)
{
   static const char* const names[] = {
#define FUSED_OPCODE_NAME(fused, family, ...) #fused,
      FUSED_OPCODES(FUSED_OPCODE_NAME)
#undef FUSED_OPCODE_NAME
   };
   return op > OpFusedBegin && op < OpFusedEnd ? names[op - OpFusedBegin - 1] : "";
}

FusedFamily fusedFamily(U32 op)
{
   static const FusedFamily families[] = {
#define FUSED_OPCODE_FAMILY(fused, family, ...) family,
      FUSED_OPCODES(FUSED_OPCODE_FAMILY)
#undef FUSED_OPCODE_FAMILY
   };
   return families[op - OpFusedBegin - 1];
}

const char* fusedFamilyName(FusedFamily family)
{
   static const char* const names[] = {
#define FUSED_FAMILY_NAME(family) #family,
      FUSED_FAMILIES(FUSED_FAMILY_NAME)
#undef FUSED_FAMILY_NAME
   };
   return family < FusedFamilyCount ? names[family] : "";
}

U32 fusedForm(U32 word)
{
   U32 op = word & OpcodeByte;
   if (op == OpSelectElementFirstRun)
      return (word >> 8) & OpcodeByte;
   return op > OpFusedBegin && op < OpFusedEnd ? op : 0;
}

U32 originalOpcode(U32 word)
{
   U32 op = word & OpcodeByte;
   // A built element's selection was either of the two.
   if (op == OpSelectBuiltElement)
      return builtElementCreates(word) ? U32(OpSetCurVarArrayCreate) : U32(OpSetCurVarArray);
   if (op > OpFusedBegin && op < OpFusedEnd)
      return kOriginalOpcodes[op - OpFusedBegin - 1];
   // A call's word carries how its result is taken (see callWord), a number field store's
   // whether its text is read (see markUnreadTexts).
   return op == OpCallFunc || op == OpCallFuncResolve || op == OpSaveFieldInt || op == OpSaveFieldFloat ? op : word;
}

void fuseInstructions(CodeBlock& block)
{
   ConstantPlaces constants(block);
   forEachInstruction(block.code, block.codeSize, [&](U32 ip, U32 op) {
      constants.noteFunction(ip, op);
      U32 fused = op == OpLoadImmStr ? constantOpcode(block.code + ip, constants)
                                     : fusedOpcode(block, block.code + ip);
      // The end of a selection of an element by a number, a row and an index or a name built
      // from this base is written now, further on (with the row's part of a row and an index);
      // their own visits fuse nothing else over them (no other form begins with OpFloatToStr or
      // OpIntToStr, or OpSetCurVar and OpLoadVarStr, followed by OpRewindStr or
      // OpAdvanceStrUnderscore, or with OpSetCurVarArray).
      if (op == OpLoadImmIdent && !fused)
      {
         const ComputedPair pair = computedPair(block, ip);
         const ElementNameEnd name = pair.index.end ? ElementNameEnd() : elementNameEnd(block, ip);
         U32* code = block.code;
         if (pair.index.end)
            fuseComputedPair(code, ip, pair);
         else if (name.numberText)
            code[name.numberText] = computedElementWord(
               code[name.numberText] == OpFloatToStr ? U32(OpSelectComputedElement) : U32(OpSelectComputedElementInt),
               name.numberText - ip);
         else if (name.selection)
            code[name.selection] =
               builtElementWord(name.selection - ip, code[name.selection] == OpSetCurVarArrayCreate);
      }
      if (fused)
         block.code[ip] = fused;
   });
   markFieldAccessChains(block);
   markUnreadTexts(block);
}

void restoreOriginalOpcodes(U32* code, U32 size)
{
   forEachInstruction(code, size, [&](U32 ip, U32 original) { code[ip] = original; });
}
} // namespace Interpreter
