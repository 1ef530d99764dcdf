// The example game's sounds, made by code: each writes its WAV file into the folder.
#pragma once

#include <string>

bool makeSounds(const std::string& folder);
