// TSShapeAlloc: checked reads from the three assembly streams, room in the shape's block, and
// the write buffers.
#include "ts/tsShapeAlloc.h"

namespace
{
// The block may be this many times larger than the streams it is built from (plus a fixed
// allowance): every array in it is read from the streams, and no structure grows more than
// this from its stored form. A larger request is a malformed count and fails the assembly.
constexpr U64 BlockGrowthLimit = 64;
// Keeps small files from failing on the factor alone: streams totalling 1000 bytes may ask for 64
// * 1000 + 1048576 = 1112576 bytes.
constexpr U64 BlockAllowance = 1 << 20;
} // namespace

// The counting pass passes clear as true. The copying pass must pass false, since it needs the
// destination, capacity and limit left by the first pass and doAlloc, and a failure already
// recorded has to stay recorded.
void TSShapeAlloc::setRead(const S32* words, U32 wordCount, const S16* shorts, U32 shortCount, const S8* bytes,
                           U32 byteCount, bool clear)
{
   m32.setRead(words, wordCount);
   m16.setRead(shorts, shortCount);
   m8.setRead(bytes, byteCount);
   // Both passes read the same guards from the start of the streams, so the expected values
   // restart at zero each time.
   m32.mGuardRead = m16.mGuardRead = m8.mGuardRead = 0;
   mMultiplier = 1;
   if (clear)
   {
      mDest = nullptr;
      mSize = 0;
      mCapacity = 0;
      mFailed = false;
      mRefusedSize = 0;
      mLimit = (U64(wordCount) * 4 + U64(shortCount) * 2 + byteCount) * BlockGrowthLimit + BlockAllowance;
   }
}

U8* TSShapeAlloc::doAlloc()
{
   U8* block = new U8[mSize ? mSize : 1]();
   mDest = block;
   // The counted total becomes the capacity, and mSize turns into the write offset. The copying
   // pass must therefore repeat the same reservations in the same order; asking for more than was
   // counted fails in reserveBytes.
   mCapacity = mSize;
   mSize = 0;
   return block;
}

bool TSShapeAlloc::checkCount32(S32 n, U32 itemSize)
{
   // remaining() counts words, so itemSize is in words too. The product is 64-bit because n = 2^30
   // with itemSize 4 would wrap to 0 in 32 bits and pass.
   if (n < 0 || U64(n) * itemSize > m32.remaining())
   {
      mFailed = true;
      return false;
   }
   return true;
}

template <class T>
T TSShapeAlloc::readOne(TSAllocStream<T>& stream)
{
   const T* at;
   if (!stream.take(1, at))
   {
      mFailed = true;
      return 0;
   }
   return *at;
}

template <class T>
const T* TSShapeAlloc::pointer(TSAllocStream<T>& stream, S32 n)
{
   const T* at;
   if (!stream.take(n, at))
      mFailed = true;
   return at;
}

S32 TSShapeAlloc::get32() { return readOne(m32); }
S16 TSShapeAlloc::get16() { return readOne(m16); }
S8 TSShapeAlloc::get8() { return readOne(m8); }
const S32* TSShapeAlloc::getPointer32(S32 n) { return pointer(m32, n); }
const S16* TSShapeAlloc::getPointer16(S32 n) { return pointer(m16, n); }
const S8* TSShapeAlloc::getPointer8(S32 n) { return pointer(m8, n); }

const char* TSShapeAlloc::getString8(S32& length)
{
   const char* text = reinterpret_cast<const char*>(m8.current());
   // The search is bounded by what is left in the stream, so text without a NUL fails instead of
   // running on.
   const void* end = m8.remaining() ? std::memchr(text, 0, m8.remaining()) : nullptr;
   if (!end)
   {
      length = 0;
      mFailed = true;
      return nullptr;
   }
   length = S32(static_cast<const char*>(end) - text);
   // Takes the NUL as well: "node" gives length 4 but advances the stream by 5 bytes.
   getPointer8(length + 1);
   return text;
}

bool TSShapeAlloc::get32(S32* dest, S32 n)
{
   const S32* at = pointer(m32, n);
   if (!at)
      return false;
   if (n > 0)
      std::memcpy(dest, at, size_t(n) * sizeof(S32));
   return true;
}

void* TSShapeAlloc::reserveBytes(S64 bytes)
{
   // Summed in 64 bits so a huge request is compared with the limit before it is narrowed into
   // mSize.
   U64 grown = U64(mSize) + U64(bytes < 0 ? 0 : bytes) * mMultiplier;
   if (bytes < 0 || grown > mLimit || (mDest && grown > mCapacity))
   {
      // Only the first size over the limit is kept, as later ones merely follow from it.
      if (bytes >= 0 && grown > mLimit && !mRefusedSize)
         mRefusedSize = grown;
      mFailed = true;
      return nullptr;
   }
   void* at = mDest ? mDest + mSize : nullptr;
   mSize = U32(grown);
   return at;
}

void TSShapeAlloc::align(U32 boundary)
{
   // With mSize 10 and boundary 4 the pad is 2; with mSize 12 the outer modulo turns 4 into 0.
   U32 pad = (boundary - mSize % boundary) % boundary;
   reserveBytes(pad);
}

template <class T>
T* TSShapeAlloc::copyToShape(TSAllocStream<T>& stream, S32 n, bool returnSomething)
{
   // The stream advances in the counting pass too, so later counts are read from the same
   // positions in both passes.
   const T* source = pointer(stream, n);
   if (!source)
      return nullptr;
   T* dest = reserve<T>(n);
   if (dest)
   {
      if (n > 0)
         std::memcpy(dest, source, size_t(n) * sizeof(T));
      return dest;
   }
   // A null dest means either counting or failure; only when counting may the caller get the
   // stream's own words, which must not be written through.
   return returnSomething && !mFailed ? const_cast<T*>(source) : nullptr;
}

S32* TSShapeAlloc::copyToShape32(S32 n, bool returnSomething) { return copyToShape(m32, n, returnSomething); }
S16* TSShapeAlloc::copyToShape16(S32 n, bool returnSomething) { return copyToShape(m16, n, returnSomething); }
S8* TSShapeAlloc::copyToShape8(S32 n, bool returnSomething) { return copyToShape(m8, n, returnSomething); }

bool TSShapeAlloc::checkGuard()
{
   // A mismatch in one stream skips reading the later ones, which leaves the streams out of step,
   // but the assembly has failed by then.
   bool same = readOne(m32) == m32.mGuardRead && readOne(m16) == m16.mGuardRead && readOne(m8) == m8.mGuardRead;
   m32.mGuardRead++;
   m16.mGuardRead++;
   m8.mGuardRead++;
   if (!same)
      mFailed = true;
   return same;
}

void TSShapeAlloc::setGuard()
{
   set32(m32.mGuardWritten++);
   set16(m16.mGuardWritten++);
   set8(m8.mGuardWritten++);
}

void TSShapeAlloc::clearWrite()
{
   m32.mWrite.clear();
   m16.mWrite.clear();
   m8.mWrite.clear();
   m32.mGuardWritten = m16.mGuardWritten = m8.mGuardWritten = 0;
}

std::vector<S32> TSShapeAlloc::takeWritten(U32& start16, U32& start8)
{
   std::vector<S32> buffer = m32.mWrite;
   // Both starts are word indices. With 10 words, 3 shorts and 5 bytes, start16 is 10, the shorts
   // fill 2 words, start8 is 12 and the buffer ends at 14 words.
   start16 = U32(buffer.size());
   buffer.resize(start16 + (m16.mWrite.size() + 1) / 2, 0);
   if (!m16.mWrite.empty())
      std::memcpy(buffer.data() + start16, m16.mWrite.data(), m16.mWrite.size() * sizeof(S16));
   start8 = U32(buffer.size());
   buffer.resize(start8 + (m8.mWrite.size() + 3) / 4, 0);
   if (!m8.mWrite.empty())
      std::memcpy(buffer.data() + start8, m8.mWrite.data(), m8.mWrite.size());
   clearWrite();
   return buffer;
}
