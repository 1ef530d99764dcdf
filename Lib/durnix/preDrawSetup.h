// What every draw runs first.
#pragma once

// Applies a changed viewport, puts the bound textures and their environments on the stages
// unless nothing about them changed, and builds the texture transform of object-linear
// texture generation.
void preDrawSetup();
