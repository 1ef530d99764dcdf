// The operand layout of every opcode (see opcodes.h).
#include "console/compiler/opcodes.h"

#include "platform/platformAssert.h"

namespace
{
using namespace Compiler;

constexpr OpcodeInfo NoOperands(const char* name)
{
   return {name, 0, {}};
}

constexpr OpcodeInfo OneOperand(const char* name, OperandKind kind)
{
   return {name, 1, {kind}};
}

constexpr OpcodeInfo kOpcodes[] = {
   {"OpFuncDecl", 6, {OperandIdent, OperandIdent, OperandIdent, OperandFlag, OperandTarget, OperandCount}},
   {"OpCreateObject", 5, {OperandIdent, OperandFlag, OperandFlag, OperandFlag, OperandTarget}},
   OneOperand("OpAddObject", OperandFlag),
   OneOperand("OpEndObject", OperandFlag),
   OneOperand("OpJumpIfFloatFalse", OperandTarget),
   OneOperand("OpJumpIfFalse", OperandTarget),
   OneOperand("OpJumpIfFloatTrue", OperandTarget),
   OneOperand("OpJumpIfTrue", OperandTarget),
   OneOperand("OpJumpIfFalseKeep", OperandTarget),
   OneOperand("OpJumpIfTrueKeep", OperandTarget),
   OneOperand("OpJump", OperandTarget),
   NoOperands("OpReturn"),
   NoOperands("OpCmpEq"),
   NoOperands("OpCmpGreater"),
   NoOperands("OpCmpGreaterEq"),
   NoOperands("OpCmpLess"),
   NoOperands("OpCmpLessEq"),
   NoOperands("OpCmpNotEq"),
   NoOperands("OpXor"),
   NoOperands("OpMod"),
   NoOperands("OpBitAnd"),
   NoOperands("OpBitOr"),
   NoOperands("OpNot"),
   NoOperands("OpNotFloat"),
   NoOperands("OpComplement"),
   NoOperands("OpShiftRight"),
   NoOperands("OpShiftLeft"),
   NoOperands("OpAnd"),
   NoOperands("OpOr"),
   NoOperands("OpAdd"),
   NoOperands("OpSub"),
   NoOperands("OpMul"),
   NoOperands("OpDiv"),
   NoOperands("OpNeg"),
   OneOperand("OpSetCurVar", OperandIdent),
   OneOperand("OpSetCurVarCreate", OperandIdent),
   NoOperands("OpSetCurVarArray"),
   NoOperands("OpSetCurVarArrayCreate"),
   NoOperands("OpLoadVarInt"),
   NoOperands("OpLoadVarFloat"),
   NoOperands("OpLoadVarStr"),
   NoOperands("OpSaveVarInt"),
   NoOperands("OpSaveVarFloat"),
   NoOperands("OpSaveVarStr"),
   NoOperands("OpSetCurObject"),
   NoOperands("OpSetCurObjectNew"),
   OneOperand("OpInternalLookup", OperandFlag),
   OneOperand("OpSetCurField", OperandIdent),
   NoOperands("OpSetCurFieldArray"),
   NoOperands("OpLoadFieldInt"),
   NoOperands("OpLoadFieldFloat"),
   NoOperands("OpLoadFieldStr"),
   NoOperands("OpSaveFieldInt"),
   NoOperands("OpSaveFieldFloat"),
   NoOperands("OpSaveFieldStr"),
   NoOperands("OpStrToInt"),
   NoOperands("OpStrToFloat"),
   NoOperands("OpStrToNone"),
   NoOperands("OpFloatToInt"),
   NoOperands("OpFloatToStr"),
   NoOperands("OpFloatToNone"),
   NoOperands("OpIntToFloat"),
   NoOperands("OpIntToStr"),
   NoOperands("OpIntToNone"),
   OneOperand("OpLoadImmInt", OperandValue),
   OneOperand("OpLoadImmFloat", OperandFloat),
   OneOperand("OpTagToStr", OperandTagString),
   OneOperand("OpLoadImmStr", OperandString),
   OneOperand("OpDocBlockStr", OperandString),
   OneOperand("OpLoadImmIdent", OperandIdent),
   {"OpCallFuncResolve", 3, {OperandIdent, OperandIdent, OperandCallKind}},
   {"OpCallFunc", 3, {OperandIdent, OperandIdent, OperandCallKind}},
   NoOperands("OpAdvanceStr"),
   OneOperand("OpAdvanceStrAppendChar", OperandChar),
   NoOperands("OpAdvanceStrUnderscore"),
   NoOperands("OpAdvanceStrNul"),
   NoOperands("OpRewindStr"),
   NoOperands("OpTerminateRewindStr"),
   NoOperands("OpCompareStr"),
   NoOperands("OpPush"),
   NoOperands("OpPushFrame"),
   NoOperands("OpBreak"),
};

static_assert(arrayLength(kOpcodes) == OpInvalid, "one layout per opcode");
} // namespace

const Compiler::OpcodeInfo& Compiler::getOpcodeInfo(U32 opcode)
{
   AssertFatal(opcode < OpInvalid, "Compiler::getOpcodeInfo - not an opcode");
   return kOpcodes[opcode < OpInvalid ? opcode : OpBreak];
}
