// The pictures of the in-game tools (console, GUI editor, inspector), drawn by code: scripts
// and the inspector name them as tools/gui/images/<name> in the game's folder.
#pragma once

#include <string>

#include "artImage.h"

// The check box's bitmap array: off, on, off pressed, on pressed.
ArtImage drawCheckBoxArray();

// Writes iconAdd.png, iconDelete.png, scrollBar.png, rollout.png and checkBox.png into the
// folder; false when one cannot be written.
bool drawToolImages(const std::string& folder);
