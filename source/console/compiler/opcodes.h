// The script language's instruction set: the opcode of each code word and the layout of the
// operand words that follow it. The code generator writes these words, the compiled-script
// verifier and the interpreter read them.
#pragma once

#include "platform/types.h"

namespace Compiler
{
// Every opcode with the kinds of the fixed operand words that follow it, in the order of their
// values: X(name, operand kinds...). The enum, the layout table and the interpreter's handler
// table are all made from this one list, so that they cannot disagree. The values are part of
// the compiled-script file format and never change: new opcodes go at the end.
#define SCRIPT_OPCODES(X) \
   X(OpFuncDecl, OperandIdent, OperandIdent, OperandIdent, OperandFlag, OperandTarget, OperandCount)  \
   X(OpCreateObject, OperandIdent, OperandFlag, OperandFlag, OperandFlag, OperandTarget)              \
   X(OpAddObject, OperandFlag)                                                                        \
   X(OpEndObject, OperandFlag)                                                                        \
   X(OpJumpIfFloatFalse, OperandTarget)                                                               \
   X(OpJumpIfFalse, OperandTarget)                                                                    \
   X(OpJumpIfFloatTrue, OperandTarget)                                                                \
   X(OpJumpIfTrue, OperandTarget)                                                                     \
   X(OpJumpIfFalseKeep, OperandTarget)                                                                \
   X(OpJumpIfTrueKeep, OperandTarget)                                                                 \
   X(OpJump, OperandTarget)                                                                           \
   X(OpReturn)                                                                                        \
   X(OpCmpEq)                                                                                         \
   X(OpCmpGreater)                                                                                    \
   X(OpCmpGreaterEq)                                                                                  \
   X(OpCmpLess)                                                                                       \
   X(OpCmpLessEq)                                                                                     \
   X(OpCmpNotEq)                                                                                      \
   X(OpXor)                                                                                           \
   X(OpMod)                                                                                           \
   X(OpBitAnd)                                                                                        \
   X(OpBitOr)                                                                                         \
   X(OpNot)                                                                                           \
   X(OpNotFloat)                                                                                      \
   X(OpComplement)                                                                                    \
   X(OpShiftRight)                                                                                    \
   X(OpShiftLeft)                                                                                     \
   X(OpAnd)                                                                                           \
   X(OpOr)                                                                                            \
   X(OpAdd)                                                                                           \
   X(OpSub)                                                                                           \
   X(OpMul)                                                                                           \
   X(OpDiv)                                                                                           \
   X(OpNeg)                                                                                           \
   X(OpSetCurVar, OperandIdent)                                                                       \
   X(OpSetCurVarCreate, OperandIdent)                                                                 \
   X(OpSetCurVarArray)                                                                                \
   X(OpSetCurVarArrayCreate)                                                                          \
   X(OpLoadVarInt)                                                                                    \
   X(OpLoadVarFloat)                                                                                  \
   X(OpLoadVarStr)                                                                                    \
   X(OpSaveVarInt)                                                                                    \
   X(OpSaveVarFloat)                                                                                  \
   X(OpSaveVarStr)                                                                                    \
   X(OpSetCurObject)                                                                                  \
   X(OpSetCurObjectNew)                                                                               \
   X(OpInternalLookup, OperandFlag)                                                                   \
   X(OpSetCurField, OperandIdent)                                                                     \
   X(OpSetCurFieldArray)                                                                              \
   X(OpLoadFieldInt)                                                                                  \
   X(OpLoadFieldFloat)                                                                                \
   X(OpLoadFieldStr)                                                                                  \
   X(OpSaveFieldInt)                                                                                  \
   X(OpSaveFieldFloat)                                                                                \
   X(OpSaveFieldStr)                                                                                  \
   X(OpStrToInt)                                                                                      \
   X(OpStrToFloat)                                                                                    \
   X(OpStrToNone)                                                                                     \
   X(OpFloatToInt)                                                                                    \
   X(OpFloatToStr)                                                                                    \
   X(OpFloatToNone)                                                                                   \
   X(OpIntToFloat)                                                                                    \
   X(OpIntToStr)                                                                                      \
   X(OpIntToNone)                                                                                     \
   X(OpLoadImmInt, OperandValue)                                                                      \
   X(OpLoadImmFloat, OperandFloat)                                                                    \
   X(OpTagToStr, OperandTagString)                                                                    \
   X(OpLoadImmStr, OperandString)                                                                     \
   X(OpDocBlockStr, OperandString)                                                                    \
   X(OpLoadImmIdent, OperandIdent)                                                                    \
   X(OpCallFuncResolve, OperandIdent, OperandIdent, OperandCallKind)                                  \
   X(OpCallFunc, OperandIdent, OperandIdent, OperandCallKind)                                         \
   X(OpAdvanceStr)                                                                                    \
   X(OpAdvanceStrAppendChar, OperandChar)                                                             \
   X(OpAdvanceStrUnderscore)                                                                          \
   X(OpAdvanceStrNul)                                                                                 \
   X(OpRewindStr)                                                                                     \
   X(OpTerminateRewindStr)                                                                            \
   X(OpCompareStr)                                                                                    \
   X(OpPush)                                                                                          \
   X(OpPushFrame)                                                                                     \
   X(OpBreak)

// One opcode word, followed by its operand words.
enum CompiledInstructions : U32
{
#define SCRIPT_OPCODE_ENUM(name, ...) name,
   SCRIPT_OPCODES(SCRIPT_OPCODE_ENUM)
#undef SCRIPT_OPCODE_ENUM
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

// The fixed operand count of an opcode below OpInvalid, known at compile time (what
// getOpcodeInfo's operandCount gives).
template <typename... Kinds>
constexpr U32 countOperands(Kinds...)
{
   return U32(sizeof...(Kinds));
}
inline constexpr U8 kOperandCounts[] = {
#define SCRIPT_OPCODE_OPERAND_COUNT(name, ...) U8(countOperands(__VA_ARGS__)),
   SCRIPT_OPCODES(SCRIPT_OPCODE_OPERAND_COUNT)
#undef SCRIPT_OPCODE_OPERAND_COUNT
};
constexpr U32 operandCount(U32 opcode)
{
   return kOperandCounts[opcode];
}

// Operand words of OpFuncDecl before its parameter names: name, namespace, package, has-body
// flag, end ip and parameter count.
constexpr U32 FuncDeclFixedOperands = 6;
// Word offsets within an OpFuncDecl instruction, counted from its name operand (the offset a
// function's namespace entry records).
constexpr U32 FuncDeclEndIpWord = 4;
constexpr U32 FuncDeclArgcWord = 5;
constexpr U32 FuncDeclFirstArgWord = 6;
} // namespace Compiler
