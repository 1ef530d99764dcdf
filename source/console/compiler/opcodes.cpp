// The operand layout of every opcode (see opcodes.h).
#include "console/compiler/opcodes.h"

#include "platform/platformAssert.h"

namespace
{
using namespace Compiler;

// The count comes from the number of kinds passed. Unused slots are zero, which reads as
// OperandIdent, so loops over operands must stop at operandCount.
template <typename... Kinds>
constexpr OpcodeInfo layout(const char* name, Kinds... kinds)
{
   static_assert(sizeof...(kinds) <= MaxOperands, "an instruction has at most MaxOperands fixed operands");
   return {name, U32(sizeof...(kinds)), {kinds...}};
}

// Indexed by opcode value; __VA_OPT__ drops the comma for opcodes without operands, so OpReturn
// becomes layout("OpReturn").
constexpr OpcodeInfo kOpcodes[] = {
#define SCRIPT_OPCODE_LAYOUT(name, ...) layout(#name __VA_OPT__(, ) __VA_ARGS__),
   SCRIPT_OPCODES(SCRIPT_OPCODE_LAYOUT)
#undef SCRIPT_OPCODE_LAYOUT
};

static_assert(arrayLength(kOpcodes) == OpInvalid, "one layout per opcode");
static_assert(arrayLength(kOperandCounts) == OpInvalid, "one operand count per opcode");
} // namespace

const Compiler::OpcodeInfo& Compiler::getOpcodeInfo(U32 opcode)
{
   AssertFatal(opcode < OpInvalid, "Compiler::getOpcodeInfo - not an opcode");
   // If execution continues past the assert, OpInvalid or anything larger yields OpBreak's entry,
   // keeping the index within the table.
   return kOpcodes[opcode < OpInvalid ? opcode : OpBreak];
}
