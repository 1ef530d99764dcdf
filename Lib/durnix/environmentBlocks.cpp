// The texture-environment state blocks: one per GL environment mode and texture format class,
// each holding the six colour and alpha stage states of its stage.
#include "durnix/d3dGLContext.h"

namespace
{
struct StageSetting
{
   DWORD colorArg1, colorArg2, colorOp, alphaArg1, alphaArg2, alphaOp;
};

constexpr DWORD TEX = D3DTA_TEXTURE;
constexpr DWORD DIF = D3DTA_DIFFUSE;
constexpr DWORD CUR = D3DTA_CURRENT;
constexpr DWORD INVTEX = D3DTA_TEXTURE | D3DTA_COMPLEMENT;

const StageSetting stageZero[StageZeroBlockCount] = {
   {TEX, DIF, D3DTOP_SELECTARG1, DIF, DIF, D3DTOP_SELECTARG1},              // replace, RGB
   {TEX, DIF, D3DTOP_SELECTARG1, TEX, DIF, D3DTOP_SELECTARG1},              // replace, RGBA
   {TEX, DIF, D3DTOP_MODULATE, DIF, DIF, D3DTOP_SELECTARG1},                // modulate, RGB
   {TEX, DIF, D3DTOP_MODULATE, TEX, DIF, D3DTOP_MODULATE},                  // modulate, RGBA
   {TEX, DIF, D3DTOP_SELECTARG1, DIF, DIF, D3DTOP_SELECTARG1},              // decal, RGB
   {TEX, DIF, D3DTOP_BLENDTEXTUREALPHA, TEX, DIF, D3DTOP_SELECTARG2},       // decal, RGBA
   {INVTEX, DIF, D3DTOP_MODULATE, DIF, DIF, D3DTOP_SELECTARG1},             // blend, RGB
   {INVTEX, DIF, D3DTOP_MODULATE, TEX, DIF, D3DTOP_MODULATE},               // blend, RGBA
   {TEX, DIF, D3DTOP_SELECTARG2, TEX, DIF, D3DTOP_MODULATE},                // modulate, alpha texture
   {TEX, DIF, D3DTOP_SELECTARG1, TEX, D3DTA_TFACTOR, D3DTOP_MODULATE},      // combine
};

const StageSetting stageOne[StageOneBlockCount] = {
   {TEX, CUR, D3DTOP_SELECTARG1, DIF, CUR, D3DTOP_SELECTARG2},              // replace, RGB
   {TEX, CUR, D3DTOP_SELECTARG1, TEX, CUR, D3DTOP_SELECTARG1},              // replace, RGBA
   {TEX, CUR, D3DTOP_MODULATE, DIF, CUR, D3DTOP_SELECTARG2},                // modulate, RGB
   {TEX, CUR, D3DTOP_MODULATE, TEX, CUR, D3DTOP_MODULATE},                  // modulate, RGBA
   {TEX, CUR, D3DTOP_SELECTARG1, DIF, CUR, D3DTOP_SELECTARG2},              // decal, RGB
   {TEX, CUR, D3DTOP_BLENDTEXTUREALPHA, TEX, CUR, D3DTOP_SELECTARG2},       // decal, RGBA
   {INVTEX, CUR, D3DTOP_MODULATE, DIF, CUR, D3DTOP_SELECTARG2},             // blend, RGB
   {INVTEX, CUR, D3DTOP_MODULATE, TEX, CUR, D3DTOP_MODULATE},               // blend, RGBA
   {TEX, CUR, D3DTOP_BLENDFACTORALPHA, DIF, CUR, D3DTOP_SELECTARG2},        // combine, interpolate by the constant
   {TEX, CUR, D3DTOP_BLENDCURRENTALPHA, DIF, CUR, D3DTOP_SELECTARG2},       // combine, RGB texture
   {TEX, CUR, D3DTOP_BLENDTEXTUREALPHA, DIF, CUR, D3DTOP_SELECTARG2},       // combine, interpolate by the texture
};

IDirect3DStateBlock9* recordBlock(DWORD stage, const StageSetting& setting)
{
   IDirect3DDevice9* device = gContext.device;
   IDirect3DStateBlock9* block = nullptr;
   device->BeginStateBlock();
   device->SetTextureStageState(stage, D3DTSS_COLORARG1, setting.colorArg1);
   device->SetTextureStageState(stage, D3DTSS_COLORARG2, setting.colorArg2);
   device->SetTextureStageState(stage, D3DTSS_COLOROP, setting.colorOp);
   device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, setting.alphaArg1);
   device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, setting.alphaArg2);
   device->SetTextureStageState(stage, D3DTSS_ALPHAOP, setting.alphaOp);
   if (FAILED(device->EndStateBlock(&block)))
      return nullptr;
   return block;
}
} // namespace

void releaseEnvironmentBlocks()
{
   auto releaseAll = [](IDirect3DStateBlock9** blocks, U32 count) {
      for (U32 i = 0; i < count; i++)
         if (blocks[i])
         {
            blocks[i]->Release();
            blocks[i] = nullptr;
         }
   };
   releaseAll(gContext.stageZeroBlocks, StageZeroBlockCount);
   releaseAll(gContext.stageOneBlocks, StageOneBlockCount);
}

void buildEnvironmentBlocks()
{
   releaseEnvironmentBlocks();
   for (U32 i = 0; i < StageZeroBlockCount; i++)
      gContext.stageZeroBlocks[i] = recordBlock(0, stageZero[i]);
   if (!gContext.multitexture)
      return;
   for (U32 i = 0; i < StageOneBlockCount; i++)
      gContext.stageOneBlocks[i] = recordBlock(1, stageOne[i]);
}
