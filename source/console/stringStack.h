// The interpreter's string stack: one growing byte buffer holding a stack of NUL-separated
// strings, with marks that let expressions build text piece by piece and let calls collect
// their arguments in frames; it also lends native callbacks their result and scratch buffers.
#pragma once

#include <cstring>

#include "core/vector.h"
#include "platform/types.h"

class StringStack
{
public:
   // Room reserved above the current string whenever the buffer grows.
   static constexpr U32 GrowthMargin = 2048;
   static constexpr U32 InitialSize = 8192 + GrowthMargin;
   // The buffer size up to which growth adds only the margin to the request.
   static constexpr U32 LinearGrowthLimit = 64 * 1024;
   // A frame skips this many bytes, so the enclosing expression's current string survives.
   static constexpr U32 FrameSkip = 512;
   // Return buffers up to this size lie at the current string's place.
   static constexpr U32 ReturnBufferInPlace = 512;
   static constexpr U32 InitialLargeResultSize = 2048 + GrowthMargin;
   // Arguments a call delivers, the name included: up to the most any registration can
   // accept; the excess is reported.
   static constexpr U32 MaxArgs = 63;
   // Room a number takes as text.
   static constexpr U32 NumberTextSize = 32;
   // Whole numbers below this magnitude are written straight as integers.
   static constexpr F64 WholeTextLimit = 1e15;

   StringStack();
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   // ---- The current string ------------------------------------------------------------------

   // The current string may be an integer whose text is not written yet (setIntValue): what
   // reads its text or length, builds on it or keeps it below a frame or a run writes the text
   // first, and an instruction that takes the value as a number reads it without any text.
   const char* getStringValue()
   {
      writePendingInteger();
      return mBuffer + mStart;
   }
   U32 getStringLength()
   {
      writePendingInteger();
      return mLength;
   }
   // True with the value when the current string is an integer that an instruction may take as
   // the number: one whose text is not written yet, or one set aside and taken back.
   bool getPendingInteger(S32& value) const
   {
      value = mPendingInteger;
      return mIntegerState != NoInteger;
   }
   // Copies text to the current string (may overlap the buffer); null makes it empty.
   void setStringValue(const char* text);
   // The current string made empty, without measuring any text.
   void setEmptyString()
   {
      reserveCurrent(1)[0] = 0;
      mLength = 0;
      mIntegerState = NoInteger;
   }
   // Whether the current string is an integer whose text is not written yet. A call that makes
   // a new current string when it ends, before anything can read the one it found, makes that
   // one empty instead of having its frame or run write the integer's text below it.
   bool hasUnwrittenInteger() const { return mIntegerState == IntegerUnwritten; }
   // The current string becomes the integer's "%d" text, written when something reads it.
   void setIntValue(S32 value)
   {
      mPendingInteger = value;
      mIntegerState = IntegerUnwritten;
   }
   // The float rule: within 1e-6 of an integer it is written without decimals ("%.0f"),
   // otherwise with "%g".
   void setFloatValue(F64 value);
   // The current string made the text of length bytes at text (which may lie in the buffer).
   void setStringValue(const char* text, U32 length);

   // ---- Building strings --------------------------------------------------------------------

   void advance();
   void advanceChar(char c);
   // Advance with a NUL: the string becomes a separate argument.
   void push() { advanceChar(0); }
   void rewind();
   void rewindTerminate();
   // Pops back to the previous string and compares the two ignoring case; the current string
   // is then empty.
   bool compare();

   // ---- Argument frames ---------------------------------------------------------------------

   // Inline, as every call pushes a frame and pops it.
   // The stacks and the buffer are grown out of line, before the push, so that the push itself
   // calls nothing.
   void pushFrame()
   {
      writePendingInteger();
      if (!hasRoom(1, 1, FrameSkip + 1)) [[unlikely]]
         makeRoom(1, 1, FrameSkip + 1);
      mFrameStack.pushWithinCapacity({U32(mStartStack.size()), 0});
      mStartStack.pushWithinCapacity(mStart);
      mStart += FrameSkip;
      mBuffer[mStart] = 0;
      mLength = 0;
   }
   void popFrame()
   {
      U32 starts = mFrameStack.lastInRange().startIndex;
      mFrameStack.pop_back();
      mStart = mStartStack.inRange(starts);
      mStartStack.decrement(mStartStack.size() - starts);
      mLength = 0;
      mIntegerState = NoInteger;
      forgetAsideFrom(starts);
   }
   // The strings pushed in the innermost frame as an argument vector after name; argv stays
   // valid until the next call. A call with more arguments than MaxArgs - 1 is reported and
   // the excess left out.
   void getArgcArgv(const char* name, U32* argc, const char*** argv, bool popStackFrame = false);

   // ---- Integer arguments -------------------------------------------------------------------

   // Arguments pushed as integers whose text is not written yet: bit i of pending marks
   // argv[i], which reads "" until writeIntegerArgument writes its text there.
   struct IntegerArguments
   {
      U64 pending = 0;
      S32 values[MaxArgs];
   };
   static_assert(MaxArgs <= 64, "one bit per argument");
   // Pushes an integer as the next argument of the innermost frame, keeping room for its text
   // and writing none: a script function takes the integer itself.
   [[gnu::always_inline]] void pushInteger(S32 value)
   {
      mIntegerState = NoInteger;
      if (!hasRoom(0, 1, NumberTextSize + 2)) [[unlikely]]
         makeRoom(0, 1, NumberTextSize + 2);
      U32 index = mStartStack.size();
      mStartStack.pushWithinCapacity(mStart);
      // The argument's room for its text and end, then the separator that push writes; until
      // the text is written the argument reads "" and its room holds the value.
      char* place = mBuffer + mStart;
      place[0] = 0;
      std::memcpy(place + PendingValueOffset, &value, sizeof(value));
      place[NumberTextSize] = 0;
      place[NumberTextSize + 1] = 0;
      mStart += NumberTextSize + 1;
      mLength = 0;
      markPendingInteger(index, place, value);
   }
   // getArgcArgv leaving the texts of integer arguments unwritten and marked in integers.
   void getArgcArgv(const char* name, U32* argc, const char*** argv, IntegerArguments& integers);
   // Writes the text of a marked integer argument into its room (argv from the same call).
   static void writeIntegerArgument(const char** argv, IntegerArguments& integers, U32 index);
   static void writeIntegerArguments(const char** argv, IntegerArguments& integers);

   // ---- Arguments read in place ---------------------------------------------------------------

   // The number of arguments pushed in the innermost frame.
   U32 getFrameArgumentCount() const { return mStartStack.size() - mFrameStack.lastInRange().startIndex - 1; }
   // Hands the first count arguments of the innermost frame to visit(index, text, integer) in
   // order, read where they lie without an argument vector: an integer pushed without its text
   // comes as a null text and its value. Nothing is written or forgotten.
   template <typename Visit>
   [[gnu::always_inline]] void visitFrameArguments(U32 count, Visit&& visit) const
   {
      const Frame& frame = mFrameStack.lastInRange();
      const U32* starts = mStartStack.address() + frame.startIndex + 1;
      for (U32 i = 0; i < count; i++)
      {
         const char* place = mBuffer + starts[i];
         if ((frame.pendingIntegers >> i) & 1)
            visit(i, static_cast<const char*>(nullptr), pendingValue(place));
         else
            visit(i, place, S32(0));
      }
   }

   // ---- Buffers lent to callbacks -----------------------------------------------------------

   char* getReturnBuffer(U32 size);
   // Room of size bytes above the current string and everything lent since the last reset.
   char* getArgBuffer(U32 size);
   void clearFunctionOffset() { mFunctionOffset = 0; }
   U32 getFunctionOffset() const { return mFunctionOffset; }
   void setFunctionOffset(U32 offset) { mFunctionOffset = offset; }
   // Starts a run's strings above the current string's place and everything lent there, so
   // that a native callback that runs script keeps its buffers; the lending starts over.
   // restoreMark with the mark taken before goes back.
   void enterRun()
   {
      writePendingInteger();
      mStart += FrameSkip + mFunctionOffset;
      mFunctionOffset = 0;
      reserveCurrent(1)[0] = 0;
      mLength = 0;
   }

   // The place of the current string, which a run started by enterRun with no function offset
   // goes back to with leaveRunAt.
   U32 getStart() const { return mStart; }
   // Ends such a run: the current string is empty at start again, and nothing is lent. The
   // run's code left both stacks as it found them (a compiled run always does, but for an
   // aborted one, whose outer runs' marks then put them back).
   void leaveRunAt(U32 start)
   {
      mStart = start;
      mLength = 0;
      mFunctionOffset = 0;
      mIntegerState = NoInteger;
   }

   // ---- Balance -----------------------------------------------------------------------------

   // The marks that a run must find again when it ends; an aborted run restores them.
   struct Mark
   {
      U32 start;
      U32 length;
      U32 starts;
      U32 frames;
   };
   Mark getMark()
   {
      writePendingInteger();
      return {mStart, mLength, U32(mStartStack.size()), U32(mFrameStack.size())};
   }
   void restoreMark(const Mark& mark)
   {
      mStart = mark.start;
      mLength = mark.length;
      mIntegerState = NoInteger;
      // A run that ended normally left both stacks as it found them.
      if (mStartStack.size() != mark.starts || mFrameStack.size() != mark.frames) [[unlikely]]
         dropMarksAbove(mark);
   }
   // Frees the buffers that growth left behind. Texts lent out before a growth stay readable
   // there until the outermost run ends and calls this.
   void releaseRetiredBuffers();
   U32 getBufferSize() const { return mBufferSize; }
   U32 getFrameCount() const { return mFrameStack.size(); }

private:
   // Writes the text of an integer the current string is, if it is one not written yet: out of
   // line from the inline members, inline in the string building that most often meets one.
   [[gnu::always_inline]] void writePendingInteger()
   {
      if (mIntegerState != NoInteger) [[unlikely]]
         writePendingIntegerText();
   }
   [[gnu::noinline]] void writePendingIntegerText();
   [[gnu::always_inline]] void writePendingIntegerHere()
   {
      if (mIntegerState != NoInteger)
         writePendingIntegerTextHere();
   }
   [[gnu::always_inline]] void writePendingIntegerTextHere();
   // Makes the buffer hold at least size bytes, keeping what it held. The buffer's sizes are
   // 32-bit: a request beyond MaxBufferBytes (a string of about 4 GB) ends the program with a
   // report instead of wrapping round and writing past the buffer.
   void growBuffer(U64 size);
   // The part of restoreMark for a run that ended leaving strings or frames behind.
   void dropMarksAbove(const Mark& mark);
   void growLargeResult(U32 size);
   // The argument vector of the innermost frame, whose first argument's start is at the
   // start-stack index first (the frame's own start lies just below it).
   void collectArguments(const char* name, U32 first, U32* argc, const char*** argv);
   // Makes argument vectors up to the frame depth; out of line, as only new depths need it.
   void addArgVectors(U32 depth);
   // Writes the texts of the innermost frame's integer arguments pushed at or above the
   // start-stack index, and forgets them.
   void writePendingIntegersFrom(U32 startIndex);
   // Whether the innermost frame has integer arguments not written yet at or above the
   // start-stack index (a function's strings are built above the arguments it was called with,
   // which are left pending all the while).
   bool hasPendingIntegersFrom(U32 startIndex) const
   {
      if (!mFrameStack.size())
         return false;
      const Frame& frame = mFrameStack.lastInRange();
      U32 argument = firstArgumentFrom(frame, startIndex);
      return argument < FrameMarkCount && (frame.pendingIntegers >> argument);
   }
   // An integer argument's value, kept in its room until its text is written.
   static constexpr U32 PendingValueOffset = 4;
   static S32 pendingValue(const char* place)
   {
      S32 value;
      std::memcpy(&value, place + PendingValueOffset, sizeof(value));
      return value;
   }
   // Marks the argument at the start-stack index, whose room is at place, as an integer in the
   // innermost frame; one the frame cannot mark (none open, or beyond its marks) gets its text
   // at once.
   [[gnu::always_inline]] void markPendingInteger(U32 index, char* place, S32 value)
   {
      U32 argument = mFrameStack.size() ? index - mFrameStack.lastInRange().startIndex - 1 : FrameMarkCount;
      if (argument < FrameMarkCount) [[likely]]
         mFrameStack.lastInRange().pendingIntegers |= U64(1) << argument;
      else
         writeIntegerText(place, value);
   }
   // writeIntegerText is out of line and rare: inline, it would cost every caller a call's
   // saved registers.
   [[gnu::noinline]] static void writeIntegerText(char* place, S32 value);
   // Whether the frame stack, the start stack and the buffer hold frames, starts and bytes
   // more above the current string; makeRoom grows them out of line.
   bool hasRoom(U32 frames, U32 starts, U32 bytes) const
   {
      return (!frames || mFrameStack.size() + frames <= mFrameStack.capacity()) &&
             mStartStack.size() + starts <= mStartStack.capacity() && U64(mStart) + bytes <= mBufferSize;
   }
   [[gnu::noinline]] void makeRoom(U32 frames, U32 starts, U32 bytes);
   // The current string's place with room for size bytes; growth is out of line, as it is rare.
   char* reserveCurrent(U64 size)
   {
      if (mStart + size > mBufferSize)
         growBuffer(mStart + size);
      return mBuffer + mStart;
   }

   // A buffer that grows to ReserveFromSize bytes moves into a reservation of address space
   // (Platform::reservePageBuffer) of ReservedBufferBytes, as much as the buffer can ever
   // hold, and grows there in place: nothing moves after, so no copy is left behind however
   // large a string the script builds. Without a reservation (the system refuses it) the
   // buffer moves as it grows.
   static constexpr U32 ReserveFromSize = 1024 * 1024;
   static constexpr U64 ReservedBufferBytes = U64(1) << 32;
   // The most the buffer can be asked to hold: with the growth margin its size still fits 32 bits.
   static constexpr U64 MaxBufferBytes = 0xFFFFFFFFu - GrowthMargin;
   char* mBuffer = nullptr;
   U32 mBufferSize = 0;
   bool mBufferReserved = false;
   // One argument vector of MaxArgs entries per frame depth; they never move.
   Vector<const char**> mArgVectors;
   // An argument frame: the start-stack index of its own saved start (its arguments' starts lie
   // above), and the marks of its arguments pushed as integers whose texts are not written yet
   // (bit i for argument i, which reads "" until then).
   struct Frame
   {
      U32 startIndex;
      U64 pendingIntegers;
   };
   static constexpr U32 FrameMarkCount = 64;
   // The frame's argument at the start-stack index, or its first for an index below them.
   static U32 firstArgumentFrom(const Frame& frame, U32 startIndex)
   {
      U32 first = frame.startIndex + 1;
      return startIndex > first ? startIndex - first : 0;
   }
   Vector<Frame> mFrameStack;
   Vector<U32> mStartStack; // saved starts
   U32 mStart = 0;
   U32 mLength = 0;
   // Whether the current string is the integer mPendingInteger: its text not written yet
   // (mLength stale), or written already for a string set aside and taken back (see
   // rewindTerminate), which its consumers still take as the integer.
   enum : U8
   {
      NoInteger,
      IntegerUnwritten,
      IntegerWritten,
   } mIntegerState = NoInteger;
   S32 mPendingInteger = 0;
   // The start-stack index of a string set aside (advance) that is the integer mAsideInteger,
   // or NoAside: the string there is that integer's text while nothing joins or pops it.
   static constexpr U32 NoAside = U32(-1);
   U32 mAsideIndex = NoAside;
   S32 mAsideInteger = 0;
   // Forgets the integer set aside at or above the start-stack index.
   void forgetAsideFrom(U32 index)
   {
      if (mAsideIndex >= index)
         mAsideIndex = NoAside;
   }
   U32 mFunctionOffset = 0;
   char* mLargeResult = nullptr;
   U32 mLargeResultSize = 0;
   Vector<char*> mRetired;
};

// The one string stack of the interpreter.
extern StringStack STR;

namespace Con
{
// A buffer a native callback fills with its result text: at the place the interpreter reads the
// result for up to 512 bytes, else a separate large buffer.
char* getReturnBuffer(U32 size);
// Scratch of size bytes that lives until the current call ends.
char* getArgBuffer(U32 size);
// A 32-byte argument buffer holding the number as text (Number::formatInt, Number::formatFloat).
char* getIntArg(S32 value);
char* getFloatArg(F64 value);
// A return buffer holding the first length bytes of text and a terminator; text may lie in the
// string stack itself (an argument being cut down).
char* getReturnCopy(const char* text, U32 length);
// A return buffer holding the whole text; an empty one when there is none.
char* getReturnCopy(const char* text);
} // namespace Con
