// Window backgrounds on X11: the X server fills the window with the class's colour wherever
// nothing has been drawn, as the class brush does on Windows. Other video drivers keep their
// own background.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "winapi/sdlBackend.h"
#include "winapi/x11Library.h"

void SdlBackend::setBackground(SDL_Window* window, uint8_t red, uint8_t green, uint8_t blue)
{
   SDL_SysWMinfo info;
   SDL_VERSION(&info.version);
   if (!Sdl::GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
      return;
   Display* display = info.info.x11.display;
   XColor colour = {};
   colour.red = uint16_t(red * 0x101);
   colour.green = uint16_t(green * 0x101);
   colour.blue = uint16_t(blue * 0x101);
   colour.flags = DoRed | DoGreen | DoBlue;
   if (!Xlib::AllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour))
      return;
   Xlib::SetWindowBackground(display, info.info.x11.window, colour.pixel);
   Xlib::ClearWindow(display, info.info.x11.window);
   Xlib::Flush(display);
}
