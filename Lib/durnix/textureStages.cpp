// Sampler state blocks per texture and the environment block each draw applies.
#include "durnix/textureStages.h"

namespace
{
// Formats that share environment blocks share a class. ClassOther matches no block in either
// stage, so such a texture is drawn without its environment being set.
enum EnvironmentClass
{
   ClassRGB,
   ClassRGBA,
   ClassAlpha,
   ClassLuminance,
   ClassOther
};

EnvironmentClass classOf(const TextureSlot& slot)
{
   switch (slot.internalFormat)
   {
   case GL_RGB:
   case GL_RGB5:
   case GL_RGB8:
      return ClassRGB;
   // GL_RGB5_A1 keeps its alpha bit in the texture, so it blends as a texture with alpha.
   case GL_RGB5_A1:
   case GL_RGBA:
   case GL_RGBA4:
   case GL_RGBA8:
      return ClassRGBA;
   case GL_COLOR_INDEX8_EXT:
      // The format alone does not settle the class here: a colour-index texture counts as having
      // alpha only while its slot is marked paletted.
      return slot.paletted ? ClassRGBA : ClassRGB;
   case GL_ALPHA:
      return ClassAlpha;
   case GL_LUMINANCE:
      return ClassLuminance;
   default:
      return ClassOther;
   }
}

// The stage's block for a mode and class, or -1 for none.
S32 stageZeroBlock(GLenum mode, const TextureSlot& slot)
{
   const EnvironmentClass kind = classOf(slot);
   const bool rgb = kind == ClassRGB, rgba = kind == ClassRGBA;
   switch (mode)
   {
   case GL_REPLACE:
      return rgb ? Env0ReplaceRGB : (rgba ? Env0ReplaceRGBA : -1);
   case GL_MODULATE:
      // Modulate is the only mode with a block for alpha textures, and luminance borrows the RGB
      // one. In every other mode both classes give -1.
      if (kind == ClassAlpha)
         return Env0ModulateAlpha;
      return rgb || kind == ClassLuminance ? Env0ModulateRGB : (rgba ? Env0ModulateRGBA : -1);
   case GL_DECAL:
      return rgb ? Env0DecalRGB : (rgba ? Env0DecalRGBA : -1);
   case GL_BLEND:
      return rgb ? Env0BlendRGB : (rgba ? Env0BlendRGBA : -1);
   case GL_COMBINE_EXT:
      // The format is tested as well as the class because an unpaletted colour-index texture is
      // ClassRGB and would otherwise get -1, as plain RGB textures do here.
      return rgba || slot.internalFormat == GL_COLOR_INDEX8_EXT ? Env0Combine : -1;
   default:
      return -1;
   }
}

// Works like stageZeroBlock for the second stage, but alpha and luminance textures have no block
// in any mode, and combine does have one for RGB.
S32 stageOneBlock(GLenum mode, const TextureSlot& slot)
{
   const EnvironmentClass kind = classOf(slot);
   const bool rgb = kind == ClassRGB, rgba = kind == ClassRGBA;
   switch (mode)
   {
   case GL_REPLACE:
      return rgb ? Env1ReplaceRGB : (rgba ? Env1ReplaceRGBA : -1);
   case GL_MODULATE:
      return rgb ? Env1ModulateRGB : (rgba ? Env1ModulateRGBA : -1);
   case GL_DECAL:
      return rgb ? Env1DecalRGB : (rgba ? Env1DecalRGBA : -1);
   case GL_BLEND:
      return rgb ? Env1BlendRGB : (rgba ? Env1BlendRGBA : -1);
   case GL_COMBINE_EXT:
      if (rgb)
         return Env1CombineRGBTexture;
      // For textures with alpha the combine block also depends on the context's combineSource; any
      // value but GL_CONSTANT_EXT selects the by-texture block.
      if (rgba)
         return gContext.combineSource == GL_CONSTANT_EXT ? Env1CombineByConstant : Env1CombineByTexture;
      return -1;
   default:
      return -1;
   }
}

// Serves two uses: called while a state block is being recorded, these calls only go into the
// block; called outside one, they change the device at once.
void setSamplerStates(const TextureSlot& slot, DWORD stage)
{
   IDirect3DDevice9* device = gContext.device;
   device->SetSamplerState(stage, D3DSAMP_ADDRESSU, slot.addressU);
   device->SetSamplerState(stage, D3DSAMP_ADDRESSV, slot.addressV);
   device->SetSamplerState(stage, D3DSAMP_MAGFILTER, slot.magFilter);
   device->SetSamplerState(stage, D3DSAMP_MINFILTER, slot.minFilter);
   device->SetSamplerState(stage, D3DSAMP_MIPFILTER, slot.mipFilter);
   device->SetTexture(stage, slot.texture);
}
} // namespace

// Overwrites the slot's block pointer without releasing it, so a caller must release an existing
// block first, as prepareTextureStage does.
void recordSamplerBlock(TextureSlot& slot, DWORD stage)
{
   IDirect3DDevice9* device = gContext.device;
   device->BeginStateBlock();
   setSamplerStates(slot, stage);
   if (FAILED(device->EndStateBlock(&slot.stateBlock)))
      slot.stateBlock = nullptr;
   // The recorded calls carry the stage number, so the block only fits this stage. The number is
   // kept to notice when the texture moves to another unit.
   slot.recordedUnit = S32(stage);
   slot.dirty = false;
}

void prepareTextureStage(U32 unit)
{
   TextureSlot& slot = gContext.textures[gContext.boundTexture[unit]];
   // A texture recorded for stage 0 and now bound on unit 1 would still set stage 0, so its block
   // is recorded anew. That also clears dirty, and the block is applied further down.
   if (slot.stateBlock && slot.recordedUnit != S32(unit))
   {
      slot.stateBlock->Release();
      slot.stateBlock = nullptr;
      recordSamplerBlock(slot, unit);
   }
   if (slot.dirty)
   {
      if (slot.stateBlock)
      {
         // Capture reads the device's current values into the existing block, so the new settings
         // must be on the device first. They then already hold for this draw, and no Apply is
         // needed.
         setSamplerStates(slot, unit);
         slot.stateBlock->Capture();
      }
      else
      {
         // A block only records: it is applied so that this draw uses the texture too.
         recordSamplerBlock(slot, unit);
         if (slot.stateBlock)
            slot.stateBlock->Apply();
      }
      slot.dirty = false;
   }
   else if (slot.stateBlock)
      slot.stateBlock->Apply();
   else
      // A name without a texture draws untextured rather than with the stage's last texture.
      gContext.device->SetTexture(unit, nullptr);

   // Any unit other than 0 takes the second unit's mode and blocks. With -1 or a null block
   // nothing is applied, and the stage keeps the environment it had.
   const S32 block = unit == 0 ? stageZeroBlock(gContext.envMode[0], slot) : stageOneBlock(gContext.envMode[1], slot);
   IDirect3DStateBlock9* const* blocks = unit == 0 ? gContext.stageZeroBlocks : gContext.stageOneBlocks;
   if (block >= 0 && blocks[block])
      blocks[block]->Apply();
}
