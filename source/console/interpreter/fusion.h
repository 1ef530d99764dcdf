// Fused instructions: opcodes of the interpreter's own that stand for a common sequence of
// instructions, so that a run does the sequence's work in one dispatch. When a block has been
// verified, fuseInstructions writes them over the first opcode of each sequence it finds (an
// element selection's final form at its first run, see OpSelectElementFirstRun); the
// sequence's other words stay as they were (a jump into the sequence still finds its
// instructions), and the block's line-break pairs keep the original opcodes, so that a
// breakpoint runs, and leaves behind, the original instruction. Writing a block out puts every
// original opcode back (restoreOriginalOpcodes). The fused opcodes lie above OpInvalid: no compiled
// code holds them.
#pragma once

#include "console/compiler/opcodes.h"
#include "platform/types.h"

class CodeBlock;

namespace Interpreter
{
// Every fused opcode with the opcode it is written over and the family of forms it belongs to
// (the forms one mechanism makes: a comparison for each operator, say), in the order of their
// values: X(fused, original, family). The sequences they stand for:
// - OpSetCurVarLoadFloat, OpSetCurVarCreateLoadFloat, OpSetCurVarLoadInt: the selection and
//   OpLoadVarFloat or OpLoadVarInt.
// - OpSetCurVarObject: OpSetCurVar, OpLoadVarStr, OpSetCurObject.
// - OpLoadVarField{Float,Int,Str}: a field read, OpSetCurVar, OpLoadVarStr, OpSetCurObject,
//   OpSetCurField, then OpLoadFieldFloat, OpLoadFieldInt or OpLoadFieldStr.
// - OpStrToField, OpIntToField, OpFloatToField: a field store, OpAdvanceStr, OpSetCurVar,
//   OpLoadVarStr, OpSetCurObject, OpSetCurField, OpTerminateRewindStr and OpSaveFieldStr; in
//   the number forms OpIntToStr or OpFloatToStr before them.
// - OpSaveVarFloatDrop, OpSaveVarIntDrop: the store and the value's OpFloatToNone or
//   OpIntToNone.
// - OpAssign{Int,Float,Str}[Drop]: OpSetCurVarCreate, then OpSaveVarInt, OpSaveVarFloat or
//   OpSaveVarStr, and in the Drop forms the value's OpIntToNone, OpFloatToNone or OpStrToNone.
// - OpAddToVarDrop, OpSubFromVarDrop: a statement that adds a value to a variable or takes it
//   from it, OpSetCurVarCreate, OpLoadVarFloat, OpAdd or OpSub, OpSaveVarFloat, OpFloatToNone
//   ('%i++', '%j += %i').
// - OpCmp*JumpIf{True,False}: a comparison and the conditional jump on its result, for each
//   comparison in the order of OpCmpEq to OpCmpNotEq the JumpIfTrue form, then the JumpIfFalse.
// - OpSetCurVarOp{Add,Sub,Mul,Div}: OpSetCurVar, OpLoadVarFloat, then the operation.
// - OpSelectElement: an array element selected by a variable, OpLoadImmIdent, OpAdvanceStr,
//   OpSetCurVar, OpLoadVarStr, OpRewindStr, OpSetCurVarArray(Create).
// - OpSelectElementFirstRun: such a selection before it first runs, its word carrying above its
//   low byte the form it then takes (OpSelectElement to OpAssignElementStrDrop, chosen
//   with the instructions that use the element). Its first run builds the element's name as the
//   current string, as the instructions would, and the fused forms leave the current string as
//   it was, so that the statement's text a function returns when it ends after the store (the
//   name its first run built) is the same as scripts have always seen.
// - OpReturnFloat: OpFloatToStr, OpReturn; OpReturnVariable: OpSetCurVar, OpLoadVarStr,
//   OpReturn.
// - OpVarOp*Constant, OpCmp*ConstantJumpIf*: a variable's float with a constant as the right
//   operand, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat, then an operation ('%n - 1') or a
//   comparison and the conditional jump on it ('if (%n < 2)'), in the orders above.
// - OpVarOp*ConstantArgument: the operation forms pushing their result as a call's argument,
//   OpFloatToStr and OpPush after them ('f(%n - 1)').
// - OpCmp*VariablesJumpIf*: two variables' floats compared and the conditional jump on it,
//   OpSetCurVar and OpLoadVarFloat of the right operand, the same of the left, the comparison
//   and the jump ('%j <= %n'), in the orders above.
// - OpAddConstantToVarDrop, OpSubConstantFromVarDrop: a constant added to a variable or taken
//   from it, OpLoadImmFloat, then the sequence of OpAddToVarDrop or OpSubFromVarDrop ('%i++').
// - OpAddVariableToVarDrop, OpSubVariableFromVarDrop: the same with another variable's float,
//   OpSetCurVar and OpLoadVarFloat, in place of the constant ('%j += %i').
// - OpPushIntegerConstant: a constant argument whose text is an integer's, OpLoadImmStr and
//   OpPush ('f(2)'); the opcode word carries the integer above its low byte (see
//   integerConstantWord), so only integers of 24 bits fuse. OpPushConstantText: any other
//   constant argument, OpLoadImmStr and OpPush, passed as the integer its text is, if it is one.
// - OpPushFloat, OpPushInt: a number passed as an argument, OpFloatToStr or OpIntToStr and
//   OpPush (see pushFloatArgument); OpPushVariable: a variable's text passed as one, OpLoadVarStr
//   and OpPush, as the integer its text is when it is one.
// - OpLoadVariableObject: the object a selected variable names, OpLoadVarStr and OpSetCurObject,
//   found by the id the variable holds without its text; OpReturnSelectedVariable: OpLoadVarStr
//   and OpReturn, the variable going to a caller that takes a number as that number.
// - OpStoreElementIntDrop, OpStoreElementFloatDrop: the sequence of OpSelectElement, then
//   OpSaveVarInt and OpIntToNone or OpSaveVarFloat and OpFloatToNone ('%a[%i] = 1;').
// - OpLoadElementInt, OpLoadElementFloat: the sequence of OpSelectElement, then OpLoadVarInt or
//   OpLoadVarFloat ('!%a[%i]').
// - OpAssignElementStrDrop: the sequence of OpSelectElement, OpLoadVarStr, then OpSetCurVarCreate,
//   OpSaveVarStr and OpStrToNone of another variable ('%o = %a[%i];').
// - OpCallWithValues: a function or method call whose every argument is a constant, a
//   variable's text or a variable's float with a constant, OpPushFrame, then for each argument
//   OpLoadImmStr and OpPush, or OpSetCurVar, OpLoadVarStr and OpPush, or the sequence of an
//   OpVarOp*ConstantArgument, then OpCallFunc or OpCallFuncResolve; the opcode word carries the
//   number of arguments (1 to MostValueArguments) and where the call lies (see valueCallWord).
#define FUSED_OPCODES(X)                                                              \
   X(OpSetCurVarLoadFloat, OpSetCurVar, FamilySelectAndLoad)                          \
   X(OpSetCurVarCreateLoadFloat, OpSetCurVarCreate, FamilySelectAndLoad)              \
   X(OpSetCurVarLoadInt, OpSetCurVar, FamilySelectAndLoad)                            \
   X(OpSetCurVarObject, OpSetCurVar, FamilyObjectSelection)                           \
   X(OpLoadVarFieldFloat, OpSetCurVar, FamilyFieldRead)                               \
   X(OpLoadVarFieldInt, OpSetCurVar, FamilyFieldRead)                                 \
   X(OpLoadVarFieldStr, OpSetCurVar, FamilyFieldRead)                                 \
   X(OpStrToField, OpAdvanceStr, FamilyFieldStore)                                    \
   X(OpIntToField, OpIntToStr, FamilyFieldStore)                                      \
   X(OpFloatToField, OpFloatToStr, FamilyFieldStore)                                  \
   X(OpSaveVarFloatDrop, OpSaveVarFloat, FamilyStoreAndDrop)                          \
   X(OpSaveVarIntDrop, OpSaveVarInt, FamilyStoreAndDrop)                              \
   X(OpAssignInt, OpSetCurVarCreate, FamilyAssignment)                                \
   X(OpAssignIntDrop, OpSetCurVarCreate, FamilyAssignment)                            \
   X(OpAssignFloat, OpSetCurVarCreate, FamilyAssignment)                              \
   X(OpAssignFloatDrop, OpSetCurVarCreate, FamilyAssignment)                          \
   X(OpAssignStr, OpSetCurVarCreate, FamilyAssignment)                                \
   X(OpAssignStrDrop, OpSetCurVarCreate, FamilyAssignment)                            \
   X(OpAddToVarDrop, OpSetCurVarCreate, FamilyUpdate)                                 \
   X(OpSubFromVarDrop, OpSetCurVarCreate, FamilyUpdate)                               \
   X(OpCmpEqJumpIfTrue, OpCmpEq, FamilyCompareAndJump)                                \
   X(OpCmpEqJumpIfFalse, OpCmpEq, FamilyCompareAndJump)                               \
   X(OpCmpGreaterJumpIfTrue, OpCmpGreater, FamilyCompareAndJump)                      \
   X(OpCmpGreaterJumpIfFalse, OpCmpGreater, FamilyCompareAndJump)                     \
   X(OpCmpGreaterEqJumpIfTrue, OpCmpGreaterEq, FamilyCompareAndJump)                  \
   X(OpCmpGreaterEqJumpIfFalse, OpCmpGreaterEq, FamilyCompareAndJump)                 \
   X(OpCmpLessJumpIfTrue, OpCmpLess, FamilyCompareAndJump)                            \
   X(OpCmpLessJumpIfFalse, OpCmpLess, FamilyCompareAndJump)                           \
   X(OpCmpLessEqJumpIfTrue, OpCmpLessEq, FamilyCompareAndJump)                        \
   X(OpCmpLessEqJumpIfFalse, OpCmpLessEq, FamilyCompareAndJump)                       \
   X(OpCmpNotEqJumpIfTrue, OpCmpNotEq, FamilyCompareAndJump)                          \
   X(OpCmpNotEqJumpIfFalse, OpCmpNotEq, FamilyCompareAndJump)                         \
   X(OpSetCurVarOpAdd, OpSetCurVar, FamilySelectAndApply)                             \
   X(OpSetCurVarOpSub, OpSetCurVar, FamilySelectAndApply)                             \
   X(OpSetCurVarOpMul, OpSetCurVar, FamilySelectAndApply)                             \
   X(OpSetCurVarOpDiv, OpSetCurVar, FamilySelectAndApply)                             \
   X(OpSelectElement, OpLoadImmIdent, FamilyElement)                                  \
   X(OpReturnFloat, OpFloatToStr, FamilyReturn)                                       \
   X(OpReturnVariable, OpSetCurVar, FamilyReturn)                                     \
   X(OpVarOpAddConstant, OpLoadImmFloat, FamilyConstantOperation)                     \
   X(OpVarOpSubConstant, OpLoadImmFloat, FamilyConstantOperation)                     \
   X(OpVarOpMulConstant, OpLoadImmFloat, FamilyConstantOperation)                     \
   X(OpVarOpDivConstant, OpLoadImmFloat, FamilyConstantOperation)                     \
   X(OpCmpEqConstantJumpIfTrue, OpLoadImmFloat, FamilyCompareConstantAndJump)         \
   X(OpCmpEqConstantJumpIfFalse, OpLoadImmFloat, FamilyCompareConstantAndJump)        \
   X(OpCmpGreaterConstantJumpIfTrue, OpLoadImmFloat, FamilyCompareConstantAndJump)    \
   X(OpCmpGreaterConstantJumpIfFalse, OpLoadImmFloat, FamilyCompareConstantAndJump)   \
   X(OpCmpGreaterEqConstantJumpIfTrue, OpLoadImmFloat, FamilyCompareConstantAndJump)  \
   X(OpCmpGreaterEqConstantJumpIfFalse, OpLoadImmFloat, FamilyCompareConstantAndJump) \
   X(OpCmpLessConstantJumpIfTrue, OpLoadImmFloat, FamilyCompareConstantAndJump)       \
   X(OpCmpLessConstantJumpIfFalse, OpLoadImmFloat, FamilyCompareConstantAndJump)      \
   X(OpCmpLessEqConstantJumpIfTrue, OpLoadImmFloat, FamilyCompareConstantAndJump)     \
   X(OpCmpLessEqConstantJumpIfFalse, OpLoadImmFloat, FamilyCompareConstantAndJump)    \
   X(OpCmpNotEqConstantJumpIfTrue, OpLoadImmFloat, FamilyCompareConstantAndJump)      \
   X(OpCmpNotEqConstantJumpIfFalse, OpLoadImmFloat, FamilyCompareConstantAndJump)     \
   X(OpVarOpAddConstantArgument, OpLoadImmFloat, FamilyConstantOperationArgument)     \
   X(OpVarOpSubConstantArgument, OpLoadImmFloat, FamilyConstantOperationArgument)     \
   X(OpVarOpMulConstantArgument, OpLoadImmFloat, FamilyConstantOperationArgument)     \
   X(OpVarOpDivConstantArgument, OpLoadImmFloat, FamilyConstantOperationArgument)     \
   X(OpCmpEqVariablesJumpIfTrue, OpSetCurVar, FamilyCompareVariablesAndJump)          \
   X(OpCmpEqVariablesJumpIfFalse, OpSetCurVar, FamilyCompareVariablesAndJump)         \
   X(OpCmpGreaterVariablesJumpIfTrue, OpSetCurVar, FamilyCompareVariablesAndJump)     \
   X(OpCmpGreaterVariablesJumpIfFalse, OpSetCurVar, FamilyCompareVariablesAndJump)    \
   X(OpCmpGreaterEqVariablesJumpIfTrue, OpSetCurVar, FamilyCompareVariablesAndJump)   \
   X(OpCmpGreaterEqVariablesJumpIfFalse, OpSetCurVar, FamilyCompareVariablesAndJump)  \
   X(OpCmpLessVariablesJumpIfTrue, OpSetCurVar, FamilyCompareVariablesAndJump)        \
   X(OpCmpLessVariablesJumpIfFalse, OpSetCurVar, FamilyCompareVariablesAndJump)       \
   X(OpCmpLessEqVariablesJumpIfTrue, OpSetCurVar, FamilyCompareVariablesAndJump)      \
   X(OpCmpLessEqVariablesJumpIfFalse, OpSetCurVar, FamilyCompareVariablesAndJump)     \
   X(OpCmpNotEqVariablesJumpIfTrue, OpSetCurVar, FamilyCompareVariablesAndJump)       \
   X(OpCmpNotEqVariablesJumpIfFalse, OpSetCurVar, FamilyCompareVariablesAndJump)      \
   X(OpAddConstantToVarDrop, OpLoadImmFloat, FamilyUpdateByConstant)                  \
   X(OpSubConstantFromVarDrop, OpLoadImmFloat, FamilyUpdateByConstant)                \
   X(OpAddVariableToVarDrop, OpSetCurVar, FamilyUpdateByVariable)                     \
   X(OpSubVariableFromVarDrop, OpSetCurVar, FamilyUpdateByVariable)                   \
   X(OpPushIntegerConstant, OpLoadImmStr, FamilyArgument)                             \
   X(OpStoreElementIntDrop, OpLoadImmIdent, FamilyElement)                            \
   X(OpStoreElementFloatDrop, OpLoadImmIdent, FamilyElement)                          \
   X(OpLoadElementInt, OpLoadImmIdent, FamilyElement)                                 \
   X(OpLoadElementFloat, OpLoadImmIdent, FamilyElement)                               \
   X(OpAssignElementStrDrop, OpLoadImmIdent, FamilyElement)                           \
   X(OpSelectElementFirstRun, OpLoadImmIdent, FamilyElement)                          \
   X(OpCallWithValues, OpPushFrame, FamilyCallWithValues)                             \
   X(OpPushConstantText, OpLoadImmStr, FamilyArgument)                                \
   X(OpPushFloat, OpFloatToStr, FamilyArgument)                                       \
   X(OpPushInt, OpIntToStr, FamilyArgument)                                           \
   X(OpPushVariable, OpLoadVarStr, FamilyArgument)                                    \
   X(OpLoadVariableObject, OpLoadVarStr, FamilyObjectSelection)                       \
   X(OpReturnSelectedVariable, OpLoadVarStr, FamilyReturn)

// The families of fused forms, in the order of their first form in the list. The corpus count
// (tests/console/interpreter/fusionCorpusTest.cpp) holds each family to occurring across
// programs.
#define FUSED_FAMILIES(X)             \
   X(FamilySelectAndLoad)             \
   X(FamilyObjectSelection)           \
   X(FamilyFieldRead)                 \
   X(FamilyFieldStore)                \
   X(FamilyStoreAndDrop)              \
   X(FamilyAssignment)                \
   X(FamilyUpdate)                    \
   X(FamilyCompareAndJump)            \
   X(FamilySelectAndApply)            \
   X(FamilyElement)                   \
   X(FamilyReturn)                    \
   X(FamilyConstantOperation)         \
   X(FamilyCompareConstantAndJump)    \
   X(FamilyConstantOperationArgument) \
   X(FamilyCompareVariablesAndJump)   \
   X(FamilyUpdateByConstant)          \
   X(FamilyUpdateByVariable)          \
   X(FamilyArgument)                  \
   X(FamilyCallWithValues)

enum FusedFamily : U8
{
#define FUSED_FAMILY_ENUM(family) family,
   FUSED_FAMILIES(FUSED_FAMILY_ENUM)
#undef FUSED_FAMILY_ENUM
   FusedFamilyCount,
};

enum FusedInstructions : U32
{
   OpFusedBegin = Compiler::OpInvalid,
#define FUSED_OPCODE_ENUM(fused, original, family) fused,
   FUSED_OPCODES(FUSED_OPCODE_ENUM)
#undef FUSED_OPCODE_ENUM
   OpFusedEnd,
};

// A fused opcode word may carry an operand of its own above its low byte, the opcode, which is
// all the dispatch reads: an integer in the word's upper 24 bits (OpPushIntegerConstant's), the
// opcode OpSelectElementFirstRun becomes, or the
// flag of a field access that follows another through the same variable (FollowsSameVariable,
// see fieldAccessChains.h).
constexpr U32 OpcodeByte = 0xff;
constexpr S32 WordIntegerLimit = 1 << 23;
inline U32 integerConstantWord(S32 value)
{
   return (U32(value) << 8) | OpPushIntegerConstant;
}
inline S32 wordInteger(U32 word)
{
   return S32(word) >> 8;
}

// The most arguments an OpCallWithValues passes. Its opcode word carries their count in bits 8
// to 15 and in the bits above the words from its first operand to the call's opcode.
constexpr U32 MostValueArguments = 8;
inline U32 valueCallWord(U32 count, U32 callOffset)
{
   return OpCallWithValues | (count << 8) | (callOffset << 16);
}
inline U32 valueCallArgumentCount(U32 word)
{
   return (word >> 8) & 0xff;
}
inline U32 valueCallOffset(U32 word)
{
   return word >> 16;
}

// Whether an opcode is one word of work on the number stacks alone: arithmetic, logic and the
// conversions between whole numbers and floats, running no other code.
bool isNumberOperation(U32 op);

// The compiled opcode of a code word: its own, or the one its fused opcode was written over.
U32 originalOpcode(U32 word);

// The name of a fused opcode (above OpFusedBegin, below OpFusedEnd), and its family.
const char* fusedOpcodeName(U32 op);
FusedFamily fusedFamily(U32 op);
const char* fusedFamilyName(FusedFamily family);

// The fused form of the instruction whose code word is word, as a run of the code meets it (an
// element selection before its first run counts as the form it then takes), or 0 for a compiled
// opcode.
U32 fusedForm(U32 word);

// Calls visit(ip, original opcode) for each instruction of code in order, until one holds no
// compiled opcode.
template <typename Visit>
void forEachInstruction(U32* code, U32 size, Visit visit)
{
   for (U32 ip = 0; ip < size;)
   {
      U32 op = originalOpcode(code[ip]);
      if (op >= Compiler::OpBreak)
         return;
      U32 length = 1 + Compiler::getOpcodeInfo(op).operandCount;
      if (op == Compiler::OpFuncDecl && ip + 1 + Compiler::FuncDeclArgcWord < size)
         length += code[ip + 1 + Compiler::FuncDeclArgcWord];
      visit(ip, op);
      ip += length;
   }
}

// Writes the fused opcodes over the sequences of a block's verified code. The block's
// line-break pairs must already hold the original opcodes, and no breakpoint may be set yet.
void fuseInstructions(CodeBlock& block);

// Puts the compiled opcodes back over the fused ones of code (size words), which must hold
// no breakpoint.
void restoreOriginalOpcodes(U32* code, U32 size);
} // namespace Interpreter
