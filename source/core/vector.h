// Vector: the engine's growable array of plain data. Storage is always a multiple of 16
// elements, reallocated through Memory::realloc: appends grow it 16 elements at a time while it
// is small and by half its capacity beyond that, so that filling a large vector costs a
// logarithmic number of reallocations; resize sets it exactly. Elements are moved as bytes and
// never constructed or destroyed, so only trivially copyable element types are allowed.
#pragma once

#include <concepts>
#include <cstring>
#include <type_traits>

#include "core/memory.h"
#include "platform/platformAssert.h"
#include "platform/types.h"

// Sets a vector's storage for newCount elements of elementSize bytes: the capacity becomes
// newCount raised to the next multiple of 16 and the array is reallocated to match (so a
// smaller count shrinks it too); 0 frees the array. count becomes newCount.
void resizeVectorStorage(U32& capacity, U32& count, void*& array, U32 newCount, U32 elementSize);

// Capacity up to which appends grow a vector 16 elements at a time.
constexpr U32 VectorLinearGrowthLimit = 256;
// The element count to make room for when a vector of the given capacity must hold needed
// elements: needed itself while the capacity is within the linear limit, else at least the
// capacity and half again, so that a vector filled by appends is copied a logarithmic number
// of times and never holds much more than half again its elements.
U32 vectorGrowthCount(U32 capacity, U32 needed);

template <class T>
class Vector
{
public:
   typedef T value_type;
   typedef T* iterator;
   typedef const T* const_iterator;

   Vector() = default;
   // Empty, with storage reserved for initialSize elements.
   explicit Vector(U32 initialSize) { reserve(initialSize); }
   Vector(const Vector& other) { copyFrom(other); }
   ~Vector()
   {
      // Checked here rather than in the class body so that a Vector of a type still being
      // declared can be named; every Vector that is ever destroyed passes through this.
      static_assert(std::is_trivially_copyable_v<T>,
                    "Vector moves its elements as bytes: the element type must be trivially copyable");
      Memory::free(mArray);
   }

   Vector& operator=(const Vector& other)
   {
      if (this != &other)
         copyFrom(other);
      return *this;
   }

   U32 size() const { return mElementCount; }
   bool empty() const { return mElementCount == 0; }
   U32 capacity() const { return mArraySize; }
   // Bytes taken by the elements in use.
   U32 memSize() const { return mElementCount * U32(sizeof(T)); }
   T* address() { return mArray; }
   const T* address() const { return mArray; }

   T& operator[](U32 index)
   {
      AssertFatal(index < mElementCount, "Vector::operator[] - index out of range");
      return mArray[index];
   }
   const T& operator[](U32 index) const
   {
      AssertFatal(index < mElementCount, "Vector::operator[] - index out of range");
      return mArray[index];
   }

   // Element access for code that keeps the index in bounds itself: checked in debug builds
   // only (AssertDebug).
   T& inRange(U32 index)
   {
      AssertDebug(index < mElementCount, "Vector::inRange - index out of range");
      return mArray[index];
   }
   const T& inRange(U32 index) const
   {
      AssertDebug(index < mElementCount, "Vector::inRange - index out of range");
      return mArray[index];
   }
   T& lastInRange() { return inRange(mElementCount - 1); }
   const T& lastInRange() const { return inRange(mElementCount - 1); }

   iterator begin() { return mArray; }
   iterator end() { return mArray + mElementCount; }
   const_iterator begin() const { return mArray; }
   const_iterator end() const { return mArray + mElementCount; }

   T& first() { return (*this)[0]; }
   T& last() { return (*this)[mElementCount - 1]; }
   const T& first() const { return (*this)[0]; }
   const T& last() const { return (*this)[mElementCount - 1]; }
   T& front() { return first(); }
   T& back() { return last(); }
   const T& front() const { return first(); }
   const T& back() const { return last(); }

   // The element at the index, or a value-initialised element (null for pointer vectors)
   // when the index is out of range.
   T at(U32 index) const { return index < mElementCount ? mArray[index] : T(); }

   // Adds delta uninitialised elements at the end, growing the storage when needed.
   void increment(U32 delta = 1)
   {
      AssertFatal(delta <= U32_MAX - mElementCount, "Vector::increment - element count overflows");
      setSize(mElementCount + delta);
   }
   // Drops delta elements from the end (never below 0); the storage stays.
   void decrement(U32 delta = 1) { mElementCount = delta < mElementCount ? mElementCount - delta : 0; }

   void push_back(const T& element)
   {
      T copy = element; // the element may live inside this vector's own storage
      increment();
      mArray[mElementCount - 1] = copy;
   }
   // Appends an element where the storage already has room for it (size() < capacity()):
   // nothing grows, so nothing is called, which keeps a hot caller free of a call's cost.
   void pushWithinCapacity(const T& element)
   {
      AssertDebug(mElementCount < mArraySize, "Vector::pushWithinCapacity - no room");
      mArray[mElementCount++] = element;
   }
   void push_front(const T& element) { insert(0, element); }
   void pop_back() { decrement(); }
   void pop_front() { erase(0); }

   // Opens an uninitialised slot at index (0..size()); the caller stores the new element.
   void insert(U32 index)
   {
      AssertFatal(index <= mElementCount, "Vector::insert - index out of range");
      increment();
      U32 tail = mElementCount - 1 - index;
      if (tail)
         std::memmove(static_cast<void*>(mArray + index + 1), mArray + index, tail * sizeof(T));
   }
   void insert(U32 index, const T& element)
   {
      T copy = element;
      insert(index);
      mArray[index] = copy;
   }
   // Opens a slot before the position and returns it. (A template, so that a literal 0
   // picks the index form.)
   template <class Iterator>
      requires std::same_as<Iterator, iterator>
   iterator insert(Iterator position)
   {
      U32 index = U32(position - mArray);
      insert(index);
      return mArray + index;
   }

   // Removes count elements from index on, moving the later elements down.
   void erase(U32 index, U32 count = 1)
   {
      AssertFatal(index < mElementCount && count <= mElementCount - index, "Vector::erase - index out of range");
      U32 tail = mElementCount - count - index;
      if (tail)
         std::memmove(static_cast<void*>(mArray + index), mArray + index + count, tail * sizeof(T));
      mElementCount -= count;
   }
   template <class Iterator>
      requires std::same_as<Iterator, iterator>
   void erase(Iterator position)
   {
      erase(U32(position - mArray));
   }
   // Removes the element at index by moving the last element into its place.
   void eraseUnordered(U32 index)
   {
      if (mElementCount == 0)
         return;
      AssertFatal(index < mElementCount, "Vector::eraseUnordered - index out of range");
      if (index != mElementCount - 1)
         mArray[index] = mArray[mElementCount - 1];
      mElementCount--;
   }

   // Sets the count to n with storage for exactly n raised to a multiple of 16; 0 frees it.
   void resize(U32 n)
   {
      void* array = mArray;
      resizeVectorStorage(mArraySize, mElementCount, array, n, U32(sizeof(T)));
      mArray = static_cast<T*>(array);
   }
   // Sets the count to n, growing the storage (see vectorGrowthCount) only when n exceeds the
   // capacity.
   void setSize(U32 n)
   {
      if (n > mArraySize)
         resize(vectorGrowthCount(mArraySize, n));
      mElementCount = n;
   }
   // Makes room for n elements without changing the count.
   void reserve(U32 n)
   {
      if (n <= mArraySize)
         return;
      U32 count = mElementCount;
      resize(n);
      mElementCount = count;
   }
   // Empties the vector and frees its storage.
   void clear() { resize(0); }
   // Shrinks the storage to the count raised to a multiple of 16.
   void compact() { resize(mElementCount); }

   // Index of the first element equal to value at or after start, or -1.
   S32 find_next(const T& value, U32 start = 0) const
   {
      for (U32 i = start; i < mElementCount; i++)
         if (mArray[i] == value)
            return S32(i);
      return -1;
   }
   bool contains(const T& value) const { return find_next(value) != -1; }

private:
   void copyFrom(const Vector& other)
   {
      resize(other.mElementCount);
      if (mElementCount)
         std::memcpy(static_cast<void*>(mArray), other.mArray, mElementCount * sizeof(T));
   }

   U32 mElementCount = 0;
   U32 mArraySize = 0;
   T* mArray = nullptr;
};

// First position in [first, last) holding value, or last.
template <class T>
T* findPointer(T* first, T* last, const T& value)
{
   for (; first != last; ++first)
      if (*first == value)
         return first;
   return last;
}
