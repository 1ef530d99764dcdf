// The curves that join route nodes: the Catmull-Rom point through four points, the cubic Bezier
// point through two nodes and their control points, and the sampled length of a curve.
#pragma once

#include "H2D/base/h2dVector.h"

#include <functional>

// The Catmull-Rom point at t (0 to 1) on the segment from p1 to p2, with p0 before p1 and p3
// after p2.
h2dVector h2dCatmullRomPoint(const h2dVector& p0, const h2dVector& p1, const h2dVector& p2, const h2dVector& p3,
                             F32 t);
// The cubic Bezier point at t from a to b with the control points c0 (of a) and c1 (of b).
h2dVector h2dBezierPoint(const h2dVector& a, const h2dVector& c0, const h2dVector& c1, const h2dVector& b, F32 t);
// The length of a curve sampled at t = 0, 0.001, 0.002, ... while t stays below 1.001 (t held in
// single precision), measured from start through every sample.
F32 h2dSampledCurveLength(const h2dVector& start, const std::function<h2dVector(F32)>& curve);
