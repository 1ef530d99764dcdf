// Loading shapes from bytes in the shape tests.
#pragma once

#include <memory>
#include <string>

#include "core/memStream.h"
#include "ts/tsShape.h"

namespace ShapeTestSupport
{
// The shape read from the bytes, or null when the read refuses them.
inline std::unique_ptr<TSShape> load(std::string bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   auto shape = std::make_unique<TSShape>();
   if (!shape->read(stream))
      return nullptr;
   return shape;
}
} // namespace ShapeTestSupport
