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

// Makes room for needed bytes in the buffer: twice its size, or needed when that is more.
void reserveBuffer(ResultBuffer& buffer, U64 needed)
{
   if (needed <= buffer.capacity)
      return;
   AssertFatal(needed <= U32_MAX, "TokenList - result too long");
   U64 capacity = buffer.capacity ? U64(buffer.capacity) * 2 : 1024;
   if (capacity < needed || capacity > U32_MAX)
      capacity = needed;
   buffer.data = static_cast<char*>(Memory::realloc(buffer.data, std::size_t(capacity)));
   buffer.capacity = U32(capacity);
}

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
   void reserve(U32 count) { reserveBuffer(mOut, U64(mLength) + count + 1); }

   ResultBuffer& mOut;
   U32 mLength = 0;
};

// The characters that stop a scan for the end of a token: the separators, compared as unsigned
// bytes, and the terminator, which is never a separator. Kept for the last separators asked for
// (when they are few, as the word, field and record separators are), so that a scan tests each
// character with one lookup; every new set counts a generation, which the position memo below
// keeps.
struct StopTable
{
   bool stops[256] = {};
   char separators[16] = {};
   bool kept = false;
   U64 generation = 0;
};
StopTable gStops;

const bool* stopsFor(const char* separators)
{
   const std::size_t length = std::strlen(separators);
   const bool fits = length < sizeof gStops.separators;
   if (gStops.kept && fits && std::memcmp(gStops.separators, separators, length + 1) == 0)
      return gStops.stops;
   std::memset(gStops.stops, 0, sizeof gStops.stops);
   gStops.stops[0] = true;
   for (const char* s = separators; *s; s++)
      gStops.stops[U8(*s)] = true;
   gStops.kept = fits;
   if (fits)
      std::memcpy(gStops.separators, separators, length + 1);
   gStops.generation++;
   return gStops.stops;
}

bool isSeparator(char c, const bool* stops)
{
   return c != 0 && stops[U8(c)];
}

// The separator that ends the token starting at p, or the text's terminator.
const char* tokenEnd(const char* p, const bool* stops)
{
   while (!stops[U8(*p)])
      p++;
   return p;
}

// Where the last token found by index started in the last text scanned, with that text up to
// there: a script walks the tokens of a text by index, a call each, and each call would scan
// again from the text's start. A later call whose text begins with the kept part, with the same
// separators, for that token or a later one, starts from there; comparing the kept part costs
// far less than finding its tokens again.
struct PositionMemo
{
   ResultBuffer text; // the scanned text up to offset, terminated there
   U32 offset = 0;
   U32 index = 0;
   U64 generation = 0;
};
PositionMemo gPosition;

// Where the memo lets a scan of text for token index start, with the tokens before it.
const char* memoStart(const char* text, U32 index, U32& passed)
{
   passed = 0;
   if (!gPosition.index || gPosition.generation != gStops.generation || index < gPosition.index ||
       std::strncmp(text, gPosition.text.data, gPosition.offset) != 0)
      return text;
   passed = gPosition.index;
   return text + gPosition.offset;
}

// Keeps where token index starts in text (at start); known is how much of the kept text the
// scan found text to begin with.
void rememberStart(const char* text, const char* start, U32 index, U32 known)
{
   const U32 offset = U32(start - text);
   reserveBuffer(gPosition.text, U64(offset) + 1);
   if (offset > known)
      std::memcpy(gPosition.text.data + known, text + known, offset - known);
   gPosition.text.data[offset] = 0;
   gPosition.offset = offset;
   gPosition.index = index;
   gPosition.generation = gStops.generation;
}

// Where the token at index starts. skipped receives how many tokens were passed over; when
// the text runs out first (no separator after token skipped) the result is null.
const char* tokenStart(const char* text, U32 index, const bool* stops, U32* skipped = nullptr)
{
   U32 k;
   const char* p = memoStart(text, index, k);
   const U32 known = U32(p - text);
   for (; k < index; k++)
   {
      const char* end = tokenEnd(p, stops);
      if (!*end)
      {
         p = nullptr;
         break;
      }
      p = end + 1;
   }
   if (skipped)
      *skipped = k;
   if (p && index)
      rememberStart(text, p, index, known);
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
   const bool* stops = stopsFor(separators);
   const char* start = tokenStart(text, index, stops);
   if (!start)
      return "";
   return copyResult(start, tokenEnd(start, stops));
}

const char* TokenList::getTokens(const char* text, U32 first, U32 last, const char* separators)
{
   if (first > last)
      return "";
   const bool* stops = stopsFor(separators);
   const char* start = tokenStart(text, first, stops);
   if (!start)
      return "";
   // The end of token last, or of the text when it has fewer tokens.
   const char* end = tokenEnd(start, stops);
   for (U32 i = first; i < last && *end; i++)
      end = tokenEnd(end + 1, stops);
   return copyResult(start, end);
}

U32 TokenList::getTokenCount(const char* text, const char* separators)
{
   if (!*text)
      return 0;
   const bool* stops = stopsFor(separators);
   U32 count = 0;
   const char* p = text;
   for (; *p; p++)
      count += stops[U8(*p)];
   return isSeparator(p[-1], stops) ? count : count + 1;
}

const char* TokenList::setToken(const char* text, U32 index, const char* token, const char* separators)
{
   U32 skipped;
   const bool* stops = stopsFor(separators);
   const char* start = tokenStart(text, index, stops, &skipped);
   ResultWriter out;
   if (start)
   {
      out.append(text, U32(start - text));
      out.append(token, U32(std::strlen(token)));
      const char* rest = tokenEnd(start, stops);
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
   const bool* stops = stopsFor(separators);
   const char* start = tokenStart(text, index, stops);
   if (!start)
      return text;
   const char* end = tokenEnd(start, stops);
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
