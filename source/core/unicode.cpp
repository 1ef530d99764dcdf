// UTF-8 / UTF-16 conversion, one character at a time and whole strings, over the lead-byte
// and surrogate class tables.
#include "core/unicode.h"

#include <cstring>
#include <optional>

#include "core/frameAllocator.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"

namespace
{
// Sequence length announced by a UTF-8 byte, indexed by byte / 2: 1 for ASCII, 0 for
// continuation bytes and the invalid 0xFE/0xFF, 2 to 6 for lead bytes.
constexpr U8 sequenceLengthOf(U32 halfByte)
{
   U32 byte = halfByte * 2;
   if (byte < 0x80)
      return 1;
   if (byte < 0xC0)
      return 0;
   if (byte < 0xE0)
      return 2;
   if (byte < 0xF0)
      return 3;
   if (byte < 0xF8)
      return 4;
   if (byte < 0xFC)
      return 5;
   if (byte < 0xFE)
      return 6;
   return 0;
}

struct LeadByteTable
{
   U8 length[128];
   constexpr LeadByteTable() : length()
   {
      for (U32 i = 0; i < 128; i++)
         length[i] = sequenceLengthOf(i);
   }
};
constexpr LeadByteTable kLeadBytes;

U32 sequenceLength(UTF8 byte)
{
   return kLeadBytes.length[U8(byte) >> 1];
}

// Payload bits of a lead byte, by sequence length.
constexpr U8 kLeadMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
// Smallest value each sequence length may encode; anything smaller is an overlong form.
constexpr UTF32 kMinimumValue[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

// UTF-16 unit classes, indexed by unit / 1024.
enum SurrogateClass : U8
{
   Plain = 0,
   HighSurrogate = 1,
   LowSurrogate = 2,
};

struct SurrogateTable
{
   U8 type[64];
   constexpr SurrogateTable() : type()
   {
      for (U32 i = 0; i < 64; i++)
         type[i] = (i >= 0xD800 / 1024 && i < 0xDC00 / 1024)   ? HighSurrogate
                   : (i >= 0xDC00 / 1024 && i < 0xE000 / 1024) ? LowSurrogate
                                                                : Plain;
   }
};
constexpr SurrogateTable kSurrogates;

U8 surrogateClass(UTF16 unit)
{
   return kSurrogates.type[unit >> 10];
}

bool isSurrogate(UTF32 value)
{
   return value >= 0xD800 && value <= 0xDFFF;
}

// A code point the conversions can carry: the basic plane without the surrogates.
UTF32 toBasicPlane(UTF32 value)
{
   return (isSurrogate(value) || value > 0xFFFF) ? kReplacementChar : value;
}

// Scratch for the _create conversions: frame memory when the frame allocator has room,
// the heap for texts too large for it (or before the frame allocator exists).
template <class T>
class ConversionScratch
{
public:
   explicit ConversionScratch(U32 count)
   {
      if (FrameAllocator::isInitialized() &&
          U64(count) * sizeof(T) + FrameAllocator::Alignment <= FrameAllocator::getFreeSpace())
         mFrame.emplace(count);
      else
         mHeap = new T[count];
   }
   ~ConversionScratch() { delete[] mHeap; }
   ConversionScratch(const ConversionScratch&) = delete;
   ConversionScratch& operator=(const ConversionScratch&) = delete;

   T* address() { return mFrame ? mFrame->address() : mHeap; }

private:
   std::optional<FrameTemp<T>> mFrame;
   T* mHeap = nullptr;
};

// An exact new[] copy of count units and a terminator.
template <class T>
T* exactCopy(const T* units, U32 count)
{
   T* copy = new T[count + 1];
   std::memcpy(copy, units, count * sizeof(T));
   copy[count] = 0;
   return copy;
}

// Font character-set names by id.
const char* const kCharSetNames[] = {
   "ansi",  "symbol", "shiftjis", "hangeul", "hangul",  "gb2312",     "chinesebig5", "oem",
   "johab", "hebrew", "arabic",   "greek",   "turkish", "vietnamese", "thai",        "easteurope",
   "russian", "mac",  "baltic",
};
} // namespace

UTF32 oneUTF8toUTF32(const UTF8* codepoint, U32* unitsWalked)
{
   PROFILE_SCOPE(oneUTF8toUTF32);
   U32 used = 1;
   UTF32 value;
   U8 lead = U8(codepoint[0]);
   U32 length = sequenceLength(codepoint[0]);
   if (lead < 0x80)
      value = lead;
   else if (length == 0)
      value = kReplacementChar;
   else
   {
      value = lead & kLeadMask[length];
      for (U32 i = 1; i < length; i++)
      {
         // A continuation byte has lead class 0; a terminating 0 is not one.
         if (sequenceLength(codepoint[i]) != 0)
         {
            value = kReplacementChar;
            length = 1;
            break;
         }
         value = (value << 6) | (U8(codepoint[i]) & 0x3F);
      }
      used = length;
      // Overlong forms would let one character hide behind several spellings.
      if (length > 1 && value < kMinimumValue[length])
         value = kReplacementChar;
      value = toBasicPlane(value);
   }
   if (unitsWalked)
      *unitsWalked = used;
   return value;
}

UTF32 oneUTF16toUTF32(const UTF16* codepoint, U32* unitsWalked)
{
   PROFILE_SCOPE(oneUTF16toUTF32);
   U32 used = 1;
   UTF32 value = codepoint[0];
   switch (surrogateClass(codepoint[0]))
   {
   case HighSurrogate:
      // A pair encodes a code point above 0xFFFF, which the engine does not carry.
      if (surrogateClass(codepoint[1]) == LowSurrogate)
         used = 2;
      value = kReplacementChar;
      break;
   case LowSurrogate:
      value = kReplacementChar;
      break;
   default:
      break;
   }
   if (unitsWalked)
      *unitsWalked = used;
   return value;
}

U32 oneUTF32toUTF8(UTF32 codepoint, UTF8* threeByteBuffer)
{
   PROFILE_SCOPE(oneUTF32toUTF8);
   UTF32 value = toBasicPlane(codepoint);
   U8* out = reinterpret_cast<U8*>(threeByteBuffer);
   if (value < 0x80)
   {
      out[0] = U8(value);
      return 1;
   }
   if (value < 0x800)
   {
      out[0] = U8(0xC0 | (value >> 6));
      out[1] = U8(0x80 | (value & 0x3F));
      return 2;
   }
   out[0] = U8(0xE0 | (value >> 12));
   out[1] = U8(0x80 | ((value >> 6) & 0x3F));
   out[2] = U8(0x80 | (value & 0x3F));
   return 3;
}

U32 convertUTF8toUTF16(const UTF8* text, UTF16* outBuffer, U32 len)
{
   PROFILE_SCOPE(convertUTF8toUTF16);
   if (len == 0)
      return 0;
   U32 count = 0;
   while (*text && count < len)
   {
      U32 walked;
      outBuffer[count++] = UTF16(oneUTF8toUTF32(text, &walked));
      text += walked;
   }
   if (count > len - 1)
      count = len - 1;
   outBuffer[count] = 0;
   return count;
}

U32 convertUTF16toUTF8(const UTF16* text, UTF8* outBuffer, U32 len)
{
   PROFILE_SCOPE(convertUTF16toUTF8);
   if (len == 0)
      return 0;
   U32 count = 0;
   // Every character needs up to 3 bytes, and one more stays free for the terminator.
   while (*text && count + 3 < len)
   {
      U32 walked;
      UTF32 value = oneUTF16toUTF32(text, &walked);
      text += walked;
      count += oneUTF32toUTF8(value, outBuffer + count);
   }
   if (count > len - 1)
      count = len - 1;
   outBuffer[count] = 0;
   return count;
}

UTF16* convertUTF8toUTF16_create(const UTF8* text)
{
   PROFILE_SCOPE(convertUTF8toUTF16_create);
   if (!text)
      text = "";
   // Never more units than bytes.
   U32 size = U32(std::strlen(text)) + 1;
   ConversionScratch<UTF16> scratch(size);
   U32 count = convertUTF8toUTF16(text, scratch.address(), size);
   return exactCopy(scratch.address(), count);
}

UTF8* convertUTF16toUTF8_create(const UTF16* text)
{
   PROFILE_SCOPE(convertUTF16toUTF8_create);
   static const UTF16 empty[1] = {0};
   if (!text)
      text = empty;
   // Never more than 3 bytes a unit.
   U32 size = utf16Length(text) * 3 + 1;
   ConversionScratch<UTF8> scratch(size);
   U32 count = convertUTF16toUTF8(text, scratch.address(), size);
   return exactCopy(scratch.address(), count);
}

U32 utf16Length(const UTF16* text)
{
   U32 length = 0;
   while (text[length])
      length++;
   return length;
}

const UTF16* utf16FindChar(const UTF16* text, UTF16 c)
{
   if (!text)
      return nullptr;
   for (; *text; text++)
      if (*text == c)
         return text;
   return c == 0 ? text : nullptr;
}

const UTF16* utf16FindLastChar(const UTF16* text, UTF16 c)
{
   if (!text)
      return nullptr;
   for (const UTF16* p = text + utf16Length(text);; p--)
   {
      if (*p == c)
         return p;
      if (p == text)
         return nullptr;
   }
}

const UTF8* utf8SkipChars(const UTF8* text, U32 n)
{
   // Each step passes one start byte and the continuation bytes that follow it.
   while (n && *text)
   {
      text++;
      while (*text && (U8(*text) & 0xC0) == 0x80)
         text++;
      n--;
   }
   return text;
}

const char* getCharSetName(U32 charSet)
{
   if (charSet < arrayLength(kCharSetNames))
      return kCharSetNames[charSet];
   AssertISV(false, "getCharSetName - unknown charset! Update table in platformString!");
   return "";
}
