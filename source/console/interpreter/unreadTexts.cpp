// Number field stores whose statement text nothing reads (see unreadTexts.h): the marking at
// load.
#include "console/interpreter/unreadTexts.h"

#include <algorithm>

#include "console/compiler/codeBlock.h"
#include "console/compiler/opcodes.h"
#include "console/interpreter/fusion.h"
#include "core/vector.h"

using namespace Compiler;

namespace Interpreter
{
namespace
{
// The instructions followed from one store before its text counts as read.
constexpr U32 FollowedInstructions = 48;

// What an instruction, as a run meets its word, does with the current string it finds.
enum class TextEffect
{
   // It may read it, or the instruction is not known to leave it alone.
   Reads,
   // It makes a new current string, or ends the run with a result of its own, before reading any.
   Replaces,
   // It neither reads nor makes one, and goes on at the instruction after it.
   Keeps,
   // A jump: it goes on at its target, or, if it is conditional, also after it.
   Jumps,
   // The function's end, which returns it to the caller.
   Returns,
};

// Who may read a store's text.
enum class TextReaders
{
   None,
   CallerOnly,
   Any,
};

TextEffect compiledEffect(U32 op)
{
   switch (op)
   {
   case OpLoadImmStr:
   case OpLoadImmIdent:
   case OpIntToStr:
   case OpFloatToStr:
   case OpLoadVarStr:
      return TextEffect::Replaces;
   case OpReturn:
      return TextEffect::Returns;
   // A number field store makes the stored number's text (or, flagged, has none read after it
   // either).
   case OpSaveFieldInt:
   case OpSaveFieldFloat:
      return TextEffect::Replaces;
   case OpStrToNone:
   case OpIntToNone:
   case OpFloatToNone:
   case OpSetCurVarCreate:
   case OpSaveVarInt:
   case OpSaveVarFloat:
   case OpAnd:
   case OpOr:
      return TextEffect::Keeps;
   case OpJumpIfFloatFalse:
   case OpJumpIfFalse:
   case OpJumpIfFloatTrue:
   case OpJumpIfTrue:
   case OpJumpIfFalseKeep:
   case OpJumpIfTrueKeep:
   case OpJump:
      return TextEffect::Jumps;
   default:
      return isNumberInstruction(op) ? TextEffect::Keeps : TextEffect::Reads;
   }
}

// A fused form's effect, by its family: the forms on variables' numbers and the number field
// reads keep the current string, as do the element accesses, whose fused forms leave it as it
// was (and whose instructions, when they run instead, make their own before reading it); the
// returns of a number or a variable end the run with their own result, an integer constant's
// load makes its text as the constant's does, and a number store makes the stored number's text
// (or, flagged, has none read after it either).
TextEffect fusedEffect(U32 form)
{
   switch (fusedFamily(form))
   {
   case FamilySelectAndLoad:
   case FamilyStoreAndDrop:
   case FamilyUpdate:
   case FamilySelectAndApply:
   case FamilyConstantOperation:
   case FamilyUpdateByConstant:
   case FamilyUpdateByVariable:
   case FamilyElement:
      return TextEffect::Keeps;
   case FamilyAssignment:
      return form == OpAssignStr || form == OpAssignStrDrop ? TextEffect::Reads : TextEffect::Keeps;
   case FamilyFieldRead:
      return form == OpLoadVarFieldStr ? TextEffect::Reads : TextEffect::Keeps;
   case FamilyCompareAndJump:
   case FamilyCompareConstantAndJump:
   case FamilyCompareVariablesAndJump:
      return TextEffect::Jumps;
   case FamilyReturn:
   case FamilyIntegerConstant:
      return TextEffect::Replaces;
   case FamilyFieldStore:
      return form == OpStrToField ? TextEffect::Reads : TextEffect::Replaces;
   default:
      return TextEffect::Reads;
   }
}

// Who may read the current string some way on from start: an instruction that reads it before
// one replaces it (or a way beyond what is followed, or out of the code) may read it, the
// function's end only the caller.
TextReaders textReaders(const CodeBlock& block, U32 start)
{
   TextReaders readers = TextReaders::None;
   Vector<U32> pending;
   Vector<U32> seen;
   pending.push_back(start);
   U32 followed = 0;
   while (pending.size())
   {
      U32 ip = pending.last();
      pending.pop_back();
      if (std::find(seen.begin(), seen.end(), ip) != seen.end())
         continue;
      if (ip >= block.codeSize || ++followed > FollowedInstructions)
         return TextReaders::Any;
      seen.push_back(ip);
      U32 word = block.code[ip];
      U32 form = fusedForm(word);
      U32 op = form ? form : originalOpcode(word);
      TextEffect effect = form ? fusedEffect(form) : op < OpInvalid ? compiledEffect(op) : TextEffect::Reads;
      // Where the instruction goes on when it does not jump, and the word of its jump target.
      U32 after = form ? ip + fusedWordAt(form, fusedLayout(form).count) : ip + 1 + operandCount(op);
      U32 targetWord = form ? ip + 1 + fusedWordAt(form, fusedLayout(form).count - 1) : ip + 1;
      switch (effect)
      {
      case TextEffect::Reads:
         return TextReaders::Any;
      case TextEffect::Returns:
         readers = TextReaders::CallerOnly;
         break;
      case TextEffect::Replaces:
         break;
      case TextEffect::Jumps:
         if (targetWord >= block.codeSize)
            return TextReaders::Any;
         pending.push_back(block.code[targetWord]);
         if (op != OpJump)
            pending.push_back(after);
         break;
      case TextEffect::Keeps:
         pending.push_back(after);
         break;
      }
   }
   return readers;
}
} // namespace

void markUnreadTexts(CodeBlock& block)
{
   forEachInstruction(block.code, block.codeSize, [&](U32 ip, U32 op) {
      U32 form = fusedForm(block.code[ip]);
      U32 end;
      if ((block.code[ip] & OpcodeByte) == OpSelectElementFirstRun)
      {
         // A function that ends after the selection returns the element's name (an assignment
         // of the element's text makes its own current string).
         if (form != OpAssignElementStrDrop &&
             textReaders(block, ip + fusedWordAt(form, fusedLayout(form).count)) == TextReaders::CallerOnly)
            block.code[ip] |= NameReturned;
         return;
      }
      if (form == OpIntToField || form == OpFloatToField)
         end = ip + fusedWordAt(form, fusedLayout(form).count);
      else if (!form && (op == OpSaveFieldInt || op == OpSaveFieldFloat))
         end = ip + 1 + operandCount(op);
      else
         return;
      TextReaders readers = textReaders(block, end);
      if (readers != TextReaders::Any)
         block.code[ip] |= readers == TextReaders::None ? TextUnread : TextReturnedOnly;
   });
}
} // namespace Interpreter
