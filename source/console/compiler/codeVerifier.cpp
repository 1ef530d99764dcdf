// The compiled-code verifier (see codeVerifier.h): a walk over the instructions checks their
// operands and records which words start instructions and where each function's body lies;
// then a walk along every path from the top-level code's start and from each function body's
// start follows the interpreter's stack depths and the objects being created. Paths join only
// where a jump lands (or at a start), so the depths are kept only there: every other
// instruction is reached once, from the one before it, and its depths travel with it on the
// work list. The memory of the walk then grows with the jumps and creations of the code, not
// with its size.
#include "console/compiler/codeVerifier.h"

#include <cstdarg>

#include "console/compiler/opcodes.h"
#include "platform/platformString.h"

namespace
{
using namespace Compiler;
using CodeVerifier::CodeView;
using CodeVerifier::StackSize;
using CodeVerifier::WordIdent;
using CodeVerifier::WordInstruction;

char gReason[256];

const char* fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* fail(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   strFormatV(gReason, sizeof(gReason), format, args);
   va_end(args);
   return gReason;
}

// An open argument frame: the string-start depth it saved, and the frame it was opened in.
struct Frame
{
   S32 savedStarts;
   S32 parent;
   U32 depth;
};

// An object creation in progress: the creation it is nested in, the ip its failure goes on at,
// and whether its object was added (registered) yet. The interpreter keeps one entry on its
// creation list for each, and its OpAddObject and OpEndObject work on the innermost entry.
struct Creation
{
   S32 parent;
   U32 failIp;
   bool added;
};

// The stack depths and creations on entry to an instruction, relative to the start of its run.
// One is kept for every instruction a jump lands on and for every pending one, so it is packed:
// the depths never exceed StackSize.
struct State
{
   S32 frame; // index into the frames, -1 for none
   S32 creation; // index into the creations, -1 for none
   S16 ints;
   S16 floats;
   S16 starts;
   bool visited;
};
static_assert(sizeof(State) == 16 && CodeVerifier::StackSize < 0x7FFF);

bool sameDepths(const State& a, const State& b)
{
   return a.ints == b.ints && a.floats == b.floats && a.starts == b.starts && a.frame == b.frame &&
          a.creation == b.creation;
}

// What an instruction takes from and puts on the stacks, for those whose effect is fixed.
struct StackEffect
{
   S32 intPop, intPush, floatPop, floatPush, startPop, startPush;
};

StackEffect getEffect(U32 op, U32 flag)
{
   switch (op)
   {
   case OpCmpEq:
   case OpCmpGreater:
   case OpCmpGreaterEq:
   case OpCmpLess:
   case OpCmpLessEq:
   case OpCmpNotEq:
      return {0, 1, 2, 0, 0, 0};
   case OpXor:
   case OpMod:
   case OpBitAnd:
   case OpBitOr:
   case OpShiftRight:
   case OpShiftLeft:
   case OpAnd:
   case OpOr:
      return {2, 1, 0, 0, 0, 0};
   case OpNot:
   case OpComplement:
   case OpSaveVarInt:
   case OpSaveFieldInt:
      return {1, 1, 0, 0, 0, 0};
   case OpNotFloat:
   case OpFloatToInt:
      return {0, 1, 1, 0, 0, 0};
   case OpAdd:
   case OpSub:
   case OpMul:
   case OpDiv:
      return {0, 0, 2, 1, 0, 0};
   case OpNeg:
   case OpSaveVarFloat:
   case OpSaveFieldFloat:
      return {0, 0, 1, 1, 0, 0};
   case OpLoadVarInt:
   case OpLoadFieldInt:
   case OpInternalLookup:
   case OpStrToInt:
   case OpLoadImmInt:
      return {0, 1, 0, 0, 0, 0};
   case OpLoadVarFloat:
   case OpLoadFieldFloat:
   case OpStrToFloat:
   case OpLoadImmFloat:
      return {0, 0, 0, 1, 0, 0};
   case OpFloatToStr:
   case OpFloatToNone:
      return {0, 0, 1, 0, 0, 0};
   case OpIntToFloat:
      return {1, 0, 0, 1, 0, 0};
   case OpIntToStr:
   case OpIntToNone:
      return {1, 0, 0, 0, 0, 0};
   case OpAddObject:
      // The object's id replaces the 0 of a top-level object, or goes above its parent's id.
      return {1, flag ? 1 : 2, 0, 0, 0, 0};
   case OpEndObject:
      return {flag ? 0 : 1, 0, 0, 0, 0, 0};
   case OpAdvanceStr:
   case OpAdvanceStrAppendChar:
   case OpAdvanceStrUnderscore:
   case OpAdvanceStrNul:
   case OpPush:
      return {0, 0, 0, 0, 0, 1};
   case OpRewindStr:
   case OpTerminateRewindStr:
      return {0, 0, 0, 0, 1, 0};
   case OpCompareStr:
      return {0, 1, 0, 0, 1, 0};
   default:
      return {0, 0, 0, 0, 0, 0};
   }
}

class Verifier
{
public:
   Verifier(const CodeView& view, CodeVerifier::WordKinds& kinds) : mView(view), mKinds(kinds) {}

   const char* run()
   {
      if (!mView.codeSize || mView.code[mView.codeSize - 1] != OpReturn)
         return fail("the code does not end with a return");
      if (const char* error = checkInstructions())
         return error;
      if (const char* error = checkTargets())
         return error;
      return checkStacks();
   }

private:
   U32 word(U32 ip) const { return mView.code[ip]; }

   const char* checkOperand(U32 op, OperandKind kind, U32 at, U32 region)
   {
      U32 value = word(at);
      U32 strings = region ? mView.functionStringsSize : mView.globalStringsSize;
      U32 floats = region ? mView.functionFloatCount : mView.globalFloatCount;
      bool sound = true;
      switch (kind)
      {
      case OperandIdent:
         sound = value < mView.identLimit;
         mKinds.set(at, WordIdent);
         break;
      case OperandTarget:
         mTargets.push_back(at);
         break;
      case OperandString:
         sound = value < strings;
         break;
      case OperandTagString:
         // The interpreter rewrites a tagged entry in place within its 7 reserved bytes.
         sound = value < strings && strings - value >= 7;
         break;
      case OperandFloat:
         sound = value < floats;
         break;
      case OperandFlag:
         sound = value <= 1;
         break;
      case OperandCallKind:
         // Functions are resolved (and patched) at run time; only methods and parent calls
         // are written as direct calls.
         sound = op == OpCallFuncResolve ? value == 0 : value == 1 || value == 2;
         break;
      case OperandChar:
         sound = value < 256;
         break;
      case OperandValue:
      case OperandCount:
         break;
      }
      if (!sound)
         return fail("bad operand %u of %s at ip %u", value, getOpcodeInfo(op).name, at);
      return nullptr;
   }

   // Walks the instructions in order, checking each operand and recording instruction starts
   // and the function (region 1, 2, ...; 0 for top-level code) each word belongs to.
   const char* checkInstructions()
   {
      U32 size = mView.codeSize;
      mKinds.reset(size);

      U32 region = 0;
      U32 regionCount = 0;
      U32 functionEnd = 0;
      for (U32 ip = 0; ip < size;)
      {
         if (region && ip >= functionEnd)
         {
            if (ip != functionEnd)
               return fail("the function ending at ip %u ends inside an instruction", functionEnd);
            region = 0;
         }
         U32 op = word(ip);
         if (op >= OpBreak)
            return fail("bad opcode %u at ip %u", op, ip);
         const OpcodeInfo& info = getOpcodeInfo(op);
         U32 count = info.operandCount;
         if (count >= size - ip)
            return fail("%s at ip %u runs past the end of the code", info.name, ip);
         if (op == OpFuncDecl)
         {
            U32 argc = word(ip + 1 + FuncDeclArgcWord);
            if (argc >= size - ip - count)
               return fail("%s at ip %u runs past the end of the code", info.name, ip);
            count += argc;
         }

         mKinds.set(ip, WordInstruction);
         for (U32 k = 0; k < count; k++)
            if (const char* error =
                   checkOperand(op, k < info.operandCount ? info.operands[k] : OperandIdent, ip + 1 + k, region))
               return error;

         if (op == OpFuncDecl)
         {
            U32 endIp = word(ip + 1 + FuncDeclEndIpWord);
            U32 bodyStart = ip + 1 + count;
            if (region)
               return fail("function declared inside a function at ip %u", ip);
            if (endIp <= bodyStart || endIp >= size)
               return fail("bad function end %u at ip %u", endIp, ip);
            region = ++regionCount;
            functionEnd = endIp;
            mEntries.push_back(bodyStart);
            mEntryEnds.push_back(endIp);
         }
         ip += 1 + count;
      }
      if (region)
         return fail("the function ending at ip %u ends inside an instruction", functionEnd);
      return nullptr;
   }

   // The function (1, 2, ... in code order) whose body holds ip, or 0 for top-level code.
   U32 regionOf(U32 ip) const
   {
      // The last body starting at or before ip.
      U32 low = 0;
      U32 high = mEntries.size();
      while (low < high)
      {
         U32 middle = (low + high) / 2;
         if (mEntries[middle] <= ip)
            low = middle + 1;
         else
            high = middle;
      }
      return low && ip < mEntryEnds[low - 1] ? low : 0;
   }

   // A jump lands on an instruction of its own function (or of the top-level code).
   bool lands(U32 from, U32 target) const
   {
      return target < mView.codeSize && mKinds[target] == WordInstruction && regionOf(target) == regionOf(from);
   }

   const char* checkTargets() const
   {
      for (U32 at : mTargets)
         if (!lands(at, word(at)))
            return fail("bad jump target %u at ip %u", word(at), at);
      return nullptr;
   }

   // Follows every path from each entry point. The depths on entry to an instruction must be
   // the same along every path that reaches it.
   const char* checkStacks()
   {
      markJoins();
      const State empty = {-1, -1, 0, 0, 0, true};
      mJoinStates[joinOf(0)] = empty;
      mWork.push_back({0, empty});
      for (U32 entry : mEntries)
      {
         mJoinStates[joinOf(entry)] = empty;
         mWork.push_back({entry, empty});
      }

      while (!mWork.empty())
      {
         Pending pending = mWork.last();
         mWork.pop_back();
         if (const char* error = step(pending.ip, pending.state))
            return error;
      }
      return nullptr;
   }

   // Marks the words where paths may join: the starts and every jump's target word (checked
   // to land on an instruction when reached); each gets a state, not yet visited.
   void markJoins()
   {
      U32 size = mView.codeSize;
      mJoinBits.setSize((size + 63) / 64);
      for (U64& bits : mJoinBits)
         bits = 0;
      auto mark = [&](U32 ip) {
         if (ip < size)
            mJoinBits[ip / 64] |= U64(1) << (ip % 64);
      };
      mark(0);
      for (U32 entry : mEntries)
         mark(entry);
      for (U32 at : mTargets)
         mark(word(at));
      mJoinsBefore.setSize(mJoinBits.size());
      U32 joins = 0;
      for (U32 i = 0; i < mJoinBits.size(); i++)
      {
         mJoinsBefore[i] = joins;
         joins += U32(__builtin_popcountll(mJoinBits[i]));
      }
      mJoinStates.setSize(joins);
      for (State& state : mJoinStates)
         state.visited = false;
   }

   bool isJoin(U32 ip) const { return mJoinBits[ip / 64] >> (ip % 64) & 1; }
   // The index of a marked word's state.
   U32 joinOf(U32 ip) const
   {
      U64 below = mJoinBits[ip / 64] & ((U64(1) << (ip % 64)) - 1);
      return mJoinsBefore[ip / 64] + U32(__builtin_popcountll(below));
   }

   const char* reach(U32 from, U32 to, const State& state)
   {
      if (!lands(from, to))
         return fail("the code at ip %u runs out of its function", from);
      // Any other instruction is reached only from the one before it, and only once.
      if (!isJoin(to))
      {
         mWork.push_back({to, state});
         return nullptr;
      }
      State& target = mJoinStates[joinOf(to)];
      if (!target.visited)
      {
         target = state;
         mWork.push_back({to, state});
      }
      else if (!sameDepths(target, state))
         return fail("stack depths differ where paths join at ip %u", to);
      return nullptr;
   }

   const char* popFrame(U32 ip, State& state) const
   {
      if (state.frame < 0)
         return fail("ip %u ends an argument frame that was never opened", ip);
      state.starts = mFrames[state.frame].savedStarts;
      state.frame = mFrames[state.frame].parent;
      return nullptr;
   }

   const char* apply(U32 ip, const StackEffect& effect, State& state) const
   {
      S32 startFloor = state.frame < 0 ? 0 : mFrames[state.frame].savedStarts + 1;
      if (state.ints < effect.intPop || state.floats < effect.floatPop || state.starts - effect.startPop < startFloor)
         return fail("ip %u takes a value its stacks do not hold", ip);
      state.ints += effect.intPush - effect.intPop;
      state.floats += effect.floatPush - effect.floatPop;
      state.starts += effect.startPush - effect.startPop;
      if (state.ints > S32(StackSize) || state.floats > S32(StackSize) || state.starts > S32(StackSize))
         return fail("ip %u goes beyond the interpreter's stacks", ip);
      return nullptr;
   }

   // The innermost creation of the state when its object is (added) or is not yet added;
   // null otherwise.
   const Creation* innermostCreation(const State& state, bool added) const
   {
      return state.creation >= 0 && mCreations[state.creation].added == added ? &mCreations[state.creation] : nullptr;
   }

   S32 openCreation(S32 parent, U32 failIp, bool added)
   {
      mCreations.push_back({parent, failIp, added});
      return S32(mCreations.size() - 1);
   }

   // OpAddObject registers the innermost creation's object. A failed registration or preload
   // ends the creation at its fail address with the depths of the add, which must be the
   // creation's own there; a sound one goes on with the object added.
   const char* addObject(U32 ip, U32 next, U32 flag, State state)
   {
      const Creation* creation = innermostCreation(state, false);
      if (!creation)
         return fail("ip %u adds an object that is not being created", ip);
      const S32 parent = creation->parent;
      const U32 failIp = creation->failIp;
      State failed = state;
      failed.creation = parent;
      if (const char* error = reach(ip, failIp, failed))
         return error;
      if (const char* error = apply(ip, getEffect(OpAddObject, flag), state))
         return error;
      state.creation = openCreation(parent, failIp, true);
      return reach(ip, next, state);
   }

   const char* step(U32 ip, State state)
   {
      U32 op = word(ip);
      U32 count = getOpcodeInfo(op).operandCount;
      if (op == OpFuncDecl)
         count += word(ip + 1 + FuncDeclArgcWord);
      U32 next = ip + 1 + count;
      U32 operand = count ? word(ip + 1) : 0;
      const char* error = nullptr;

      switch (op)
      {
      case OpReturn:
         if (state.ints || state.floats || state.starts || state.frame >= 0)
            return fail("ip %u returns with values left on its stacks", ip);
         if (state.creation >= 0)
            return fail("ip %u returns with an object still being created", ip);
         return nullptr;
      case OpJump:
         return reach(ip, operand, state);
      case OpFuncDecl:
         // The body runs only when called; the declaring code goes on at the end ip.
         return reach(ip, word(ip + 1 + FuncDeclEndIpWord), state);
      case OpJumpIfFalse:
      case OpJumpIfTrue:
      case OpJumpIfFloatFalse:
      case OpJumpIfFloatTrue:
      {
         bool isFloat = op == OpJumpIfFloatFalse || op == OpJumpIfFloatTrue;
         StackEffect pop = {isFloat ? 0 : 1, 0, isFloat ? 1 : 0, 0, 0, 0};
         if (!(error = apply(ip, pop, state)) && !(error = reach(ip, operand, state)))
            error = reach(ip, next, state);
         return error;
      }
      case OpJumpIfFalseKeep:
      case OpJumpIfTrueKeep:
      {
         // The jump keeps the tested integer; going on pops it.
         StackEffect keep = {1, 1, 0, 0, 0, 0};
         StackEffect pop = {1, 0, 0, 0, 0, 0};
         if (!(error = apply(ip, keep, state)) && !(error = reach(ip, operand, state)) &&
             !(error = apply(ip, pop, state)))
            error = reach(ip, next, state);
         return error;
      }
      case OpCreateObject:
         // The creation fails at once (and goes on at its fail address) or opens for the body.
         if ((error = popFrame(ip, state)) || (error = reach(ip, word(ip + 5), state)))
            return error;
         state.creation = openCreation(state.creation, word(ip + 5), false);
         return reach(ip, next, state);
      case OpAddObject:
         return addObject(ip, next, operand, state);
      case OpEndObject:
         if (!innermostCreation(state, true))
            return fail("ip %u ends an object that was never added", ip);
         if ((error = apply(ip, getEffect(op, operand), state)))
            return error;
         state.creation = mCreations[state.creation].parent;
         return reach(ip, next, state);
      case OpSetCurObjectNew:
         // The fields of a creation's body fill its object before it is added.
         if (!innermostCreation(state, false))
            return fail("ip %u selects an object that is not being created", ip);
         return reach(ip, next, state);
      case OpCallFuncResolve:
      case OpCallFunc:
         if (!(error = popFrame(ip, state)))
            error = reach(ip, next, state);
         return error;
      case OpPushFrame:
      {
         U32 depth = state.frame < 0 ? 1 : mFrames[state.frame].depth + 1;
         if (depth > StackSize || state.starts >= S32(StackSize))
            return fail("ip %u goes beyond the interpreter's stacks", ip);
         mFrames.push_back({state.starts, state.frame, depth});
         state.frame = S32(mFrames.size() - 1);
         state.starts++;
         return reach(ip, next, state);
      }
      default:
         if (!(error = apply(ip, getEffect(op, operand), state)))
            error = reach(ip, next, state);
         return error;
      }
   }

   // An instruction still to step, with its depths on entry.
   struct Pending
   {
      U32 ip;
      State state;
   };

   const CodeView& mView;
   CodeVerifier::WordKinds& mKinds;
   Vector<U32> mTargets; // ips of jump-target operands
   Vector<U32> mEntries; // function body starts, in code order
   Vector<U32> mEntryEnds; // the end ip of each function
   // One bit for each word where paths may join, the marked words below each 64, and their
   // states.
   Vector<U64> mJoinBits;
   Vector<U32> mJoinsBefore;
   Vector<State> mJoinStates;
   Vector<Frame> mFrames;
   Vector<Creation> mCreations;
   Vector<Pending> mWork;
};
} // namespace

const char* CodeVerifier::verify(const CodeView& view, WordKinds& kinds)
{
   return Verifier(view, kinds).run();
}
