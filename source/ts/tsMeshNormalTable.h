// The 256 unit normals an encoded normal byte indexes: points spread evenly over the sphere on
// a golden-angle spiral, computed once.
#pragma once

#include "math/mPoint3.h"

namespace TSMeshNormalTable
{
constexpr U32 Size = 256;
const Point3F& normal(U8 index);
// The index of the table normal with the largest dot product (the lower index on ties).
U8 closest(const Point3F& normal);
} // namespace TSMeshNormalTable
