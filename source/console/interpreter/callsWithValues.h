// Script calls whose every argument is a constant, a variable's value or a variable's float with
// a constant (OpCallWithValues): the arguments go from where they lie into the callee's
// parameters, each as the integer its text reads as exactly or else as its text, with no frame
// on the string stack; a method call's receiver is found from its variable's id without the id's
// text. Each argument is read as its instructions would push it (see OpPushIntegerConstant,
// OpPushConstantText, OpPushVariable and OpVarOp*ConstantArgument), and the parameter it binds
// takes it as the frame's argument would have given it.
// Inline here for the call's entry (enterCallWithValues, in runs.cpp with the rest of a run's
// start).
#pragma once

#include "console/interpreter/fusion.h"
#include "console/interpreter/interpreter.h"
#include "console/interpreter/receiverCache.h"
#include "console/interpreter/runs.h"

namespace Interpreter
{
// The arguments of such a call: the text of each argument that has one, else its integer (its
// text null), or, for a script callee, the number of a float variable or a constant decimal
// (see scriptArgumentText and decimalConstantWord: bit i of numberMask, its text null), with the
// call site of a function call, whose callee it keeps (see directSite).
struct ValueArguments
{
   bool anyText = false;
   const char* texts[MostValueArguments];
   S32 values[MostValueArguments];
   F64 numbers[MostValueArguments];
   U32 numberMask = 0;
   const CodeBlock::CallSite* site = nullptr;
};

// The variable of an identifier word that the run's slot holds, when it holds one not bound to
// engine storage (which reads its text through a buffer it shares); else null.
[[gnu::always_inline]] inline Dictionary::Entry* slotValueVariable(const Run& run, U32 word)
{
   if (!run.slots)
      return nullptr;
   const VariableSlot& cached = run.slots[run.slotsByWord[word]];
   if (cached.stamp != run.slotStamp)
      return nullptr;
   Dictionary::Entry* variable = cached.entry;
   return variable->type < 0 ? variable : nullptr;
}

// The float a variable's float with a constant gives, for the operation of an
// OpVarOp*ConstantArgument.
[[gnu::always_inline]] inline F64 constantOperation(U32 op, F64 left, F64 constant)
{
   switch (op)
   {
   case OpVarOpAddConstantArgument:
      return left + constant;
   case OpVarOpSubConstantArgument:
      return left - constant;
   case OpVarOpMulConstantArgument:
      return left * constant;
   default:
      return left / constant;
   }
}

// Marks argument i of arguments as going as its number, with no text.
inline const char* passAsNumber(U32 i, ValueArguments& arguments)
{
   arguments.numberMask |= 1u << i;
   arguments.anyText = true;
   return nullptr;
}

// The text argument i of a call to a script function passes for a variable that holds no whole
// number: its text, or null with the argument's number in arguments where the variable's float
// may go as the number its text reads as (the number's own text is that text again, with no
// exponent, so that the parameter reads every way as the text would). Out of line, so that the
// reading of integers, the usual arguments, stays short.
const char* scriptArgumentText(Dictionary::Entry* variable, U32 i, ValueArguments& arguments);

// Reads the argument whose instructions begin at code (a constant's or a variable's push, or a
// variable's float with a constant, as the fusion found them) as argument i of arguments;
// returns the words they take, or 0, with nothing changed, when their first word holds another
// instruction (a breakpoint), the argument's variable is one that the run's slot does not hold
// (found there it is read with no warning or look-up that its instructions would otherwise
// make), or an operation's result is no 32-bit whole number (whose text its instructions make).
[[gnu::always_inline]] inline U32 readValueArgument(const Run& run, const U32* code, U32 i, ValueArguments& arguments,
                                                   bool toScript = false)
{
   const char* text = nullptr;
   S32 integer = 0;
   // The words of a constant's push, OpPushConstantText's and OpPushIntegerConstant's alike.
   static_assert(fusedRest(OpPushConstantText) == fusedRest(OpPushIntegerConstant));
   U32 words = 1 + fusedRest(OpPushConstantText);
   U32 word = code[0];
   U32 op = word & OpcodeByte;
   if (word == OpSetCurVar)
   {
      // OpSetCurVar, then OpPushVariable's sequence.
      Dictionary::Entry* variable = slotValueVariable(run, code[1]);
      if (!variable)
         return 0;
      // A whole number goes as its integer, to a script function a float as its number where it
      // may (see scriptArgumentText).
      if (!variable->getTextInteger(integer))
         text = toScript ? scriptArgumentText(variable, i, arguments) : variable->getStringValue();
      words = 1 + operandCount(OpSetCurVar) + 1 + fusedRest(OpPushVariable);
   }
   else if (op >= OpVarOpAddConstantArgument && op <= OpVarOpDivConstantArgument)
   {
      // As OpVarOp*ConstantArgument (each of the four laid out alike).
      constexpr U32 form = OpVarOpAddConstantArgument;
      Dictionary::Entry* variable = slotValueVariable(run, code[1 + fusedOperand(form, OpSetCurVar)]);
      if (!variable)
         return 0;
      F64 value = constantOperation(op, variable->getFloatValue(), run.floats[code[1 + fusedOperand(form, OpLoadImmFloat)]]);
      if (!Number::isWholeS32(value))
         return 0;
      integer = S32(value);
      words = 1 + fusedRest(form);
   }
   else if (word == OpLoadImmStr || op == OpPushConstantText)
   {
      if (toScript && op == OpPushConstantText && wordDecimal(word, arguments.numbers[i]))
         text = passAsNumber(i, arguments); // a decimal that goes as its number, found at load
      else
      {
         text = run.strings + code[1];
         if (Con::readIntegerText(text, integer))
            text = nullptr;
      }
   }
   else if (op == OpPushIntegerConstant)
      integer = wordInteger(word);
   else
      return 0;
   arguments.texts[i] = text;
   arguments.values[i] = integer;
   arguments.anyText |= text != nullptr;
   return words;
}

// The receiver a method call's first argument names, as the call's frame would have it found
// (see directMethodCallee): its id's object or, for a text, the object the text names; null
// when there is none, or when the argument is a number that only its text can name.
inline SimObject* argumentReceiver(const ValueArguments& arguments)
{
   SimObject* object = nullptr;
   if (arguments.texts[0])
      return findReceiver(arguments.texts[0], false);
   return findReceiverByNumber(arguments.values[0], object) ? object : nullptr;
}

// The callee of the call that OpCallWithValues stands for, its instructions from ip on (the
// first word after its opcode word, which carries the count of arguments and where the call
// lies, see callWithValuesWord), with the arguments read into arguments, when it may run as a
// direct call (see directCallee), with its receiver, and ip moved to the call's operand; else
// null, with nothing run or reported (a word holds another instruction, an argument is not in
// its run's slot, no receiver answers). A callee that is a native callback (see nativeCallee)
// goes to native instead, the arguments read and ip moved the same, with a null result. The call
// is found first (a method's with its receiver, the first argument, alone).
[[gnu::always_inline]] inline Namespace::Entry* valueCallee(const Run& run, U32& ip, U32 opcodeWord,
                                                           ValueArguments& arguments, SimObject*& receiver,
                                                           Namespace::Entry*& native)
{
   if (run.noCalls || gEvalState.traceOn || runRefusal(false) || gState.aborting)
      return nullptr;
   const U32* code = run.code;
   U32 callIp = ip + valueCallOffset(opcodeWord) + 1;
   U32 kind = code[callIp + 2];
   if ((code[callIp - 1] & OpcodeByte) != OpCallFunc || (kind != FunctionCall && kind != MethodCall))
      return nullptr;
   // A method's receiver, the first argument, is read first, to find the method.
   U32 count = valueCallArgumentCount(opcodeWord);
   U32 at = ip;
   Namespace::Entry* callee = nullptr;
   if (kind == FunctionCall)
   {
      if ((arguments.site = directSite(run, callIp)))
         callee = arguments.site->entry;
      else if (!(native = nativeCallee(run, callIp, kind, nullptr)))
         return nullptr;
   }
   else
   {
      U32 words = readValueArgument(run, code + at, 0, arguments);
      if (!words || !(receiver = argumentReceiver(arguments)))
         return nullptr;
      if (!(callee = directReceiverCallee(run, callIp, receiver, native)) && !native)
         return nullptr;
      at += words;
   }
   for (U32 i = kind == FunctionCall ? 0 : 1; i < count; i++)
   {
      U32 words = readValueArgument(run, code + at, i, arguments, callee != nullptr);
      if (!words)
      {
         native = nullptr;
         return nullptr;
      }
      at += words;
   }
   ip = callIp;
   return callee;
}

// Enters the call that OpCallWithValues at ip stands for (see valueCallee) as a direct call in
// the next record, which becomes the current one: the call's result goes back to the
// instruction after the call (see endDirectCall). Returns the callee's first ip. A native
// callee runs at once (see callNativeWith), with the ip to go on at left in afterNative; 0 is
// returned then, and also, with nothing done and afterNative 0, when the call has to run as its
// instructions.
U32 enterCallWithValues(RunRecord*& current, U32 ip, U32 opcodeWord, U32& afterNative);
} // namespace Interpreter
