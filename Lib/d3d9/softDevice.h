// The software Direct3D 9 device: device state, scenes, presentation, loss and reset, resource
// creation and state blocks. Drawing (vertex processing, clipping) is in softPipeline.cpp, the
// threads that rasterise in softTileWorkers.cpp.
#pragma once

#include "d3d9/d3d9.h"
#include "d3d9/softObject.h"
#include "d3d9/softStateBlock.h"

#include <memory>
#include <vector>

class SoftVertexBuffer;
class SoftTexture;
class SoftTileWorkers;

class SoftDevice : public SoftObject<IDirect3DDevice9>
{
public:
   SoftDevice(IDirect3D9* d3d, HWND window, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& params);
   ~SoftDevice() override;

   // The software device behind an interface, or null for any other object.
   static SoftDevice* from(IDirect3DDevice9* device);

   HRESULT TestCooperativeLevel() override;
   HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
   HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
   HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) override;
   HRESULT BeginScene() override;
   HRESULT EndScene() override;
   HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil) override;
   HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;

   HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
   HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
   HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
   HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
   HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
   HRESULT SetMaterial(const D3DMATERIAL9* material) override;
   HRESULT GetMaterial(D3DMATERIAL9* material) override;
   HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
   HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
   HRESULT LightEnable(DWORD index, BOOL enable) override;
   HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
   HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
   HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
   HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
   HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
   HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
   HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
   HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture) override;
   HRESULT GetTexture(DWORD stage, IDirect3DTexture9** texture) override;

   HRESULT BeginStateBlock() override;
   HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;

   HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
   HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override;
   HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
   HRESULT SetFVF(DWORD fvf) override;
   HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;

   // State-block support: read an entry's state from the device, or set it without recording.
   void captureEntry(SoftStateEntry& entry);
   void applyEntry(const SoftStateEntry& entry);

   // Children register themselves so that the device can cut their link when it goes first.
   void addChild(SoftChild* child);
   void removeChild(SoftChild* child);

   // Draws everything queued: called before anything reads the buffers, changes a texture's
   // texels or frees them.
   void finishDrawing() const;

   // What tests read back: the back buffer, the depth buffer (each with all drawing finished)
   // and the creation flags.
   const U32* backBuffer() const
   {
      finishDrawing();
      return mColor.data();
   }
   U32* backBuffer()
   {
      finishDrawing();
      return mColor.data();
   }
   const F32* depthBuffer() const
   {
      finishDrawing();
      return mDepth.empty() ? nullptr : mDepth.data();
   }
   UINT width() const
   {
      return mParams.BackBufferWidth;
   }
   UINT height() const
   {
      return mParams.BackBufferHeight;
   }
   DWORD behaviorFlags() const
   {
      return mBehavior;
   }
   const D3DPRESENT_PARAMETERS& presentParameters() const
   {
      return mParams;
   }

private:
   D3DMATRIX* transform(D3DTRANSFORMSTATETYPE state);
   void setDefaultState();
   void makeBuffers();
   bool lost();
   // Records entry when a state block is being recorded, else sets it on the device.
   HRESULT setState(const SoftStateEntry& entry);
   // Records or applies a state that is one value: a render, stage or sampler state, or a light's switch.
   HRESULT setValueState(SoftStateEntry::Kind kind, U32 index, U32 type, DWORD value);
   void drawPrimitives(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);

   IDirect3D9* mD3D;
   HWND mWindow;
   DWORD mBehavior;
   D3DPRESENT_PARAMETERS mParams;
   bool mLost = false;
   bool mInScene = false;

   DWORD mRenderStates[D3DRS_COUNT];
   DWORD mStageStates[D3DMAX_STAGES][D3DTSS_COUNT];
   DWORD mSamplerStates[D3DMAX_STAGES][D3DSAMP_COUNT];
   IDirect3DTexture9* mTextures[D3DMAX_STAGES] = {};
   D3DMATRIX mView, mProjection, mWorld, mTextureMatrices[8];
   D3DVIEWPORT9 mViewport;
   D3DMATERIAL9 mMaterial;
   D3DLIGHT9 mLights[8];
   BOOL mLightEnabled[8];

   SoftVertexBuffer* mStream = nullptr;
   UINT mStreamOffset = 0;
   UINT mStreamStride = 0;
   DWORD mFVF = 0;
   SoftStateBlock* mRecording = nullptr;

   std::vector<U32> mColor;
   std::vector<F32> mDepth;
   std::vector<SoftChild*> mChildren;
   std::unique_ptr<SoftTileWorkers> mWorkers;   // made by the first draw; holds the queued triangles
};
