// Tab focus kept inside one container (a window, a tab page): the search asks the children in
// turn and wraps around to the container's first or last focusable control.
#pragma once

class GuiControl;

// The control before (previous) or after the current one inside the container, remembered as
// the container's first responder; none when the container does not hold the current focus.
GuiControl* focusableWithin(GuiControl* container, GuiControl* current, bool firstCall, bool previous);
