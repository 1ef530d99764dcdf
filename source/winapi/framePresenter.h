// Showing frames drawn in memory in the program's windows, for a renderer that draws without
// the GL driver (the software Direct3D device inside durnix). A device context is passed as the
// opaque pointer the GL functions are handed.
#pragma once

#include <cstdint>

namespace FramePresenter
{
// Whether this program hosts the software Direct3D device, so that durnix can present into its
// windows: set by the program's host before start-up (test programs that load durnix without
// it keep to the OpenGL device).
void setSoftDeviceHosted();
bool softDeviceHosted();
// The client size of the window the device context draws into; false when it names none.
bool clientSize(const void* dc, int32_t& width, int32_t& height);
// The desktop's size and colour depth.
void desktopMode(int32_t& width, int32_t& height, int32_t& bitsPerPixel);
// Copies a frame of X8R8G8B8 pixels (rows of width pixels, top row first) into the window at
// its top-left corner, clipped to the window, and shows it.
void show(const void* dc, const uint32_t* pixels, int32_t width, int32_t height);
} // namespace FramePresenter
