// TSBlockArray: an array that lives in a shape's memory block (or, for a mesh of a parent, in
// another mesh's part of it): a pointer and a count, no capacity and no ownership.
#pragma once

#include "platform/types.h"

template <class T>
struct TSBlockArray
{
   T* address = nullptr;
   S32 count = 0;

   void set(T* values, S32 n)
   {
      address = values;
      count = values ? n : 0;
   }
   S32 size() const { return count; }
   bool empty() const { return count == 0; }
   T& operator[](S32 index) { return address[index]; }
   const T& operator[](S32 index) const { return address[index]; }
   T* begin() { return address; }
   T* end() { return address + count; }
   const T* begin() const { return address; }
   const T* end() const { return address + count; }
};
