// Direct3D 9 shaped interfaces of our software device: the Direct3D object, the device, vertex
// buffers, textures and state blocks, with the methods the OpenGL library calls.
#pragma once

#include "d3d9/d3d9Types.h"

// Reference counting shared by every object; Release destroys the object at zero.
class IUnknownRef
{
public:
   virtual ULONG AddRef() = 0;
   virtual ULONG Release() = 0;

protected:
   // Protected, so a holder of an interface pointer cannot delete it and has to give up its
   // reference through Release.
   virtual ~IUnknownRef() = default;
};

class IDirect3DDevice9;

class IDirect3DVertexBuffer9 : public IUnknownRef
{
public:
   // In Direct3D the pointer stored in data may be used only until the matching Unlock.
   virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
   virtual HRESULT Unlock() = 0;
   virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

class IDirect3DTexture9 : public IUnknownRef
{
public:
   virtual DWORD GetLevelCount() = 0;
   virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
   // In Direct3D the rows are stepped by the pitch stored in locked, which can be larger than the
   // width in bytes.
   virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
   virtual HRESULT UnlockRect(UINT level) = 0;
};

// A surface that can be locked for reading: the device's back buffer.
class IDirect3DSurface9 : public IUnknownRef
{
public:
   virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
   virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
   virtual HRESULT UnlockRect() = 0;
};

enum D3DBACKBUFFER_TYPE : U32
{
   D3DBACKBUFFER_TYPE_MONO = 0
};

class IDirect3DStateBlock9 : public IUnknownRef
{
public:
   // Rereads from the device the states the block already holds; it adds no state that was not
   // recorded.
   virtual HRESULT Capture() = 0;
   virtual HRESULT Apply() = 0;
};

class IDirect3DDevice9 : public IUnknownRef
{
public:
   // A lost device answers D3DERR_DEVICELOST while it cannot come back, then D3DERR_DEVICENOTRESET
   // until Reset succeeds.
   virtual HRESULT TestCooperativeLevel() = 0;
   virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
   // params is read and written: a windowed request with a zero width or height gets the window's
   // client size stored back into it.
   virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
   virtual HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) = 0;
   virtual HRESULT BeginScene() = 0;
   virtual HRESULT EndScene() = 0;
   // With count 0 the whole viewport is cleared; otherwise each rectangle is first cut to the
   // viewport. Asking for D3DCLEAR_ZBUFFER on a device without a depth buffer fails.
   virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil) = 0;
   virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;

   virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
   virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
   virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
   virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
   virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
   virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
   virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
   virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
   virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
   virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
   virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
   virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
   virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
   virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
   virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
   virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
   virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
   virtual HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture) = 0;
   // Adds a reference that the caller must release. An empty stage succeeds and gives null.
   virtual HRESULT GetTexture(DWORD stage, IDirect3DTexture9** texture) = 0;

   virtual HRESULT BeginStateBlock() = 0;
   // Passes the finished block to the caller together with the device's reference to it, so the
   // caller must release it.
   virtual HRESULT EndStateBlock(IDirect3DStateBlock9** block) = 0;

   // shared must be null and length above zero; otherwise the call fails before buffer is written.
   virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* shared) = 0;
   virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) = 0;
   // Only stream 0 is accepted. The device holds its own reference to the buffer until another
   // replaces it, so the caller may release theirs while it is bound.
   virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
   virtual HRESULT SetFVF(DWORD fvf) = 0;
   virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
};

class IDirect3D9 : public IUnknownRef
{
public:
   virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
   // The device takes its own reference to this object, so the caller may release the two in
   // either order.
   virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};

// Creates the Direct3D object; null when sdkVersion is not D3D_SDK_VERSION or the host refuses.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
