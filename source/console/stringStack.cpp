// The interpreter's string stack (see stringStack.h) and the result and argument buffers it
// lends to native callbacks.
#include "console/stringStack.h"

#include <cmath>
#include <cstring>

#include "console/console.h"
#include "platform/numberConversion.h"
#include "core/memory.h"
#include "platform/pageBuffer.h"
#include "platform/platformAssert.h"
#include "platform/platformString.h"

StringStack STR;

static_assert(StringStack::NumberTextSize >= Number::TextSize);

StringStack::StringStack()
{
   growBuffer(InitialSize - GrowthMargin);
   growLargeResult(InitialLargeResultSize - GrowthMargin);
   mBuffer[0] = 0;
}

StringStack::~StringStack()
{
   releaseRetiredBuffers();
   for (const char** vector : mArgVectors)
      Memory::free(vector);
   if (mBufferReserved)
      Platform::freePageBuffer(mBuffer, ReservedBufferBytes);
   else
      Memory::free(mBuffer);
   Memory::free(mLargeResult);
}

void StringStack::growBuffer(U64 size)
{
   if (size <= mBufferSize)
      return;
   AssertFatal(size <= MaxBufferBytes,
               formatToScratch("StringStack - a string of %llu bytes is more than the console can hold",
                               (unsigned long long)size));
   // A buffer that moves is kept, unchanged, until the outermost run ends: argument vectors and
   // buffers lent to callbacks may still point into it. Beyond the small sizes the buffer at
   // least doubles, so the buffers kept while a long run builds a large string add up to less
   // than the last one (growing by the margin alone kept a quadratic trail of copies).
   U32 newSize = U32(size) + GrowthMargin;
   if (mBufferSize >= LinearGrowthLimit && mBufferSize <= 0x7FFFFFFFu && newSize < mBufferSize * 2)
      newSize = mBufferSize * 2;
   if (mBufferReserved)
   {
      mBufferSize = newSize;
      return;
   }
   char* grown = newSize >= ReserveFromSize ? Platform::reservePageBuffer(ReservedBufferBytes) : nullptr;
   mBufferReserved = grown;
   if (!grown)
      grown = static_cast<char*>(Memory::alloc(newSize));
   if (mBuffer)
   {
      std::memcpy(grown, mBuffer, mBufferSize);
      mRetired.push_back(mBuffer);
   }
   mBuffer = grown;
   mBufferSize = newSize;
}

void StringStack::makeRoom(U32 frames, U32 starts, U32 bytes)
{
   if (mFrameStack.size() + frames > mFrameStack.capacity())
      mFrameStack.reserve(vectorGrowthCount(mFrameStack.capacity(), mFrameStack.size() + frames));
   if (mStartStack.size() + starts > mStartStack.capacity())
      mStartStack.reserve(vectorGrowthCount(mStartStack.capacity(), mStartStack.size() + starts));
   growBuffer(U64(mStart) + bytes);
}

void StringStack::growLargeResult(U32 size)
{
   if (size <= mLargeResultSize)
      return;
   AssertFatal(size <= MaxBufferBytes,
               formatToScratch("StringStack - a result of %u bytes is more than the console can hold", size));
   mLargeResultSize = size + GrowthMargin;
   mLargeResult = static_cast<char*>(Memory::realloc(mLargeResult, mLargeResultSize));
}

void StringStack::releaseRetiredBuffers()
{
   for (char* buffer : mRetired)
      Memory::free(buffer);
   mRetired.clear();
}

// ---- The current string --------------------------------------------------------------------

void StringStack::setStringValue(const char* text, U32 length)
{
   // The text may lie in the buffer, above or below the current string, or in a buffer growth
   // retires: it is moved only after the room is made, and memmove allows the overlap.
   char* current = reserveCurrent(U64(length) + 1);
   std::memmove(current, text, length);
   current[length] = 0;
   mLength = length;
   mIntegerState = NoInteger;
}

void StringStack::setStringValue(const char* text)
{
   if (!text)
      text = "";
   setStringValue(text, strLength(text));
}

inline void StringStack::writePendingIntegerTextHere()
{
   if (mIntegerState == IntegerUnwritten)
      mLength = Number::formatInt(reserveCurrent(NumberTextSize), mPendingInteger);
   mIntegerState = NoInteger;
}

void StringStack::writePendingIntegerText()
{
   writePendingIntegerTextHere();
}

void StringStack::setFloatValue(F64 value)
{
   // An exact whole number, the usual case, is its integer's text as the rule below writes it
   // (-0 included: it rounds to 0), written when something reads it if it has 32 bits.
   if (Number::isWholeS32(value))
      return setIntValue(S32(value));
   mIntegerState = NoInteger;
   if (value > -WholeTextLimit && value < WholeTextLimit && F64(S64(value)) == value)
   {
      mLength = Number::formatInt(reserveCurrent(NumberTextSize), S64(value));
      return;
   }
   if (std::fabs(value - std::floor(value + 0.499999)) <= 1e-6)
      mLength = Number::formatFixed(reserveCurrent(Number::FixedTextSize), std::floor(value + 0.49999));
   else
      mLength = Number::formatGeneral(reserveCurrent(NumberTextSize), value);
}

// ---- Building strings ----------------------------------------------------------------------

void StringStack::advance()
{
   // An integer set aside comes back as one when the strings above it are dropped (see
   // rewindTerminate): a field store sets its value aside while it selects the field.
   if (mIntegerState != NoInteger)
   {
      mAsideIndex = mStartStack.size();
      mAsideInteger = mPendingInteger;
   }
   writePendingIntegerHere();
   mStartStack.push_back(mStart);
   mStart += mLength;
   mLength = 0;
}

void StringStack::advanceChar(char c)
{
   writePendingIntegerHere();
   mStartStack.push_back(mStart);
   mStart += mLength;
   char* place = reserveCurrent(2);
   place[0] = c;
   place[1] = 0;
   mStart += 1;
   mLength = 0;
}

void StringStack::rewind()
{
   writePendingIntegerHere();
   // A string joined onto an integer argument reads the integer's text.
   if (hasPendingIntegersFrom(mStartStack.size() - 1))
      writePendingIntegersFrom(mStartStack.size() - 1);
   // The string below ends where the current one starts (or at the separator before it), so
   // the joined length is known; a NUL separator (an argument's) ends the joined text there.
   U32 joined = mStart - mStartStack.lastInRange();
   mStart = mStartStack.lastInRange();
   mStartStack.pop_back();
   forgetAsideFrom(mStartStack.size());
   if (joined && mBuffer[mStart + joined - 1] == 0)
      mLength = strLength(mBuffer + mStart);
   else
      mLength = joined + mLength;
}

void StringStack::rewindTerminate()
{
   mBuffer[mStart] = 0;
   mLength = 0;
   mIntegerState = NoInteger;
   // The string below comes back as it was: an integer set aside is that integer again.
   const bool integerAside = mAsideIndex == mStartStack.size() - 1;
   rewind();
   if (integerAside)
   {
      mIntegerState = IntegerWritten;
      mPendingInteger = mAsideInteger;
   }
}

bool StringStack::compare()
{
   writePendingIntegerHere();
   if (hasPendingIntegersFrom(mStartStack.size() - 1))
      writePendingIntegersFrom(mStartStack.size() - 1);
   U32 right = mStart;
   mStart = mStartStack.lastInRange();
   mStartStack.pop_back();
   forgetAsideFrom(mStartStack.size());
   bool equal = strCompareNoCase(mBuffer + mStart, mBuffer + right) == 0;
   mBuffer[mStart] = 0;
   mLength = 0;
   return equal;
}

// ---- Argument frames -----------------------------------------------------------------------

void StringStack::getArgcArgv(const char* name, U32* argc, const char*** argv, bool popStackFrame)
{
   U32 first = mFrameStack.lastInRange().startIndex + 1;
   writePendingIntegersFrom(first);
   collectArguments(name, first, argc, argv);
   if (popStackFrame)
      popFrame();
}

void StringStack::collectArguments(const char* name, U32 first, U32* argc, const char*** argv)
{
   U32 count = mStartStack.size() - first;
   if (count > MaxArgs - 1)
   {
      Con::errorf(ConsoleLogEntry::Script, "%s: called with %u arguments; only the first %u are passed.",
                  name ? name : "", count, MaxArgs - 1);
      count = MaxArgs - 1;
   }
   // Each frame depth has its own vector, so that a nested call never overwrites the
   // arguments of a native callback still running below it.
   U32 depth = mFrameStack.size() - 1;
   if (depth >= mArgVectors.size())
      addArgVectors(depth);
   const char** vector = mArgVectors.inRange(depth);
   vector[0] = name;
   const U32* starts = mStartStack.address() + first;
   for (U32 i = 0; i < count; i++)
      vector[i + 1] = mBuffer + starts[i];
   *argc = count + 1;
   *argv = vector;
}

void StringStack::addArgVectors(U32 depth)
{
   while (mArgVectors.size() <= depth)
      mArgVectors.push_back(static_cast<const char**>(Memory::alloc(sizeof(const char*) * MaxArgs)));
}

void StringStack::getArgcArgv(const char* name, U32* argc, const char*** argv, IntegerArguments& integers)
{
   Frame& frame = mFrameStack.lastInRange();
   U32 first = frame.startIndex + 1;
   // Argument i is argv[i + 1]; arguments beyond the most a call passes are left out.
   integers.pending = (frame.pendingIntegers << 1) & ((U64(1) << MaxArgs) - 1);
   frame.pendingIntegers = 0;
   for (U64 left = integers.pending; left; left &= left - 1)
   {
      U32 index = U32(__builtin_ctzll(left));
      integers.values[index] = pendingValue(mBuffer + mStartStack.inRange(first + index - 1));
   }
   collectArguments(name, first, argc, argv);
}

void StringStack::writeIntegerArgument(const char** argv, IntegerArguments& integers, U32 index)
{
   U64 bit = U64(1) << index;
   if (!(integers.pending & bit))
      return;
   integers.pending &= ~bit;
   Number::formatInt(const_cast<char*>(argv[index]), integers.values[index]);
}

void StringStack::writeIntegerArguments(const char** argv, IntegerArguments& integers)
{
   for (U32 index = 1; integers.pending; index++)
      writeIntegerArgument(argv, integers, index);
}

void StringStack::writeIntegerText(char* place, S32 value)
{
   Number::formatInt(place, value);
}

void StringStack::writePendingIntegersFrom(U32 startIndex)
{
   if (!mFrameStack.size())
      return;
   Frame& frame = mFrameStack.lastInRange();
   U32 first = frame.startIndex + 1;
   for (U32 argument = firstArgumentFrom(frame, startIndex);
        argument < FrameMarkCount && (frame.pendingIntegers >> argument); argument++)
   {
      U64 bit = U64(1) << argument;
      if (!(frame.pendingIntegers & bit))
         continue;
      frame.pendingIntegers &= ~bit;
      if (first + argument < mStartStack.size())
      {
         char* place = mBuffer + mStartStack.inRange(first + argument);
         writeIntegerText(place, pendingValue(place));
      }
   }
}

// ---- Buffers lent to callbacks -------------------------------------------------------------

char* StringStack::getReturnBuffer(U32 size)
{
   // A buffer lent at the current string's place takes it over as a written text would.
   writePendingInteger();
   if (size > ReturnBufferInPlace)
   {
      growLargeResult(size);
      return mLargeResult;
   }
   // Above the scratch lent since the last reset, so the two never overlap.
   growBuffer(U64(mStart) + mFunctionOffset + size);
   return mBuffer + mStart + mFunctionOffset;
}

char* StringStack::getArgBuffer(U32 size)
{
   writePendingInteger();
   growBuffer(U64(mStart) + mFunctionOffset + size);
   char* buffer = mBuffer + mStart + mFunctionOffset;
   mFunctionOffset += size;
   return buffer;
}

void StringStack::dropMarksAbove(const Mark& mark)
{
   mStartStack.setSize(mark.starts);
   forgetAsideFrom(mark.starts);
   mFrameStack.setSize(mark.frames);
   // The innermost frame forgets the integer arguments whose starts are gone.
   if (!mFrameStack.size())
      return;
   Frame& frame = mFrameStack.lastInRange();
   U32 kept = mark.starts > frame.startIndex ? mark.starts - frame.startIndex - 1 : 0;
   if (kept < FrameMarkCount)
      frame.pendingIntegers &= (U64(1) << kept) - 1;
}

// ---- Console entry points ------------------------------------------------------------------

char* Con::getReturnBuffer(U32 size)
{
   return STR.getReturnBuffer(size);
}

char* Con::getArgBuffer(U32 size)
{
   return STR.getArgBuffer(size);
}

char* Con::getIntArg(S32 value)
{
   char* buffer = STR.getArgBuffer(StringStack::NumberTextSize);
   Number::formatInt(buffer, value);
   return buffer;
}

char* Con::getFloatArg(F64 value)
{
   char* buffer = STR.getArgBuffer(StringStack::NumberTextSize);
   Number::formatFloat(buffer, value);
   return buffer;
}

char* Con::getReturnCopy(const char* text, U32 length)
{
   char* buffer = STR.getReturnBuffer(length + 1);
   std::memmove(buffer, text, length);
   buffer[length] = 0;
   return buffer;
}

char* Con::getReturnCopy(const char* text)
{
   return text ? getReturnCopy(text, strLength(text)) : getReturnCopy("", 0);
}
