// The example game's font cache files, filled from its own typeface.
#pragma once

#include <string>

bool makeFonts(const std::string& folder);
