// The script language's instruction set: the opcode of each code word and the layout of the
// operand words that follow it. The code generator writes these words, the compiled-script
// verifier and the interpreter read them.
#pragma once

#include "platform/types.h"

namespace Compiler
{
// One opcode word, followed by its operand words. The values are part of the compiled-script
// file format and never change.
enum CompiledInstructions : U32
{
   OpFuncDecl,
   OpCreateObject,
   OpAddObject,
   OpEndObject,
   OpJumpIfFloatFalse,
   OpJumpIfFalse,
   OpJumpIfFloatTrue,
   OpJumpIfTrue,
   OpJumpIfFalseKeep,
   OpJumpIfTrueKeep,
   OpJump,
   OpReturn,
   OpCmpEq,
   OpCmpGreater,
   OpCmpGreaterEq,
   OpCmpLess,
   OpCmpLessEq,
   OpCmpNotEq,
   OpXor,
   OpMod,
   OpBitAnd,
   OpBitOr,
   OpNot,
   OpNotFloat,
   OpComplement,
   OpShiftRight,
   OpShiftLeft,
   OpAnd,
   OpOr,
   OpAdd,
   OpSub,
   OpMul,
   OpDiv,
   OpNeg,
   OpSetCurVar,
   OpSetCurVarCreate,
   OpSetCurVarArray,
   OpSetCurVarArrayCreate,
   OpLoadVarInt,
   OpLoadVarFloat,
   OpLoadVarStr,
   OpSaveVarInt,
   OpSaveVarFloat,
   OpSaveVarStr,
   OpSetCurObject,
   OpSetCurObjectNew,
   OpInternalLookup,
   OpSetCurField,
   OpSetCurFieldArray,
   OpLoadFieldInt,
   OpLoadFieldFloat,
   OpLoadFieldStr,
   OpSaveFieldInt,
   OpSaveFieldFloat,
   OpSaveFieldStr,
   OpStrToInt,
   OpStrToFloat,
   OpStrToNone,
   OpFloatToInt,
   OpFloatToStr,
   OpFloatToNone,
   OpIntToFloat,
   OpIntToStr,
   OpIntToNone,
   OpLoadImmInt,
   OpLoadImmFloat,
   OpTagToStr,
   OpLoadImmStr,
   OpDocBlockStr,
   OpLoadImmIdent,
   OpCallFuncResolve,
   OpCallFunc,
   OpAdvanceStr,
   OpAdvanceStrAppendChar,
   OpAdvanceStrUnderscore,
   OpAdvanceStrNul,
   OpRewindStr,
   OpTerminateRewindStr,
   OpCompareStr,
   OpPush,
   OpPushFrame,
   OpBreak,
   // Not an opcode: an ip holding this value (or a larger one) ends a run as OpReturn does.
   OpInvalid,
};

// What an operand word holds.
enum OperandKind : U8
{
   OperandIdent,     // an identifier: 0 for none, else the code block's identifier index
   OperandTarget,    // an ip of the same code
   OperandString,    // a byte offset into the string table in use
   OperandTagString, // as OperandString, an entry the interpreter may rewrite in 7 bytes
   OperandFloat,     // an index into the float table in use
   OperandValue,     // an integer constant
   OperandFlag,      // 0 or 1
   OperandCallKind,  // 0 function, 1 method, 2 parent call
   OperandCount,     // the parameter count of OpFuncDecl; that many identifiers follow
   OperandChar,      // a joining character, below 256
};

// Most fixed operand words of one instruction.
constexpr U32 MaxOperands = 6;

struct OpcodeInfo
{
   const char* name;
   U32 operandCount; // fixed operands; OpFuncDecl adds its parameter names
   OperandKind operands[MaxOperands];
};

// The layout of an opcode below OpInvalid.
const OpcodeInfo& getOpcodeInfo(U32 opcode);

// Operand words of OpFuncDecl before its parameter names: name, namespace, package, has-body
// flag, end ip and parameter count.
constexpr U32 FuncDeclFixedOperands = 6;
// Word offsets within an OpFuncDecl instruction, counted from its name operand (the offset a
// function's namespace entry records).
constexpr U32 FuncDeclEndIpWord = 4;
constexpr U32 FuncDeclArgcWord = 5;
constexpr U32 FuncDeclFirstArgWord = 6;
} // namespace Compiler
