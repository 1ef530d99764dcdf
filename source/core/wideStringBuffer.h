// WideStringBuffer: an editable UTF-16 string for the text controls, with a UTF-8 copy that is
// rebuilt only when asked for after a change. Indexes count UTF-16 units, which are the
// characters of the basic plane the engine carries.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class WideStringBuffer
{
public:
   WideStringBuffer();
   WideStringBuffer(const WideStringBuffer& other);
   explicit WideStringBuffer(const UTF16* text);
   explicit WideStringBuffer(const UTF8* text);
   WideStringBuffer& operator=(const WideStringBuffer& other);

   // Replace the contents; a null or empty UTF-8 text gives the empty buffer.
   void set(const WideStringBuffer& buffer);
   void set(const UTF16* text);
   void set(const UTF8* text);

   void append(const WideStringBuffer& buffer);
   void append(const UTF16* text);
   void append(const UTF8* text);
   void appendChar(UTF16 c);

   // Insert before the character at index; an index at or past the end appends.
   void insert(U32 index, const WideStringBuffer& buffer);
   void insert(U32 index, const UTF16* text);
   void insert(U32 index, const UTF8* text);

   // Removes count characters from start (only those the text has).
   void cut(U32 start, U32 count);

   // Characters before the terminator.
   U32 length() const { return mBuffer.size() - 1; }
   // The unit at index; 0 past the end.
   UTF16 getChar(U32 index) const;
   // The terminated UTF-16 text, valid until the next change.
   const UTF16* getPtr() const { return mBuffer.address(); }
   // Copies at most size - 1 characters and a terminator into destination (size in units).
   void getCopy(UTF16* destination, U32 size) const;
   // Converts into destination of size bytes (cut at a character boundary, terminated).
   void getCopy8(UTF8* destination, U32 size) const;
   // The UTF-8 copy, rebuilt first when stale; valid until the next change.
   const UTF8* getPtr8();
   // A new UTF-8 copy from new[]; the caller frees it with delete[].
   UTF8* createCopy8() const;

   // The characters [start, start + count), limited to the text; empty when start is not
   // below the length or count is 0.
   WideStringBuffer substring(U32 start, U32 count) const;
   // The same range as a new UTF-8 string from new[]; the caller frees it with delete[].
   UTF8* substring8(U32 start, U32 count) const;

private:
   // Replaces the contents with count units (which may lie inside this buffer).
   void setUnits(const UTF16* units, U32 count);
   // Inserts count units before index, or at the end when index is at or past it.
   void insertUnits(U32 index, const UTF16* units, U32 count);
   // Runs fn (units, count) on the UTF-16 form of a UTF-8 text.
   template <class Fn>
   static void withConverted(const UTF8* text, Fn fn);

   Vector<UTF16> mBuffer;  // the units and their terminating 0
   Vector<UTF8> mBuffer8;  // the UTF-8 copy
   bool mDirty8;           // the UTF-8 copy must be rebuilt before use
};
