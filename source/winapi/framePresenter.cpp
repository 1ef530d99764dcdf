// Frames drawn in memory shown in the SDL window of a device context, through the window's
// surface.
#include "winapi/framePresenter.h"

#include <algorithm>

#include "winapi/sdlGLContext.h"

namespace
{
bool gSoftDeviceHosted = false;

SDL_Window* windowOf(const void* dc)
{
   const WinDeviceContext* context = static_cast<const WinDeviceContext*>(dc);
   return context ? context->window : nullptr;
}
} // namespace

namespace FramePresenter
{
void setSoftDeviceHosted()
{
   gSoftDeviceHosted = true;
}

bool softDeviceHosted()
{
   return gSoftDeviceHosted;
}

bool clientSize(const void* dc, int32_t& width, int32_t& height)
{
   SDL_Window* window = windowOf(dc);
   if (!window)
      return false;
   Sdl::GetWindowSize(window, &width, &height);
   return true;
}

void desktopMode(int32_t& width, int32_t& height, int32_t& bitsPerPixel)
{
   SDL_DisplayMode mode = {};
   if (Sdl::GetDesktopDisplayMode(0, &mode) != 0)
   {
      width = height = bitsPerPixel = 0;
      return;
   }
   width = mode.w;
   height = mode.h;
   bitsPerPixel = int32_t(SDL_BITSPERPIXEL(mode.format));
}

void show(const void* dc, const uint32_t* pixels, int32_t width, int32_t height)
{
   SDL_Window* window = windowOf(dc);
   if (!window || !pixels || width <= 0 || height <= 0)
      return;
   // The window's own framebuffer (an X image), not one made through a GL renderer: the window
   // has no GL context of its own while the software device draws for it.
   Sdl::SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
   SDL_Surface* surface = Sdl::GetWindowSurface(window);
   if (!surface)
      return;
   const int32_t shownWidth = std::min(width, surface->w);
   const int32_t shownHeight = std::min(height, surface->h);
   if (SDL_MUSTLOCK(surface))
      Sdl::LockSurface(surface);
   Sdl::ConvertPixels(shownWidth, shownHeight, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4, surface->format->format,
                     surface->pixels, surface->pitch);
   if (SDL_MUSTLOCK(surface))
      Sdl::UnlockSurface(surface);
   Sdl::UpdateWindowSurface(window);
}
} // namespace FramePresenter
