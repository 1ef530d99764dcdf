// Writing a file so that a failed write never loses the old one: everything goes to a
// temporary file beside it, which replaces the old file only when every byte was written.
#pragma once

#include "platform/types.h"

class Stream;

namespace Sim
{
// Writes path through the resource manager with body; checkWritable applies the writable-path
// test to path first. False, with the old file untouched, when the path is refused, the
// temporary file cannot be made, body returns false or a write fails.
bool writeFileReplacing(const char* path, bool checkWritable, bool (*body)(Stream& stream, void* context),
                        void* context);

template <class Body>
bool writeFileReplacing(const char* path, bool checkWritable, const Body& body)
{
   return writeFileReplacing(
      path, checkWritable, [](Stream& stream, void* context) { return (*static_cast<const Body*>(context))(stream); },
      const_cast<Body*>(&body));
}
} // namespace Sim
