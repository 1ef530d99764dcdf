// The GL diagnostic modes: the outline mode draws every filled primitive as its edges, the
// metrics mode counts primitives and triangles per bucket. Both swap call pointers of the GL
// entry-point table and restore them from the library pointers; they never run together.
#pragma once

// Turns the outline mode on or off; no change while the metrics mode is on.
void setGLOutlineMode(bool enable);
// Registers the counter variables (once), then turns the metrics mode on or off; no change
// while the outline mode is on.
void setGLMetricsMode(bool enable);
bool isGLOutlineMode();
bool isGLMetricsMode();
