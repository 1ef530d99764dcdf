// Script calls that pass their arguments as values (see callsWithValues.h). Each argument is
// read as its instructions would push it (see OpLoadImmStr, OpPushIntegerConstant and
// OpLoadVarStr before OpPush): an argument whose text is exactly an integer's goes as that
// integer, any other as its text, and the parameter it binds takes it as the frame's argument
// would have given it.
#include "console/interpreter/callsWithValues.h"

#include "console/interpreter/fusion.h"
#include "console/interpreter/receiverCache.h"
#include "console/interpreter/runs.h"

namespace Interpreter
{
namespace
{
// Reads the argument whose instructions begin at code as argument i of arguments; returns the
// words they take, or 0, with nothing changed, when they are no constant's nor slot variable's
// push. A variable counts only while the run's slot holds it: found there it is read with no
// warning or look-up that its instructions would otherwise make.
[[gnu::always_inline]] inline U32 readArgument(const Run& run, const U32* code, U32 i, ValueArguments& arguments)
{
   const char* text = nullptr;
   S32 integer = 0;
   U32 words;
   U32 word = code[0];
   if ((word & OpcodeByte) == OpPushIntegerConstant)
   {
      integer = wordInteger(word);
      words = 3;
   }
   else if (word == OpSetCurVar)
   {
      if (code[2] != OpLoadVarStr || code[3] != OpPush || !run.slots)
         return 0;
      const VariableSlot& cached = run.slots[run.slotsByWord[code[1]]];
      if (cached.stamp != run.slotStamp)
         return 0;
      Dictionary::Entry* variable = cached.entry;
      // A variable bound to engine storage reads its text through a buffer it shares.
      if (variable->type >= 0)
         return 0;
      if (!variable->getTextInteger(integer))
         text = variable->getStringValue();
      words = 4;
   }
   else if (word == OpLoadImmStr && code[2] == OpPush)
   {
      text = run.strings + code[1];
      if (Con::readIntegerText(text, integer))
         text = nullptr;
      words = 3;
   }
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
SimObject* argumentReceiver(const ValueArguments& arguments)
{
   SimObject* object = nullptr;
   if (arguments.texts[0])
      return findReceiver(arguments.texts[0], false);
   return findReceiverByNumber(arguments.values[0], object) ? object : nullptr;
}
} // namespace

U32 enterCallWithValues(RunRecord*& current, U32 ip, U32 count)
{
   const Run& run = current->run;
   if (run.noCalls || gEvalState.traceOn || runRefusal(false) || gState.aborting)
      return 0;
   ValueArguments arguments;
   arguments.count = count;
   arguments.anyText = false;
   arguments.site = nullptr;
   const U32* code = run.code;
   for (U32 i = 0; i < count; i++)
   {
      U32 words = readArgument(run, code + ip, i, arguments);
      if (!words)
         return 0;
      ip += words;
   }
   if (code[ip] != OpCallFunc)
      return 0;
   U32 callIp = ip + 1;
   SimObject* receiver = nullptr;
   Namespace::Entry* callee = nullptr;
   switch (code[callIp + 2])
   {
   case FunctionCall:
      arguments.site = directSite(run, callIp);
      callee = arguments.site ? arguments.site->entry : nullptr;
      break;
   case MethodCall:
      receiver = argumentReceiver(arguments);
      callee = receiver ? directReceiverCallee(run, callIp, receiver) : nullptr;
      break;
   default:
      break;
   }
   if (!callee)
      return 0;
   return enterDirectCallWithValues(current, callee, callIp, receiver, arguments);
}
} // namespace Interpreter
