// Card profiles: scripts that register, per graphics card (GL vendor and renderer texts),
// rendering preferences with a detail script, and which display devices are allowed and
// preferred. A run applies the first matching profile, or defaults and a detail script chosen
// by the card's score.
#pragma once

#include "platform/types.h"

struct GLExtensionState;

// Runs the profile scripts for the card and applies what they register.
void loadCardProfiles(const char* vendor, const char* renderer);
// 25 to 100: 5 x (5 + 5 multitexture + 2 vertex array range + 3 compiled vertex arrays + one
// each for FXT1, S3TC, texture compression, packed pixels and texture env combine).
S32 cardScore(const GLExtensionState& extensions);
// "LowProfile.cs", "MediumProfile.cs" or "HighProfile.cs" for a card score and processor clock.
const char* scoreProfileScript(S32 score, U32 processorMhz);
// The per-system profile script's name ("IntelW2KCardProfiles.cs" ...) into the buffer; false
// when this system and processor have none.
bool systemProfileScriptName(const char* processorName, char* name, U32 size);
