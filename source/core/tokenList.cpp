// TokenList routines over a pair of growable result buffers: each result is built in the
// spare buffer, so the previous result can be read while the next one is written.
#include "core/tokenList.h"

#include <cstring>

#include "core/memory.h"
#include "platform/platformAssert.h"

namespace
{
struct ResultBuffer
{
   char* data = nullptr;
   U32 capacity = 0;
};

ResultBuffer gBuffers[2];
U32 gCurrent = 0;

// Collects one result in the spare buffer and makes it the current one.
class ResultWriter
{
public:
   ResultWriter() : mOut(gBuffers[gCurrent ^ 1]) {}

   void append(const char* text, U32 length)
   {
      reserve(length);
      std::memcpy(mOut.data + mLength, text, length);
      mLength += length;
   }
   void appendRepeated(char c, U32 count)
   {
      reserve(count);
      std::memset(mOut.data + mLength, c, count);
      mLength += count;
   }
   const char* finish()
   {
      if (mLength == 0)
         return "";
      mOut.data[mLength] = 0;
      gCurrent ^= 1;
      return mOut.data;
   }

private:
   // Room for count more characters and the terminator.
   void reserve(U32 count)
   {
      U64 needed = U64(mLength) + count + 1;
      if (needed <= mOut.capacity)
         return;
      AssertFatal(needed <= U32_MAX, "TokenList - result too long");
      U64 capacity = mOut.capacity ? U64(mOut.capacity) * 2 : 1024;
      if (capacity < needed || capacity > U32_MAX)
         capacity = needed;
      mOut.data = static_cast<char*>(Memory::realloc(mOut.data, std::size_t(capacity)));
      mOut.capacity = U32(capacity);
   }

   ResultBuffer& mOut;
   U32 mLength = 0;
};

// Separators are compared as unsigned bytes; the terminator is never one.
bool isSeparator(char c, const char* separators)
{
   if (c == 0)
      return false;
   for (const char* s = separators; *s; s++)
      if (U8(*s) == U8(c))
         return true;
   return false;
}

// The separator that ends the token starting at p, or the text's terminator.
const char* tokenEnd(const char* p, const char* separators)
{
   while (*p && !isSeparator(*p, separators))
      p++;
   return p;
}

// Where the token at index starts. skipped receives how many tokens were passed over; when
// the text runs out first (no separator after token skipped) the result is null.
const char* tokenStart(const char* text, U32 index, const char* separators, U32* skipped = nullptr)
{
   const char* p = text;
   U32 k = 0;
   for (; k < index; k++)
   {
      const char* end = tokenEnd(p, separators);
      if (!*end)
      {
         p = nullptr;
         break;
      }
      p = end + 1;
   }
   if (skipped)
      *skipped = k;
   return p;
}

const char* copyResult(const char* begin, const char* end)
{
   ResultWriter out;
   out.append(begin, U32(end - begin));
   return out.finish();
}
} // namespace

const char* TokenList::getToken(const char* text, U32 index, const char* separators)
{
   const char* start = tokenStart(text, index, separators);
   if (!start)
      return "";
   return copyResult(start, tokenEnd(start, separators));
}

const char* TokenList::getTokens(const char* text, U32 first, U32 last, const char* separators)
{
   if (first > last)
      return "";
   const char* start = tokenStart(text, first, separators);
   if (!start)
      return "";
   // The end of token last, or of the text when it has fewer tokens.
   const char* end = tokenEnd(start, separators);
   for (U32 i = first; i < last && *end; i++)
      end = tokenEnd(end + 1, separators);
   return copyResult(start, end);
}

U32 TokenList::getTokenCount(const char* text, const char* separators)
{
   if (!*text)
      return 0;
   U32 count = 0;
   const char* p = text;
   for (; *p; p++)
      if (isSeparator(*p, separators))
         count++;
   return isSeparator(p[-1], separators) ? count : count + 1;
}

const char* TokenList::setToken(const char* text, U32 index, const char* token, const char* separators)
{
   U32 skipped;
   const char* start = tokenStart(text, index, separators, &skipped);
   ResultWriter out;
   if (start)
   {
      out.append(text, U32(start - text));
      out.append(token, U32(std::strlen(token)));
      const char* rest = tokenEnd(start, separators);
      out.append(rest, U32(std::strlen(rest)));
   }
   else
   {
      // Too few tokens: pad with the first separator until the index exists.
      out.append(text, U32(std::strlen(text)));
      if (*separators)
         out.appendRepeated(*separators, index - skipped);
      out.append(token, U32(std::strlen(token)));
   }
   return out.finish();
}

const char* TokenList::removeToken(const char* text, U32 index, const char* separators)
{
   const char* start = tokenStart(text, index, separators);
   if (!start)
      return text;
   const char* end = tokenEnd(start, separators);
   ResultWriter out;
   if (*end)
   {
      out.append(text, U32(start - text));
      out.append(end + 1, U32(std::strlen(end + 1)));
   }
   else if (start != text)
   {
      // The last token goes with the separator before it.
      out.append(text, U32(start - 1 - text));
   }
   return out.finish();
}
