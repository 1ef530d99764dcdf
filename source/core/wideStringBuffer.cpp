// The editable wide string: unit edits with memory moves, and the lazily rebuilt UTF-8 copy.
#include "core/wideStringBuffer.h"

#include <cstring>

#include "core/unicode.h"

// Holds editable UTF-16 text in a vector that always ends in a 0 unit, and derives the UTF-8 form
// from it on demand. Replacing goes through setUnits and inserting or appending through
// insertUnits, while cut edits the vector itself; UTF-8 input is converted first and then takes
// the same paths. Each of these edits sets mDirty8, and getPtr8 is the one place that clears it,
// so a new edit must set it too.
WideStringBuffer::WideStringBuffer() : mDirty8(true)
{
   // length() is the vector's size less 1, so a vector without the terminator would report a huge
   // length.
   mBuffer.push_back(0);
}

// Only the units are copied. The UTF-8 form starts stale and is built again if this copy is asked
// for it.
WideStringBuffer::WideStringBuffer(const WideStringBuffer& other) : mBuffer(other.mBuffer), mDirty8(true)
{
}

WideStringBuffer::WideStringBuffer(const UTF16* text) : WideStringBuffer()
{
   set(text);
}

WideStringBuffer::WideStringBuffer(const UTF8* text) : WideStringBuffer()
{
   set(text);
}

WideStringBuffer& WideStringBuffer::operator=(const WideStringBuffer& other)
{
   set(other);
   return *this;
}

// The converted array is deleted as soon as fn returns, so fn must copy the units and not keep the
// pointer.
template <class Fn>
void WideStringBuffer::withConverted(const UTF8* text, Fn fn)
{
   UTF16* units = convertUTF8toUTF16_create(text);
   fn(units, utf16Length(units));
   delete[] units;
}

void WideStringBuffer::setUnits(const UTF16* units, U32 count)
{
   // Units taken from this buffer's own text are never more than it holds, so the storage
   // does not move under them.
   mBuffer.setSize(count + 1);
   if (count)
      std::memmove(mBuffer.address(), units, count * sizeof(UTF16));
   mBuffer[count] = 0;
   mDirty8 = true;
}

void WideStringBuffer::insertUnits(U32 index, const UTF16* units, U32 count)
{
   if (count == 0)
      return;
   // Growing may move the storage: units from this buffer's own text are copied first.
   Vector<UTF16> ownCopy;
   if (units >= mBuffer.begin() && units < mBuffer.end())
   {
      ownCopy.setSize(count);
      std::memcpy(ownCopy.address(), units, count * sizeof(UTF16));
      units = ownCopy.address();
   }
   // Clamping puts the insertion point at the terminator at the latest, so new units never land
   // behind it.
   if (index > length())
      index = length();
   U32 oldCount = mBuffer.size();
   mBuffer.setSize(oldCount + count);
   UTF16* data = mBuffer.address();
   // The tail includes the terminator. Inserting 2 units at index 1 of "abcd" grows 5 units to 7
   // and moves 4 of them (b, c, d and the 0) from 1 to 3, which frees 1 and 2.
   std::memmove(data + index + count, data + index, (oldCount - index) * sizeof(UTF16));
   std::memcpy(data + index, units, count * sizeof(UTF16));
   mDirty8 = true;
}

void WideStringBuffer::set(const WideStringBuffer& buffer)
{
   // Setting a buffer to itself changes nothing, so its UTF-8 copy stays valid.
   if (&buffer != this)
      setUnits(buffer.getPtr(), buffer.length());
}

void WideStringBuffer::set(const UTF16* text)
{
   setUnits(text, utf16Length(text));
}

void WideStringBuffer::set(const UTF8* text)
{
   if (!text || !*text)
   {
      setUnits(nullptr, 0);
      return;
   }
   withConverted(text, [this](const UTF16* units, U32 count) { setUnits(units, count); });
}

void WideStringBuffer::append(const WideStringBuffer& buffer)
{
   insertUnits(length(), buffer.getPtr(), buffer.length());
}

void WideStringBuffer::append(const UTF16* text)
{
   insertUnits(length(), text, utf16Length(text));
}

void WideStringBuffer::append(const UTF8* text)
{
   insert(length(), text);
}

void WideStringBuffer::appendChar(UTF16 c)
{
   insertUnits(length(), &c, 1);
}

void WideStringBuffer::insert(U32 index, const WideStringBuffer& buffer)
{
   insertUnits(index, buffer.getPtr(), buffer.length());
}

void WideStringBuffer::insert(U32 index, const UTF16* text)
{
   insertUnits(index, text, utf16Length(text));
}

void WideStringBuffer::insert(U32 index, const UTF8* text)
{
   withConverted(text, [this, index](const UTF16* units, U32 count) { insertUnits(index, units, count); });
}

void WideStringBuffer::cut(U32 start, U32 count)
{
   U32 textLength = length();
   if (start >= textLength || count == 0)
      return;
   // Comparing with what is left after start avoids start + count, which could wrap for a very
   // large count.
   if (count > textLength - start)
      count = textLength - start;
   UTF16* data = mBuffer.address();
   // The tail moves down together with the terminator.
   std::memmove(data + start, data + start + count, (mBuffer.size() - start - count) * sizeof(UTF16));
   // With "abcdef", start 2 and count 3, the move takes 7 - 2 - 3 = 2 units (f and the 0) down to
   // index 2, and the size becomes 4.
   mBuffer.resize(mBuffer.size() - count);
   mDirty8 = true;
}

UTF16 WideStringBuffer::getChar(U32 index) const
{
   return index < mBuffer.size() ? mBuffer[index] : 0;
}

void WideStringBuffer::getCopy(UTF16* destination, U32 size) const
{
   if (size == 0)
      return;
   U32 count = mBuffer.size() < size ? mBuffer.size() : size;
   std::memcpy(destination, mBuffer.address(), count * sizeof(UTF16));
   // A text that fits brought its own terminator with the copy; for a longer one this overwrites
   // the last copied unit.
   destination[size - 1] = 0;
}

void WideStringBuffer::getCopy8(UTF8* destination, U32 size) const
{
   convertUTF16toUTF8(getPtr(), destination, size);
}

const UTF8* WideStringBuffer::getPtr8()
{
   if (mDirty8)
   {
      // Three bytes a character and one for the terminator: 3 x (length + 1) - 2.
      U32 size = 3 * mBuffer.size() - 2;
      mBuffer8.setSize(size);
      U32 written = convertUTF16toUTF8(getPtr(), mBuffer8.address(), size);
      // The buffer was sized for the worst case, so it is trimmed to the bytes written and the
      // terminator.
      mBuffer8.setSize(written + 1);
      mDirty8 = false;
   }
   return mBuffer8.address();
}

UTF8* WideStringBuffer::createCopy8() const
{
   return convertUTF16toUTF8_create(getPtr());
}

WideStringBuffer WideStringBuffer::substring(U32 start, U32 count) const
{
   WideStringBuffer result;
   U32 textLength = length();
   // The count is limited by subtraction, so a huge one cannot wrap: start 2 and count 10 on 5
   // characters give 3.
   if (start < textLength && count != 0)
      result.setUnits(getPtr() + start, count < textLength - start ? count : textLength - start);
   return result;
}

UTF8* WideStringBuffer::substring8(U32 start, U32 count) const
{
   return substring(start, count).createCopy8();
}
