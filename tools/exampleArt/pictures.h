// The example game's pictures, drawn by code: each writes its PNG into the folder.
#pragma once

#include <string>

bool drawPictures(const std::string& folder);
