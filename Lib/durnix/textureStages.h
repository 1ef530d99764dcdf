// The texture stages as a draw needs them: each texture's sampler state block, recorded for the
// stage it is drawn on, and the environment block chosen by the unit's mode and the texture's
// format.
#pragma once

#include "durnix/d3dGLContext.h"

// Records the slot's sampler settings and texture for a stage into a new state block.
void recordSamplerBlock(TextureSlot& slot, DWORD stage);
// Puts the texture bound on the unit and its environment on the unit's stage.
void prepareTextureStage(U32 unit);
