// Point and box geometry shared by the 2D engine: turning points by rotation matrices, and
// testing points and segments against axis-aligned boxes.
#pragma once

#include "H2D/base/h2dVector.h"

// The point turned by the matrix, plus position.
h2dVector h2dTransformPoint(const h2dMatrix& matrix, const h2dVector& point, const h2dVector& position);
// (point - position) turned by the matrix; the caller passes the inverse rotation.
h2dVector h2dInverseTransformPoint(const h2dMatrix& matrix, const h2dVector& point, const h2dVector& position);
// (point - centre) turned by the matrix, plus centre.
h2dVector h2dRotatePointAround(const h2dMatrix& matrix, const h2dVector& point, const h2dVector& centre);
// h2dTransformPoint on each of four points, in place into out.
void h2dTransformRectPoints(const h2dMatrix& matrix, const h2dVector points[4], const h2dVector& position,
                            h2dVector out[4]);
// Whether point lies in the box spanned by corners a and b, edges included.
bool h2dPointInBox(const h2dVector& point, const h2dVector& a, const h2dVector& b);
// Whether the segment start -> end meets the box (boxMin, boxMax); on a hit, entry (when given)
// receives the fraction along the segment where it enters (0 when it starts inside).
bool h2dLineRectIntersect(const h2dVector& start, const h2dVector& end, const h2dVector& boxMin,
                          const h2dVector& boxMax, F32* entry = nullptr);
