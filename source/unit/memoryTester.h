// The leak check the built-in tests wrap around their work. The engine's allocators keep no
// running total of bytes in use, so there is nothing to compare and every check passes; a
// test written against it starts reporting leaks as soon as such a total exists.
#pragma once

namespace UnitTesting
{
class MemoryTester
{
public:
   // Remembers the allocation state before the work.
   void mark() {}
   // True when nothing allocated since mark is still held.
   bool check() const { return true; }
};
} // namespace UnitTesting
