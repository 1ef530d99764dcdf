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
#include "platform/numberConversion.h"
#include "platform/types.h"

class CodeBlock;

namespace Interpreter
{
// The fused forms are written in the compiler's opcodes.
using namespace Compiler;

// The twelve forms of a family that fuses a comparison and the conditional jump on its result:
// for each comparison in the order of OpCmpEq to OpCmpNotEq the JumpIfTrue form, then the
// JumpIfFalse, each named OpCmp<comparison><form>JumpIf<True|False> and standing for the
// family's leading instructions (any), the comparison and the jump.
#define FUSED_COMPARISON_AND_JUMP(X, comparison, form, family, ...)                                                   \
   X(OpCmp##comparison##form##JumpIfTrue, family, __VA_ARGS__ __VA_OPT__(, ) OpCmp##comparison, OpJumpIfTrue)         \
   X(OpCmp##comparison##form##JumpIfFalse, family, __VA_ARGS__ __VA_OPT__(, ) OpCmp##comparison, OpJumpIfFalse)
#define FUSED_COMPARISONS_AND_JUMPS(X, form, family, ...)                                                             \
   FUSED_COMPARISON_AND_JUMP(X, Eq, form, family, __VA_ARGS__)                                                        \
   FUSED_COMPARISON_AND_JUMP(X, Greater, form, family, __VA_ARGS__)                                                   \
   FUSED_COMPARISON_AND_JUMP(X, GreaterEq, form, family, __VA_ARGS__)                                                 \
   FUSED_COMPARISON_AND_JUMP(X, Less, form, family, __VA_ARGS__)                                                      \
   FUSED_COMPARISON_AND_JUMP(X, LessEq, form, family, __VA_ARGS__)                                                    \
   FUSED_COMPARISON_AND_JUMP(X, NotEq, form, family, __VA_ARGS__)

// Every fused opcode with the family of forms it belongs to (the forms one mechanism makes: a
// comparison for each operator, say) and the compiled instructions it stands for, in the order of
// their values: X(fused, family, first, second...). The fused opcode is written over the first;
// its handler finds each operand and the instruction after the sequence from this list (see
// fusedOperand), never by counting words itself. The sequences they stand for:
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
// - OpSelectElementPair: an array element selected by two variables ('$a[%row, %i]', named
//   "$a3_5"), OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpAdvanceStrUnderscore,
//   OpSetCurVar, OpLoadVarStr, OpRewindStr, OpRewindStr, OpSetCurVarArray(Create); the
//   instructions that use the element run after it.
// - OpSelectComputedElement, OpSelectComputedElementInt: the end of a selection of an array
//   element by a number worked out on the number stacks alone ('%a[%i + 1]', '$a[%y * 8 + %x]'),
//   OpFloatToStr or OpIntToStr, OpRewindStr, OpSetCurVarArray(Create), after the base's
//   OpLoadImmIdent and OpAdvanceStr and the number's instructions, which run as they are. The
//   opcode word carries above its low byte the words back to the base's identifier word (see
//   computedElementWord). The name is built as the instructions build it; the element is found
//   by the number.
// - OpSelectBuiltElement: the selection that ends the building of an array element's name by
//   any other index the instructions before it work out without a call or a jump
//   ('$a[%x - 1, %y]', '$a["u", %i + 1]'), OpSetCurVarArray(Create), after the base's
//   OpLoadImmIdent and OpAdvanceStr, the index's instructions and OpRewindStr, which all run as
//   they are. The opcode word carries above its low byte whether it creates the element and the
//   words back to the base's identifier word (see builtElementWord); the element is found from
//   the built name's parts after the base.
// - OpElementRow{Number,NumberInt,Variable}, OpSelect{ComputedPair,ComputedPairInt,
//   PairByVariable}: a selection of an array element by a row and an index, each a number worked
//   out on the number stacks alone or a variable's text, at least one of them a number
//   ('$a[%x - 1, %y]'; two variables are OpSelectElementPair's). The row's OpFloatToStr or
//   OpIntToStr, or its OpSetCurVar and OpLoadVarStr, and OpAdvanceStrUnderscore leave the row on
//   the float stack while the index's instructions run as they are: a whole number as itself (an
//   integer or a variable's integer as its float, whose text is the same), any other row joined
//   as its text with the '_', as the instructions join it, and NaN on the stack. Then the
//   index's conversion, or its OpSetCurVar and OpLoadVarStr, OpRewindStr, OpRewindStr and
//   OpSetCurVarArray(Create), whose opcode word carries above its low byte the words back to the
//   base's identifier word (see computedElementWord). The name is written as the instructions
//   would write it; an element of two whole numbers is found by them.
// - OpSelectElementFirstRun: such a selection before it first runs, its word carrying above its
//   low byte the form it then takes (OpSelectElement to OpSelectElementPair, chosen with the
//   instructions that use the element). Its first run builds the element's name as the current
//   string, as the instructions would; the fused forms leave the current string as it was,
//   where nothing reads the name. Where the function's end may return it (see NameReturned) the
//   selection stays OpSelectElementFirstRun, which writes the name at each run whose caller
//   takes the result and then runs the form.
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
//   constant argument, OpLoadImmStr and OpPush, passed as the integer its text is, if it is one;
//   the opcode word of a decimal that goes to a script function as its number carries it (see
//   decimalConstantWord).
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
//   number of arguments (up to MostValueArguments, at least the receiver of a method call) and
//   where the call lies (see valueCallWord).
// - OpCompareVariableText: a variable's text compared with a constant's ('%state $= "idle"',
//   a case of switch$), OpSetCurVar, OpLoadVarStr, OpAdvanceStrNul, OpLoadImmStr, OpCompareStr.
// - OpLoadIntegerConstant: a constant whose text is an integer's of 24 bits, OpLoadImmStr not
//   followed by OpPush ('%o.next = 0;'): the current string is the integer, its text written
//   when something reads it; the opcode word carries the integer (see integerConstantWord).
// - OpStrToNewObjectField: a field store in the block of an object being made
//   ('new ScriptObject() { next = 0; }'), OpAdvanceStr, OpSetCurObjectNew, OpSetCurField,
//   OpTerminateRewindStr, OpSaveFieldStr: the selections are made and the store runs as it is,
//   with the current string never set aside, so that an integer not written yet stays one.
#define FUSED_OPCODES(X)                                                                                              \
   X(OpSetCurVarLoadFloat, FamilySelectAndLoad, OpSetCurVar, OpLoadVarFloat)                                          \
   X(OpSetCurVarCreateLoadFloat, FamilySelectAndLoad, OpSetCurVarCreate, OpLoadVarFloat)                              \
   X(OpSetCurVarLoadInt, FamilySelectAndLoad, OpSetCurVar, OpLoadVarInt)                                              \
   X(OpSetCurVarObject, FamilyObjectSelection, OpSetCurVar, OpLoadVarStr, OpSetCurObject)                             \
   X(OpLoadVarFieldFloat, FamilyFieldRead, OpSetCurVar, OpLoadVarStr, OpSetCurObject, OpSetCurField,                  \
     OpLoadFieldFloat)                                                                                                \
   X(OpLoadVarFieldInt, FamilyFieldRead, OpSetCurVar, OpLoadVarStr, OpSetCurObject, OpSetCurField, OpLoadFieldInt)    \
   X(OpLoadVarFieldStr, FamilyFieldRead, OpSetCurVar, OpLoadVarStr, OpSetCurObject, OpSetCurField, OpLoadFieldStr)    \
   X(OpStrToField, FamilyFieldStore, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpSetCurObject, OpSetCurField,          \
     OpTerminateRewindStr, OpSaveFieldStr)                                                                            \
   X(OpIntToField, FamilyFieldStore, OpIntToStr, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpSetCurObject,             \
     OpSetCurField, OpTerminateRewindStr, OpSaveFieldStr)                                                             \
   X(OpFloatToField, FamilyFieldStore, OpFloatToStr, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpSetCurObject,         \
     OpSetCurField, OpTerminateRewindStr, OpSaveFieldStr)                                                             \
   X(OpSaveVarFloatDrop, FamilyStoreAndDrop, OpSaveVarFloat, OpFloatToNone)                                           \
   X(OpSaveVarIntDrop, FamilyStoreAndDrop, OpSaveVarInt, OpIntToNone)                                                 \
   X(OpAssignInt, FamilyAssignment, OpSetCurVarCreate, OpSaveVarInt)                                                  \
   X(OpAssignIntDrop, FamilyAssignment, OpSetCurVarCreate, OpSaveVarInt, OpIntToNone)                                 \
   X(OpAssignFloat, FamilyAssignment, OpSetCurVarCreate, OpSaveVarFloat)                                              \
   X(OpAssignFloatDrop, FamilyAssignment, OpSetCurVarCreate, OpSaveVarFloat, OpFloatToNone)                           \
   X(OpAssignStr, FamilyAssignment, OpSetCurVarCreate, OpSaveVarStr)                                                  \
   X(OpAssignStrDrop, FamilyAssignment, OpSetCurVarCreate, OpSaveVarStr, OpStrToNone)                                 \
   X(OpAddToVarDrop, FamilyUpdate, OpSetCurVarCreate, OpLoadVarFloat, OpAdd, OpSaveVarFloat, OpFloatToNone)           \
   X(OpSubFromVarDrop, FamilyUpdate, OpSetCurVarCreate, OpLoadVarFloat, OpSub, OpSaveVarFloat, OpFloatToNone)         \
   FUSED_COMPARISONS_AND_JUMPS(X, , FamilyCompareAndJump)                                                             \
   X(OpSetCurVarOpAdd, FamilySelectAndApply, OpSetCurVar, OpLoadVarFloat, OpAdd)                                      \
   X(OpSetCurVarOpSub, FamilySelectAndApply, OpSetCurVar, OpLoadVarFloat, OpSub)                                      \
   X(OpSetCurVarOpMul, FamilySelectAndApply, OpSetCurVar, OpLoadVarFloat, OpMul)                                      \
   X(OpSetCurVarOpDiv, FamilySelectAndApply, OpSetCurVar, OpLoadVarFloat, OpDiv)                                      \
   X(OpSelectElement, FamilyElement, OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpRewindStr,            \
     OpSetCurVarArray)                                                                                                \
   X(OpReturnFloat, FamilyReturn, OpFloatToStr, OpReturn)                                                             \
   X(OpReturnVariable, FamilyReturn, OpSetCurVar, OpLoadVarStr, OpReturn)                                             \
   X(OpVarOpAddConstant, FamilyConstantOperation, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat, OpAdd)                 \
   X(OpVarOpSubConstant, FamilyConstantOperation, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat, OpSub)                 \
   X(OpVarOpMulConstant, FamilyConstantOperation, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat, OpMul)                 \
   X(OpVarOpDivConstant, FamilyConstantOperation, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat, OpDiv)                 \
   FUSED_COMPARISONS_AND_JUMPS(X, Constant, FamilyCompareConstantAndJump, OpLoadImmFloat, OpSetCurVar,                \
     OpLoadVarFloat)                                                                                                  \
   X(OpVarOpAddConstantArgument, FamilyConstantOperationArgument, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat,        \
     OpAdd, OpFloatToStr, OpPush)                                                                                     \
   X(OpVarOpSubConstantArgument, FamilyConstantOperationArgument, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat,        \
     OpSub, OpFloatToStr, OpPush)                                                                                     \
   X(OpVarOpMulConstantArgument, FamilyConstantOperationArgument, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat,        \
     OpMul, OpFloatToStr, OpPush)                                                                                     \
   X(OpVarOpDivConstantArgument, FamilyConstantOperationArgument, OpLoadImmFloat, OpSetCurVar, OpLoadVarFloat,        \
     OpDiv, OpFloatToStr, OpPush)                                                                                     \
   FUSED_COMPARISONS_AND_JUMPS(X, Variables, FamilyCompareVariablesAndJump, OpSetCurVar, OpLoadVarFloat,              \
     OpSetCurVar, OpLoadVarFloat)                                                                                     \
   X(OpAddConstantToVarDrop, FamilyUpdateByConstant, OpLoadImmFloat, OpSetCurVarCreate, OpLoadVarFloat, OpAdd,        \
     OpSaveVarFloat, OpFloatToNone)                                                                                   \
   X(OpSubConstantFromVarDrop, FamilyUpdateByConstant, OpLoadImmFloat, OpSetCurVarCreate, OpLoadVarFloat, OpSub,      \
     OpSaveVarFloat, OpFloatToNone)                                                                                   \
   X(OpAddVariableToVarDrop, FamilyUpdateByVariable, OpSetCurVar, OpLoadVarFloat, OpSetCurVarCreate, OpLoadVarFloat,  \
     OpAdd, OpSaveVarFloat, OpFloatToNone)                                                                            \
   X(OpSubVariableFromVarDrop, FamilyUpdateByVariable, OpSetCurVar, OpLoadVarFloat, OpSetCurVarCreate,                \
     OpLoadVarFloat, OpSub, OpSaveVarFloat, OpFloatToNone)                                                            \
   X(OpPushIntegerConstant, FamilyArgument, OpLoadImmStr, OpPush)                                                     \
   X(OpStoreElementIntDrop, FamilyElement, OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpRewindStr,      \
     OpSetCurVarArray, OpSaveVarInt, OpIntToNone)                                                                     \
   X(OpStoreElementFloatDrop, FamilyElement, OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpRewindStr,    \
     OpSetCurVarArray, OpSaveVarFloat, OpFloatToNone)                                                                 \
   X(OpLoadElementInt, FamilyElement, OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpRewindStr,           \
     OpSetCurVarArray, OpLoadVarInt)                                                                                  \
   X(OpLoadElementFloat, FamilyElement, OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpRewindStr,         \
     OpSetCurVarArray, OpLoadVarFloat)                                                                                \
   X(OpAssignElementStrDrop, FamilyElement, OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpRewindStr,     \
     OpSetCurVarArray, OpLoadVarStr, OpSetCurVarCreate, OpSaveVarStr, OpStrToNone)                                    \
   X(OpSelectElementPair, FamilyElement, OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr,                     \
     OpAdvanceStrUnderscore, OpSetCurVar, OpLoadVarStr, OpRewindStr, OpRewindStr, OpSetCurVarArray)                    \
   X(OpSelectComputedElement, FamilyElement, OpFloatToStr, OpRewindStr, OpSetCurVarArray)                            \
   X(OpSelectComputedElementInt, FamilyElement, OpIntToStr, OpRewindStr, OpSetCurVarArray)                          \
   X(OpSelectBuiltElement, FamilyElement, OpSetCurVarArray)                                                          \
   X(OpSelectElementFirstRun, FamilyElement, OpLoadImmIdent, OpAdvanceStr, OpSetCurVar, OpLoadVarStr, OpRewindStr,    \
     OpSetCurVarArray)                                                                                                \
   X(OpCallWithValues, FamilyCallWithValues, OpPushFrame)                                                             \
   X(OpPushConstantText, FamilyArgument, OpLoadImmStr, OpPush)                                                        \
   X(OpPushFloat, FamilyArgument, OpFloatToStr, OpPush)                                                               \
   X(OpPushInt, FamilyArgument, OpIntToStr, OpPush)                                                                   \
   X(OpPushVariable, FamilyArgument, OpLoadVarStr, OpPush)                                                            \
   X(OpLoadVariableObject, FamilyObjectSelection, OpLoadVarStr, OpSetCurObject)                                       \
   X(OpReturnSelectedVariable, FamilyReturn, OpLoadVarStr, OpReturn)                                                  \
   X(OpCompareVariableText, FamilyCompareText, OpSetCurVar, OpLoadVarStr, OpAdvanceStrNul, OpLoadImmStr,              \
     OpCompareStr)                                                                                                    \
   X(OpLoadIntegerConstant, FamilyIntegerConstant, OpLoadImmStr)                                                      \
   X(OpStrToNewObjectField, FamilyNewObjectFieldStore, OpAdvanceStr, OpSetCurObjectNew, OpSetCurField,                \
     OpTerminateRewindStr, OpSaveFieldStr)                                                                            \
   X(OpElementRowNumber, FamilyElement, OpFloatToStr, OpAdvanceStrUnderscore)                                          \
   X(OpElementRowNumberInt, FamilyElement, OpIntToStr, OpAdvanceStrUnderscore)                                        \
   X(OpElementRowVariable, FamilyElement, OpSetCurVar, OpLoadVarStr, OpAdvanceStrUnderscore)                          \
   X(OpSelectComputedPair, FamilyElement, OpFloatToStr, OpRewindStr, OpRewindStr, OpSetCurVarArray)                   \
   X(OpSelectComputedPairInt, FamilyElement, OpIntToStr, OpRewindStr, OpRewindStr, OpSetCurVarArray)                 \
   X(OpSelectPairByVariable, FamilyElement, OpSetCurVar, OpLoadVarStr, OpRewindStr, OpRewindStr, OpSetCurVarArray)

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
   X(FamilyCallWithValues)            \
   X(FamilyCompareText)               \
   X(FamilyIntegerConstant)           \
   X(FamilyNewObjectFieldStore)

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
#define FUSED_OPCODE_ENUM(fused, family, ...) fused,
   FUSED_OPCODES(FUSED_OPCODE_ENUM)
#undef FUSED_OPCODE_ENUM
   OpFusedEnd,
};

// The compiled instructions a fused form stands for, from FUSED_OPCODES.
constexpr U32 MostFusedInstructions = 10;
struct FusedLayout
{
   U32 count;
   U32 opcodes[MostFusedInstructions];
};
template <typename... Opcodes>
constexpr FusedLayout fusedSequence(Opcodes... opcodes)
{
   static_assert(sizeof...(opcodes) <= MostFusedInstructions, "a fused form stands for at most 10 instructions");
   return {U32(sizeof...(opcodes)), {U32(opcodes)...}};
}
inline constexpr FusedLayout kFusedLayouts[] = {
#define FUSED_OPCODE_LAYOUT(fused, family, ...) fusedSequence(__VA_ARGS__),
   FUSED_OPCODES(FUSED_OPCODE_LAYOUT)
#undef FUSED_OPCODE_LAYOUT
};
static_assert(sizeof(kFusedLayouts) / sizeof(kFusedLayouts[0]) == OpFusedEnd - OpFusedBegin - 1,
              "one layout per fused opcode");

constexpr const FusedLayout& fusedLayout(U32 fused)
{
   return kFusedLayouts[fused - OpFusedBegin - 1];
}

// Where a fused handler finds the words of its sequence, counted from the ip it starts at (the
// word after the fused opcode's): the operand of the sequence's instruction at index, or the
// instruction after the sequence at the sequence's count.
constexpr U32 fusedWordAt(U32 fused, U32 index, U32 operand = 0)
{
   U32 offset = 0;
   for (U32 i = 0; i < index; i++)
      offset += 1 + Compiler::operandCount(fusedLayout(fused).opcodes[i]);
   return offset + operand;
}

// The index of the nth instruction of opcode in a fused form's sequence; no index when there is
// none, which refuses to compile in a constant.
consteval U32 fusedIndexOf(U32 fused, U32 opcode, U32 nth = 0)
{
   const FusedLayout& layout = fusedLayout(fused);
   for (U32 i = 0; i < layout.count; i++)
      if (layout.opcodes[i] == opcode && nth-- == 0)
         return i;
   throw "the instruction is not in the fused form's sequence";
}

// The word of the first operand of the nth instruction of opcode in a fused form's sequence.
consteval U32 fusedOperand(U32 fused, U32 opcode, U32 nth = 0)
{
   return fusedWordAt(fused, fusedIndexOf(fused, opcode, nth));
}

// The word of the opcode of the nth instruction of opcode in a fused form's sequence.
consteval U32 fusedOpcodeWord(U32 fused, U32 opcode, U32 nth = 0)
{
   return fusedOperand(fused, opcode, nth) - 1;
}

// The ip the handler of the sequence's instruction at index would start at.
consteval U32 fusedInnerIp(U32 fused, U32 index)
{
   return fusedWordAt(fused, index);
}

// The words from a fused handler's ip to the instruction after the sequence, where it goes on.
consteval U32 fusedRest(U32 fused)
{
   return fusedWordAt(fused, fusedLayout(fused).count) - 1;
}

// The words from a fused handler's ip to the instruction after the sequence's first, where it
// goes on when it runs the first instruction alone.
consteval U32 fusedFirstRest(U32 fused)
{
   return fusedWordAt(fused, 1) - 1;
}

// The jump target word of a fused form whose sequence ends with a conditional jump.
consteval U32 fusedTarget(U32 fused)
{
   U32 last = fusedLayout(fused).opcodes[fusedLayout(fused).count - 1];
   if (last != Compiler::OpJumpIfTrue && last != Compiler::OpJumpIfFalse)
      throw "the fused form ends with no conditional jump";
   return fusedWordAt(fused, fusedLayout(fused).count - 1);
}

// A fused opcode word may carry an operand of its own above its low byte, the opcode, which is
// all the dispatch reads: an integer in the word's upper 24 bits (OpPushIntegerConstant's and
// OpLoadIntegerConstant's), a decimal's digits (OpPushConstantText's), the
// opcode OpSelectElementFirstRun becomes, where a computed or built element's base lies, or the
// flag of a field access that follows another through the same variable (FollowsSameVariable,
// see fieldAccessChains.h).
constexpr U32 OpcodeByte = 0xff;
constexpr S32 WordIntegerLimit = 1 << 23;
inline U32 integerConstantWord(U32 form, S32 value)
{
   return (U32(value) << 8) | form;
}
inline S32 wordInteger(U32 word)
{
   return S32(word) >> 8;
}

// The word of an OpPushConstantText whose constant goes to a script function as its number (a
// decimal with a point that its number writes again, see constantArgumentWord): the digits of
// the text, the point left out, in the upper 20 bits (the text has at most six, leading zeros
// aside), and how many of them follow the point in the 4 bits below. Any other constant's word
// carries 0 there.
inline U32 decimalConstantWord(U32 digits, U32 decimals)
{
   return OpPushConstantText | (decimals << 8) | (digits << 12);
}
// True with the number when an OpPushConstantText word carries its constant's.
inline bool wordDecimal(U32 word, F64& number)
{
   const U32 digits = word >> 12;
   if (!digits)
      return false;
   number = Number::pointDecimalValue(digits, (word >> 8) & 15);
   return true;
}

// The word of an OpSelectComputedElement(Int), OpSelectComputedPair(Int) or
// OpSelectPairByVariable whose base's identifier word lies distance words before the word after
// its opcode.
inline U32 computedElementWord(U32 form, U32 distance)
{
   return form | (distance << 8);
}
inline U32 computedElementDistance(U32 word)
{
   return word >> 8;
}

// The word of an OpSelectBuiltElement written over an OpSetCurVarArray (create false) or an
// OpSetCurVarArrayCreate, whose base's identifier word lies distance words before the word
// after its opcode.
inline U32 builtElementWord(U32 distance, bool create)
{
   return OpSelectBuiltElement | (U32(create) << 8) | (distance << 9);
}
inline U32 builtElementDistance(U32 word)
{
   return word >> 9;
}
inline bool builtElementCreates(U32 word)
{
   return (word >> 8) & 1;
}

// How the instruction after a call takes the call's result, which the call's opcode word
// (OpCallFunc or OpCallFuncResolve) carries above its opcode byte, written once at load: as the
// current string (any instruction but these), as an integer (OpStrToInt), as a float
// (OpStrToFloat), not at all (OpStrToNone), as the next argument (OpPush), or as the calling
// function's own result (OpReturn: a caller that takes that result as a number takes the
// call's as one, see NumberResult). A call word the load has not marked (one a breakpoint put
// back) says ResultAsText, which holds for every call: the instruction after it then converts
// the text itself.
enum ResultUse : U32
{
   ResultAsText,
   ResultAsInt,
   ResultAsFloat,
   ResultDropped,
   ResultAsArgument,
   ResultReturned,
};
inline U32 callWord(U32 opcode, ResultUse use)
{
   return opcode | (U32(use) << 8);
}
inline ResultUse callResultUse(U32 word)
{
   return ResultUse((word >> 8) & 7);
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
// Whether an instruction works on the number stacks alone: a number constant, a variable's
// selection or number, such an operation or a comparison.
bool isNumberInstruction(U32 op);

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
