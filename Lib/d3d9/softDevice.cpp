// Device state, scenes, presentation, loss and reset, resources and state blocks.
#include "d3d9/softDevice.h"

#include "d3d9/d3dx9.h"
#include "d3d9/softTexture.h"
#include "d3d9/softTileWorkers.h"
#include "d3d9/softVertexBuffer.h"

#include <algorithm>
#include <cstring>

// Keeps the state of a software rendering device, its colour and depth buffers and its list of
// resources. Setters other than MultiplyTransform, SetStreamSource and SetFVF pack a checked
// change into a SoftStateEntry, and setState sends it to the block being recorded or to
// applyEntry; getters read the device's own members. Triangles may still be queued when a call
// arrives, so code that reads or replaces the buffers calls finishDrawing first. A loss seen once
// stays in mLost until Reset succeeds. Resources register as SoftChild, so device and resource may
// die in either order.
SoftChild::SoftChild(SoftDevice* device) : mDevice(device)
{
   // The derived object is not built yet at this point, so addChild may only store the pointer and
   // not call into it.
   if (mDevice)
      mDevice->addChild(this);
}

SoftChild::~SoftChild()
{
   // The link is null once the device has gone first; there is then no list to leave.
   if (mDevice)
      mDevice->removeChild(this);
}

SoftDevice::SoftDevice(IDirect3D9* d3d, HWND window, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& params)
   : mD3D(d3d), mWindow(window), mBehavior(behaviorFlags), mParams(params)
{
   // Keeps the Direct3D object alive for as long as the device; the destructor's last line gives
   // the reference back.
   mD3D->AddRef();
   makeBuffers();
   // This releases whatever is bound, which works on a new device only because the texture and
   // stream pointers are initialised to null in the class.
   setDefaultState();
}

SoftDevice::~SoftDevice()
{
   // What is still queued can no longer be seen: it goes undrawn.
   mWorkers.reset();
   // The device's own references go before the loop over mChildren: a child that dies here removes
   // itself from that list, which must not happen while it is being walked.
   for (IDirect3DTexture9*& texture : mTextures)
      if (texture)
         texture->Release();
   if (mStream)
      mStream->Release();
   if (mRecording)
      mRecording->Release();
   // Children left here are still held by someone else and will outlive the device. Cutting the
   // link keeps their destructor from calling a device that is gone.
   for (SoftChild* child : mChildren)
      child->orphan();
   mD3D->Release();
}

SoftDevice* SoftDevice::from(IDirect3DDevice9* device)
{
   // Null in gives null out, as does an object of another class.
   return dynamic_cast<SoftDevice*>(device);
}

void SoftDevice::addChild(SoftChild* child)
{
   mChildren.push_back(child);
}

void SoftDevice::removeChild(SoftChild* child)
{
   // Removing a child that is not in the list changes nothing.
   mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
}

void SoftDevice::finishDrawing() const
{
   // The workers are made by the first draw, so without them nothing can be queued.
   if (mWorkers)
      mWorkers->flush();
}

void SoftDevice::makeBuffers()
{
   // assign can free the old storage, so the queue has to be emptied first.
   finishDrawing();
   // The product is formed in size_t, not in the 32 bits of the parameters.
   const size_t pixels = size_t(mParams.BackBufferWidth) * mParams.BackBufferHeight;
   mColor.assign(pixels, 0);
   // Without an automatic depth buffer the vector stays empty, and that emptiness is what Clear
   // and depthBuffer() test. 1.0 is the far end of the depth range, so the default less-or-equal
   // test lets the first pixel pass.
   mDepth.assign(mParams.EnableAutoDepthStencil ? pixels : 0, 1.0f);
}

// Direct3D's defaults, which a new device and a reset device start from.
void SoftDevice::setDefaultState()
{
   // States not named below start at 0, which for a switch means off.
   std::memset(mRenderStates, 0, sizeof(mRenderStates));
   DWORD* rs = mRenderStates;
   // Depth testing starts on only when there is a depth buffer to test against.
   rs[D3DRS_ZENABLE] = mParams.EnableAutoDepthStencil ? D3DZB_TRUE : 0;
   rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
   rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
   rs[D3DRS_ZWRITEENABLE] = TRUE;
   rs[D3DRS_LASTPIXEL] = TRUE;
   rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
   rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
   rs[D3DRS_CULLMODE] = D3DCULL_CCW;
   rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
   rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
   rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
   rs[D3DRS_CLIPPING] = TRUE;
   rs[D3DRS_LIGHTING] = TRUE;
   rs[D3DRS_COLORVERTEX] = TRUE;
   rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
   rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
   rs[D3DRS_COLORWRITEENABLE] = 0xF;
   rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

   for (U32 stage = 0; stage < D3DMAX_STAGES; stage++)
   {
      DWORD* ts = mStageStates[stage];
      std::memset(ts, 0, sizeof(mStageStates[stage]));
      // Only stage 0 starts active. In Direct3D a disabled colour operation also ends the chain,
      // so the stages after it have no effect until stage 1 is enabled.
      ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
      ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
      ts[D3DTSS_COLORARG1] = ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
      ts[D3DTSS_COLORARG2] = ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
      // Each stage starts with the texture coordinate set of its own number.
      ts[D3DTSS_TEXCOORDINDEX] = stage;
      DWORD* ss = mSamplerStates[stage];
      std::memset(ss, 0, sizeof(mSamplerStates[stage]));
      ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
      ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
      ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
      // On a reset the old bindings are still live, so their references must be given back before
      // the pointer is cleared.
      if (mTextures[stage])
         mTextures[stage]->Release();
      mTextures[stage] = nullptr;
   }
   mView = mProjection = mWorld = d3dIdentityMatrix();
   for (D3DMATRIX& matrix : mTextureMatrices)
      matrix = d3dIdentityMatrix();
   // Covers the whole back buffer, so mParams must already hold the new size when this runs.
   mViewport = {0, 0, mParams.BackBufferWidth, mParams.BackBufferHeight, 0.0f, 1.0f};
   mMaterial = D3DMATERIAL9{};
   for (U32 i = 0; i < 8; i++)
   {
      mLights[i] = D3DLIGHT9{};
      mLights[i].Type = D3DLIGHT_DIRECTIONAL;
      mLights[i].Diffuse = {1, 1, 1, 0};
      mLights[i].Direction = {0, 0, 1};
      mLightEnabled[i] = FALSE;
   }
   if (mStream)
      mStream->Release();
   mStream = nullptr;
   mStreamOffset = mStreamStride = 0;
   mFVF = 0;
}

// Turns a passing host condition into a lasting one: once any level but D3D_OK has been seen, the
// device stays lost even if the host recovers, and only Reset clears it.
bool SoftDevice::lost()
{
   if (softHost().cooperativeLevel != D3D_OK)
      mLost = true;
   return mLost;
}

HRESULT SoftDevice::TestCooperativeLevel()
{
   softTrace("TestCooperativeLevel()");
   const HRESULT level = softHost().cooperativeLevel;
   if (level == D3DERR_DEVICELOST)
   {
      mLost = true;
      return D3DERR_DEVICELOST;
   }
   // The host may be back at D3D_OK by now, but after a loss the caller still has to reset. For
   // example, the levels lost, OK, OK with no Reset between them answer DEVICELOST,
   // DEVICENOTRESET, DEVICENOTRESET.
   if (level == D3DERR_DEVICENOTRESET || mLost)
   {
      mLost = true;
      return D3DERR_DEVICENOTRESET;
   }
   return D3D_OK;
}

HRESULT SoftDevice::GetDeviceCaps(D3DCAPS9* caps)
{
   softTrace("GetDeviceCaps()");
   if (!caps || softHost().failDeviceCaps)
      return D3DERR_INVALIDCALL;
   *caps = softHost().caps;
   return D3D_OK;
}

// Checks everything that can refuse the reset before it touches the device, so a failed call
// leaves parameters, buffers, state and the loss flag as they were.
HRESULT SoftDevice::Reset(D3DPRESENT_PARAMETERS* params)
{
   softTrace("Reset(%ux%u)", params ? params->BackBufferWidth : 0, params ? params->BackBufferHeight : 0);
   if (!params)
      return D3DERR_INVALIDCALL;
   SoftHost& host = softHost();
   if (host.cooperativeLevel == D3DERR_DEVICELOST)
      return D3DERR_DEVICELOST;
   // Every resource of the default pool must be released before a reset.
   for (SoftChild* child : mChildren)
   {
      SoftVertexBuffer* buffer = dynamic_cast<SoftVertexBuffer*>(child);
      // A buffer that is still bound counts too, because the stream's reference keeps it alive and
      // in the list.
      if (buffer && buffer->pool() == D3DPOOL_DEFAULT)
         return D3DERR_INVALIDCALL;
   }
   if (host.failReset)
      return D3DERR_DEVICELOST;
   // Both sizes are replaced even when only one is zero: a request of 1024 x 0 for a window with
   // an 800 x 600 client area becomes 800 x 600.
   if (params->Windowed && (params->BackBufferWidth == 0 || params->BackBufferHeight == 0) && mWindow)
   {
      params->BackBufferWidth = UINT(mWindow->clientRect.right - mWindow->clientRect.left);
      params->BackBufferHeight = UINT(mWindow->clientRect.bottom - mWindow->clientRect.top);
   }
   // Stored before the next two calls, which take the buffer sizes, the depth setting and the
   // viewport from mParams.
   mParams = *params;
   mInScene = false;
   makeBuffers();
   setDefaultState();
   mLost = false;
   // If the host kept its old level, the next call of lost() would mark the device lost again at
   // once.
   host.cooperativeLevel = D3D_OK;
   return D3D_OK;
}

// Shows the whole back buffer; the source, destination and dirty arguments are ignored.
HRESULT SoftDevice::Present(const RECT*, const RECT*, HWND window, const void*)
{
   softTrace("Present()");
   if (lost())
      return D3DERR_DEVICELOST;
   // Presenting is allowed only between scenes, after EndScene.
   if (mInScene)
      return D3DERR_INVALIDCALL;
   // The queued triangles belong to this frame, and the code below reads mColor directly.
   finishDrawing();
   // The window given in the call wins, then the one in the parameters, then the one the device
   // was created with. With none of them the call still succeeds and shows nothing.
   SoftWindow* target = window ? window : (mParams.hDeviceWindow ? mParams.hDeviceWindow : mWindow);
   if (target)
   {
      if (target->frame)
      {
         // Only the part common to both is copied, from the top left and without scaling. An 800 x
         // 600 back buffer and a 640 x 480 frame copy 640 pixels in each of 480 rows, and each
         // side steps by its own width.
         const S32 w = std::min<S32>(target->frameWidth, S32(width()));
         const S32 h = std::min<S32>(target->frameHeight, S32(height()));
         for (S32 y = 0; y < h; y++)
            std::memcpy(target->frame + size_t(y) * target->frameWidth, mColor.data() + size_t(y) * width(), size_t(w) * 4);
      }
      SoftHost& host = softHost();
      // The callback gets the back buffer itself, not a copy. Nothing is swapped or cleared
      // afterwards, so the next frame starts from this picture.
      if (host.showFrame)
         host.showFrame(host.user, target, mColor.data(), S32(width()), S32(height()));
      target->presentCount++;
   }
   return D3D_OK;
}

HRESULT SoftDevice::BeginScene()
{
   softTrace("BeginScene()");
   // Scenes do not nest: a second BeginScene fails and leaves the open scene open.
   if (mInScene)
      return D3DERR_INVALIDCALL;
   mInScene = true;
   return D3D_OK;
}

HRESULT SoftDevice::EndScene()
{
   softTrace("EndScene()");
   if (!mInScene)
      return D3DERR_INVALIDCALL;
   mInScene = false;
   return D3D_OK;
}

HRESULT SoftDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, F32 z, DWORD stencil)
{
   softTrace("Clear(%u, 0x%x, 0x%08x, %g, %u)", count, flags, color, z, stencil);
   if ((count && !rects) || ((flags & D3DCLEAR_ZBUFFER) && mDepth.empty()))
      return D3DERR_INVALIDCALL;
   // A lost device accepts the clear and does nothing; the caller learns of the loss from Present
   // or TestCooperativeLevel.
   if (lost())
      return D3D_OK;
   // Triangles queued earlier must land before the clear, or they would be drawn over the cleared
   // pixels.
   finishDrawing();
   // The viewport bounds every clear; rectangles narrow it further.
   const D3DRECT whole = {S32(mViewport.X), S32(mViewport.Y), S32(mViewport.X + mViewport.Width), S32(mViewport.Y + mViewport.Height)};
   // Without rectangles the loop runs once, for the viewport alone.
   const DWORD areas = count ? count : 1;
   for (DWORD i = 0; i < areas; i++)
   {
      D3DRECT area = whole;
      // With a viewport of 640 x 480 at the origin, a rectangle from (-10, 20) to (100, 40)
      // becomes columns 0 to 99 and rows 20 to 39; right and bottom edges are exclusive.
      if (count)
      {
         area.x1 = std::max(area.x1, rects[i].x1);
         area.y1 = std::max(area.y1, rects[i].y1);
         area.x2 = std::min(area.x2, rects[i].x2);
         area.y2 = std::min(area.y2, rects[i].y2);
      }
      // applyEntry sets a recorded viewport without checking it against the current back buffer,
      // which a reset may have made smaller, so the area is cut to the buffer again.
      area.x2 = std::min(area.x2, S32(width()));
      area.y2 = std::min(area.y2, S32(height()));
      const S32 left = std::max(area.x1, 0);
      // An empty area has to be skipped here, because a negative width would become a huge count
      // in size_t. Empty rows need no test, as the loop then does not run.
      if (left >= area.x2)
         continue;
      for (S32 y = std::max(area.y1, 0); y < area.y2; y++)
      {
         const size_t at = size_t(y) * width() + size_t(left), count = size_t(area.x2 - left);
         // The top byte is stored as zero: 0xFF336699 becomes 0x00336699.
         if (flags & D3DCLEAR_TARGET)
            std::fill_n(mColor.begin() + at, count, color & 0x00FFFFFF);
         if (flags & D3DCLEAR_ZBUFFER)
            std::fill_n(mDepth.begin() + at, count, z);
      }
   }
   return D3D_OK;
}

// Gives the stored matrix for a transform state, or null for a state the device does not keep.
// Callers use that null as their validity check.
D3DMATRIX* SoftDevice::transform(D3DTRANSFORMSTATETYPE state)
{
   if (state == D3DTS_VIEW)
      return &mView;
   if (state == D3DTS_PROJECTION)
      return &mProjection;
   if (state == D3DTS_WORLD)
      return &mWorld;
   if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
      return &mTextureMatrices[state - D3DTS_TEXTURE0];
   return nullptr;
}

HRESULT SoftDevice::setState(const SoftStateEntry& entry)
{
   // While a block is recorded the device's own state stays as it was, so the getters keep
   // returning the old values.
   if (mRecording)
      mRecording->record(entry);
   else
      applyEntry(entry);
   return D3D_OK;
}

HRESULT SoftDevice::setValueState(SoftStateEntry::Kind kind, U32 index, U32 type, DWORD value)
{
   SoftStateEntry entry = {};
   entry.kind = kind;
   entry.index = index;
   entry.type = type;
   entry.value = value;
   return setState(entry);
}

HRESULT SoftDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
   if (!matrix || !transform(state))
   {
      softTrace("SetTransform(%u)", U32(state));
      return D3DERR_INVALIDCALL;
   }
   const D3DMATRIX& m = *matrix;
   softTrace("SetTransform(%u, %g %g %g %g, %g %g %g %g, %g %g %g %g, %g %g %g %g)", U32(state), m._11, m._12, m._13,
             m._14, m._21, m._22, m._23, m._24, m._31, m._32, m._33, m._34, m._41, m._42, m._43, m._44);
   SoftStateEntry entry = {};
   entry.kind = SoftStateEntry::Transform;
   // The raw state number is kept and transform() looks it up again later. It was checked above,
   // which is why captureEntry and applyEntry can use the resulting pointer without a test.
   entry.index = state;
   entry.matrix = *matrix;
   return setState(entry);
}

HRESULT SoftDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
   const D3DMATRIX* current = transform(state);
   if (!matrix || !current)
      return D3DERR_INVALIDCALL;
   *matrix = *current;
   return D3D_OK;
}

HRESULT SoftDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
   softTrace("MultiplyTransform(%u)", U32(state));
   D3DMATRIX* current = transform(state);
   if (!matrix || !current)
      return D3DERR_INVALIDCALL;
   // The new matrix goes on the left, so with row vectors it is applied before the current one.
   // The result is written over one of its own inputs, which the product allows. This changes the
   // device directly, even while a block is being recorded.
   D3DXMatrixMultiply(current, matrix, current);
   return D3D_OK;
}

HRESULT SoftDevice::SetViewport(const D3DVIEWPORT9* viewport)
{
   if (!viewport)
      return D3DERR_INVALIDCALL;
   softTrace("SetViewport(%u, %u, %u, %u, %g, %g)", viewport->X, viewport->Y, viewport->Width, viewport->Height,
             viewport->MinZ, viewport->MaxZ);
   // The viewport may touch the edge but not pass it: on a 640 wide buffer X 320 with width 320 is
   // accepted and width 321 is refused. MinZ equal to MaxZ is accepted.
   if (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > width() ||
       viewport->Y + viewport->Height > height() || viewport->MinZ < 0 || viewport->MaxZ > 1 || viewport->MinZ > viewport->MaxZ)
      return D3DERR_INVALIDCALL;
   SoftStateEntry entry = {};
   entry.kind = SoftStateEntry::Viewport;
   entry.viewport = *viewport;
   return setState(entry);
}

HRESULT SoftDevice::GetViewport(D3DVIEWPORT9* viewport)
{
   if (!viewport)
      return D3DERR_INVALIDCALL;
   *viewport = mViewport;
   return D3D_OK;
}

HRESULT SoftDevice::SetMaterial(const D3DMATERIAL9* material)
{
   softTrace("SetMaterial()");
   if (!material)
      return D3DERR_INVALIDCALL;
   SoftStateEntry entry = {};
   entry.kind = SoftStateEntry::Material;
   entry.material = *material;
   return setState(entry);
}

HRESULT SoftDevice::GetMaterial(D3DMATERIAL9* material)
{
   if (!material)
      return D3DERR_INVALIDCALL;
   *material = mMaterial;
   return D3D_OK;
}

HRESULT SoftDevice::SetLight(DWORD index, const D3DLIGHT9* light)
{
   softTrace("SetLight(%u)", index);
   if (!light || index >= 8)
      return D3DERR_INVALIDCALL;
   SoftStateEntry entry = {};
   entry.kind = SoftStateEntry::Light;
   entry.index = index;
   entry.light = *light;
   return setState(entry);
}

HRESULT SoftDevice::GetLight(DWORD index, D3DLIGHT9* light)
{
   if (!light || index >= 8)
      return D3DERR_INVALIDCALL;
   *light = mLights[index];
   return D3D_OK;
}

HRESULT SoftDevice::LightEnable(DWORD index, BOOL enable)
{
   softTrace("LightEnable(%u, %d)", index, enable);
   if (index >= 8)
      return D3DERR_INVALIDCALL;
   // Any nonzero value is stored as TRUE, so an enable of 5 reads back as 1.
   return setValueState(SoftStateEntry::LightEnable, index, 0, enable ? TRUE : FALSE);
}

HRESULT SoftDevice::GetLightEnable(DWORD index, BOOL* enable)
{
   if (!enable || index >= 8)
      return D3DERR_INVALIDCALL;
   *enable = mLightEnabled[index];
   return D3D_OK;
}

HRESULT SoftDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
   softTrace("SetRenderState(%u, 0x%x)", U32(state), value);
   if (state >= D3DRS_COUNT)
      return D3DERR_INVALIDCALL;
   // A render state has no stage or light number, so index is just 0.
   return setValueState(SoftStateEntry::RenderState, 0, state, value);
}

HRESULT SoftDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
   if (!value || state >= D3DRS_COUNT)
      return D3DERR_INVALIDCALL;
   *value = mRenderStates[state];
   return D3D_OK;
}

HRESULT SoftDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
   softTrace("SetTextureStageState(%u, %u, 0x%x)", stage, U32(type), value);
   if (stage >= D3DMAX_STAGES || type >= D3DTSS_COUNT)
      return D3DERR_INVALIDCALL;
   return setValueState(SoftStateEntry::StageState, stage, type, value);
}

HRESULT SoftDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
   if (!value || stage >= D3DMAX_STAGES || type >= D3DTSS_COUNT)
      return D3DERR_INVALIDCALL;
   *value = mStageStates[stage][type];
   return D3D_OK;
}

HRESULT SoftDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
   softTrace("SetSamplerState(%u, %u, %u)", sampler, U32(type), value);
   if (sampler >= D3DMAX_STAGES || type >= D3DSAMP_COUNT)
      return D3DERR_INVALIDCALL;
   return setValueState(SoftStateEntry::SamplerState, sampler, type, value);
}

HRESULT SoftDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
   if (!value || sampler >= D3DMAX_STAGES || type >= D3DSAMP_COUNT)
      return D3DERR_INVALIDCALL;
   *value = mSamplerStates[sampler][type];
   return D3D_OK;
}

HRESULT SoftDevice::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
   softTrace("SetTexture(%u, %s)", stage, texture ? "texture" : "null");
   // Null is valid and unbinds the stage; a texture of another implementation is refused.
   if (stage >= D3DMAX_STAGES || (texture && !dynamic_cast<SoftTexture*>(texture)))
      return D3DERR_INVALIDCALL;
   SoftStateEntry entry = {};
   entry.kind = SoftStateEntry::Texture;
   entry.index = stage;
   // The entry only borrows the caller's pointer; applyEntry takes the device's reference when it
   // binds the texture.
   entry.texture = texture;
   return setState(entry);
}

HRESULT SoftDevice::GetTexture(DWORD stage, IDirect3DTexture9** texture)
{
   if (!texture || stage >= D3DMAX_STAGES)
      return D3DERR_INVALIDCALL;
   *texture = mTextures[stage];
   // The caller gets a reference of its own, so the texture survives being unbound from the stage.
   if (*texture)
      (*texture)->AddRef();
   return D3D_OK;
}

// Overwrites the value in entry with the device's current one; kind, index and type say what to
// read and must already be valid, since nothing is checked here.
void SoftDevice::captureEntry(SoftStateEntry& entry)
{
   switch (entry.kind)
   {
   case SoftStateEntry::RenderState:
      entry.value = mRenderStates[entry.type];
      break;
   case SoftStateEntry::StageState:
      entry.value = mStageStates[entry.index][entry.type];
      break;
   case SoftStateEntry::SamplerState:
      entry.value = mSamplerStates[entry.index][entry.type];
      break;
   case SoftStateEntry::Texture:
      // The entry owns a reference to its texture. The new one is taken before the old one is
      // dropped, because both may be the same texture and its count must not reach zero in
      // between.
      if (mTextures[entry.index])
         mTextures[entry.index]->AddRef();
      if (entry.texture)
         entry.texture->Release();
      entry.texture = mTextures[entry.index];
      break;
   case SoftStateEntry::Transform:
      entry.matrix = *transform(D3DTRANSFORMSTATETYPE(entry.index));
      break;
   case SoftStateEntry::Light:
      entry.light = mLights[entry.index];
      break;
   case SoftStateEntry::LightEnable:
      entry.value = DWORD(mLightEnabled[entry.index]);
      break;
   case SoftStateEntry::Material:
      entry.material = mMaterial;
      break;
   case SoftStateEntry::Viewport:
      entry.viewport = mViewport;
      break;
   }
}

// The counterpart of captureEntry: writes the entry to the device at once, whether or not a block
// is being recorded. It relies on the range checks made by the setter that built the entry.
void SoftDevice::applyEntry(const SoftStateEntry& entry)
{
   switch (entry.kind)
   {
   case SoftStateEntry::RenderState:
      mRenderStates[entry.type] = entry.value;
      break;
   case SoftStateEntry::StageState:
      mStageStates[entry.index][entry.type] = entry.value;
      break;
   case SoftStateEntry::SamplerState:
      mSamplerStates[entry.index][entry.type] = entry.value;
      break;
   case SoftStateEntry::Texture:
      // AddRef comes first so that binding the texture already in this stage cannot destroy it.
      if (entry.texture)
         entry.texture->AddRef();
      if (mTextures[entry.index])
         mTextures[entry.index]->Release();
      mTextures[entry.index] = entry.texture;
      break;
   case SoftStateEntry::Transform:
      *transform(D3DTRANSFORMSTATETYPE(entry.index)) = entry.matrix;
      break;
   case SoftStateEntry::Light:
      mLights[entry.index] = entry.light;
      break;
   case SoftStateEntry::LightEnable:
      mLightEnabled[entry.index] = BOOL(entry.value);
      break;
   case SoftStateEntry::Material:
      mMaterial = entry.material;
      break;
   case SoftStateEntry::Viewport:
      mViewport = entry.viewport;
      break;
   }
}

HRESULT SoftDevice::BeginStateBlock()
{
   softTrace("BeginStateBlock()");
   // Only one block can be recorded at a time; a second call leaves the running one untouched.
   if (mRecording)
      return D3DERR_INVALIDCALL;
   mRecording = new SoftStateBlock(this);
   return D3D_OK;
}

HRESULT SoftDevice::EndStateBlock(IDirect3DStateBlock9** block)
{
   softTrace("EndStateBlock()");
   if (!block || !mRecording)
      return D3DERR_INVALIDCALL;
   *block = mRecording;
   // From here on setters reach the device again. No reference is added or released, as the
   // device's own has passed to the caller.
   mRecording = nullptr;
   return D3D_OK;
}

HRESULT SoftDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* shared)
{
   softTrace("CreateVertexBuffer(%u, 0x%x, 0x%x, %u)", length, usage, fvf, U32(pool));
   if (!buffer || shared || length == 0 || pool > D3DPOOL_SYSTEMMEM)
      return D3DERR_INVALIDCALL;
   *buffer = nullptr;
   SoftHost& host = softHost();
   // The budget counts the buffers that may still be made, and a negative one sets no limit. With
   // a budget of 2, two calls succeed and the third runs out of memory with *buffer already null.
   if (host.vertexBufferBudget == 0)
      return D3DERR_OUTOFVIDEOMEMORY;
   if (host.vertexBufferBudget > 0)
      host.vertexBufferBudget--;
   *buffer = new SoftVertexBuffer(this, length, usage, fvf, pool);
   return D3D_OK;
}

// Levels are counted by halving the larger side, rounding down, until it reaches zero: 64 x 16
// passes through 64, 32, 16, 8, 4, 2 and 1 and gets 7 levels, while 5 x 3 passes through 5, 2 and
// 1 and gets 3.
HRESULT SoftDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared)
{
   softTrace("CreateTexture(%u, %u, %u, 0x%x, %u, %u)", width, height, levels, usage, U32(format), U32(pool));
   if (!texture || shared || width == 0 || height == 0 || pool > D3DPOOL_SYSTEMMEM)
      return D3DERR_INVALIDCALL;
   // Zero levels asks for the whole chain down to 1 x 1.
   if (levels == 0)
      for (UINT largest = width > height ? width : height; largest > 0; largest /= 2)
         levels++;
   *texture = nullptr;
   const D3DCAPS9& caps = softHost().caps;
   // A texel size of 0 marks a format the software textures do not support.
   if (width > caps.MaxTextureWidth || height > caps.MaxTextureHeight || SoftTexture::bytesPerTexel(format) == 0)
      return D3DERR_INVALIDCALL;
   *texture = new SoftTexture(this, width, height, levels, usage, format, pool);
   return D3D_OK;
}

HRESULT SoftDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
   softTrace("SetStreamSource(%u, %s, %u, %u)", stream, buffer ? "buffer" : "null", offset, stride);
   // The cast gives null both for a null buffer, which unbinds the stream, and for a foreign one,
   // which the next test refuses.
   SoftVertexBuffer* soft = dynamic_cast<SoftVertexBuffer*>(buffer);
   if (stream != 0 || (buffer && !soft))
      return D3DERR_INVALIDCALL;
   // Taken before the old reference is dropped, so setting the same buffer again, perhaps with a
   // new offset, keeps it alive.
   if (soft)
      soft->AddRef();
   if (mStream)
      mStream->Release();
   mStream = soft;
   mStreamOffset = offset;
   mStreamStride = stride;
   return D3D_OK;
}

HRESULT SoftDevice::SetFVF(DWORD fvf)
{
   softTrace("SetFVF(0x%x)", fvf);
   // Stored unchecked and at once, even while a state block is being recorded.
   mFVF = fvf;
   return D3D_OK;
}
