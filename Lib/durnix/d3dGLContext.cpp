// The context's creation with its defaults, its deletion, scenes, the device check and the
// dynamic vertex buffers.
#include "durnix/d3dGLContext.h"

#include "d3d9/d3dx9.h"
#include "durnix/debugOutput.h"
#include "durnix/deviceState.h"
#include "durnix/vertexBatch.h"

#include <cmath>
#include <cstring>

// Creates the one Direct3D device and its GL state, keeps it usable and tears it down, all through
// this global. Creation runs in a fixed order: window size, Direct3D object, device, capabilities,
// vertex buffers, GL defaults, device defaults, environment blocks, first scene. Later steps read
// what earlier ones stored, above all the capabilities. Once running, a frame alternates between
// beginScene and endScene, while deviceCheck watches for a lost device and rebuilds the vertex
// buffers around a reset. The deviceLost and sceneOpen flags tie these together.
D3DGLContext gContext;

// Overwrites the texture and state-block pointers without releasing them, so a caller must have
// released both first. createContext meets this by deleting a living context before it resets the
// slots.
void resetTextureSlot(TextureSlot& slot)
{
   slot = TextureSlot{};
   slot.minFilter = D3DTEXF_POINT;
   slot.magFilter = D3DTEXF_LINEAR;
   slot.mipFilter = D3DTEXF_LINEAR;
   slot.addressU = slot.addressV = D3DTADDRESS_WRAP;
}

namespace
{
using namespace SoftWin;

// Nulling the pointer makes a second release harmless, so the failure and deletion paths can run
// over objects that were never made or are already gone.
template <class T>
void release(T*& object)
{
   if (object)
      object->Release();
   object = nullptr;
}

// Creation order of the buffers: fog-coordinate, two-unit, one-unit, plain.
const VertexLayout creationOrder[LayoutCount] = {LayoutFogCoordinate, LayoutTwoUnit, LayoutOneUnit, LayoutPlain};

// The strides follow from the vertex formats: position with rhw takes 16 bytes, each colour 4 and
// each coordinate pair 8. That makes 16 + 4 + 4 + 16 = 40, 16 + 4 + 8 = 28 and 16 + 4 = 20.
const LayoutFormat transformedLayouts[LayoutCount] = {
   {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2, 40},
   {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2, 40},
   {D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
   {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20},
};

bool hasHardwareTransform()
{
   return (gContext.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
}

// Sizes the buffer for a full batch: a 20-byte stride gives 20 * 16384 = 327680 bytes. It lives in
// the default pool, which Direct3D requires to be emptied before a device reset; deviceCheck
// relies on releaseVertexBuffers for that.
bool createBuffer(const LayoutFormat& layout, IDirect3DVertexBuffer9*& buffer)
{
   release(buffer);
   HRESULT result = gContext.device->CreateVertexBuffer(layout.stride * batchVertices, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                        layout.fvf, D3DPOOL_DEFAULT, &buffer, nullptr);
   if (FAILED(result))
   {
      buffer = nullptr;
      return false;
   }
   return true;
}

void fillFormatTable()
{
   D3DFORMAT* table = gContext.formatTable;
   table[FormatRGB] = D3DFMT_X8R8G8B8;
   table[FormatRGBA4] = D3DFMT_A4R4G4B4;
   table[FormatRGBA] = D3DFMT_A8R8G8B8;
   table[FormatRGB5] = D3DFMT_R5G6B5;
   table[FormatLuminance] = D3DFMT_L8;
   table[FormatAlpha] = D3DFMT_A8;
}

void readCapabilityFlags()
{
   D3DGLContext& c = gContext;
   // One short side is enough: a limit of 256 x 2048 also turns subsampling on.
   c.subsampleTextures = c.caps.MaxTextureWidth < 512 || c.caps.MaxTextureHeight < 512;
   if (c.subsampleTextures)
      wrapperMessage("Wrapper: Subsampling textures to 256 x 256\n");
   c.squareTextures = (c.caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
   if (c.squareTextures)
      wrapperMessage("Wrapper: Forcing all textures to be square\n");
   // Must be settled before setDefaultDeviceState and buildEnvironmentBlocks, which touch stage 1
   // only when this is true.
   c.multitexture = c.caps.MaxSimultaneousTextures >= 2;
   wrapperMessage(c.multitexture ? "Wrapper: Multitexturing enabled\n" : "Wrapper: Multitexturing not available with this driver\n");
   c.directionalLights = (c.caps.VertexProcessingCaps & D3DVTXPCAPS_DIRECTIONALLIGHTS) != 0;
   if (!c.directionalLights)
      wrapperMessage("Wrapper: Directional lights disabled\n");
}

D3DLIGHT9 defaultLight(bool first)
{
   // About 1.8e19, the largest range Direct3D takes for a light: its square still fits in a float.
   const F32 largestRoot = std::sqrt(F32_MAX);
   D3DLIGHT9 light = {};
   light.Type = D3DLIGHT_DIRECTIONAL;
   // GL gives only light 0 a white diffuse and specular colour; the other lights keep the zeros
   // from the initialiser.
   if (first)
   {
      light.Diffuse = {1, 1, 1, 1};
      light.Specular = {1, 1, 1, 1};
      light.Ambient = {0, 0, 0, 1};
   }
   light.Position = {0, 0, 1};
   light.Direction = {0, 0, -1};
   light.Range = largestRoot;
   light.Falloff = 1;
   light.Attenuation0 = 1;
   light.Theta = light.Phi = first ? 0.7853982f : 1.5707964f;
   return light;
}

// The GL state of a new context.
void setDefaultGLState()
{
   // Writes the context's own copies and sends nothing to the device. createContext passes the
   // material on afterwards, and setDefaultDeviceState sets the matching transforms and render
   // states, so a default changed here may need its counterpart changed there.
   D3DGLContext& c = gContext;
   c.normal[0] = c.normal[1] = 0;
   c.normal[2] = 1;
   c.color = 0xFFFFFFFF;
   std::memset(c.texCoord, 0, sizeof(c.texCoord));
   for (U32 unit = 0; unit < 2; unit++)
   {
      c.texturing[unit] = false;
      c.boundTexture[unit] = 0;
      c.envMode[unit] = GL_MODULATE;
      c.texCoordArray[unit] = ClientArray{};
      c.texGenEnabled[unit] = false;
      const F32 planeS[4] = {1, 0, 0, 0}, planeT[4] = {0, 1, 0, 0};
      std::memcpy(c.texGenS[unit], planeS, sizeof(planeS));
      std::memcpy(c.texGenT[unit], planeT, sizeof(planeT));
   }
   c.texGenMode[0] = GL_EYE_LINEAR;
   c.texGenMode[1] = 0;
   c.activeUnit = c.clientActiveUnit = 0;
   c.envColor = 0;
   c.combineSource = GL_CONSTANT_EXT;
   c.textureStateApplied = false;
   c.clearColor = 0;
   c.clearDepth = 1.0;
   c.cullFaceMode = GL_BACK;
   c.cullingEnabled = false;
   c.frontFace = GL_CCW;
   c.polygonMode = GL_FILL;
   c.scissorEnabled = c.lightingEnabled = false;
   c.fogColor = 0;
   c.packAlignment = 4;
   c.vertexArray = c.normalArray = c.fogCoordArray = ClientArray{};
   c.colorArray = ClientArray{};
   // vertexFromArrays reads any type but GL_UNSIGNED_BYTE as four floats, so this matches how an
   // unset array would be read.
   c.colorArray.type = GL_FLOAT;
   c.lockedFirst = 0;
   c.lockedCount = 0;
   c.refillLocked = true;
   c.lockedLayout = -1;
   c.worldChanged = c.textureMatrixChanged = true;
   c.glTextureMatrix = d3dIdentityMatrix();
   c.inverseWorldValid = false;
   for (U32 i = 0; i < lightCount; i++)
   {
      c.lights[i] = defaultLight(i == 0);
      c.lightEnabled[i] = false;
      c.spotLight[i] = false;
   }
   c.polygonOffsetUnits = 0;
   c.material = D3DMATERIAL9{};
   c.material.Diffuse = {0.8f, 0.8f, 0.8f, 1};
   c.material.Ambient = {0.2f, 0.2f, 0.2f, 1};
   c.material.Specular = {0, 0, 0, 1};
   c.material.Emissive = {0, 0, 0, 1};
   c.material.Power = 0;
   std::memset(c.batch.fillCount, 0, sizeof(c.batch.fillCount));
   std::memset(c.batch.batchCount, 0, sizeof(c.batch.batchCount));
   c.batch.primitive = 0;
   c.batch.layout = LayoutPlain;
   c.batch.lockedVertices = nullptr;
   c.batch.haveFirstVertex = false;
   c.batch.lockedStart = 0;
}

// The device state every context starts from.
void setDefaultDeviceState()
{
   IDirect3DDevice9* device = gContext.device;
   const D3DMATRIX identity = d3dIdentityMatrix();
   device->SetTransform(D3DTS_VIEW, &identity);
   device->SetTransform(D3DTS_WORLD, &identity);
   device->SetTransform(D3DTS_PROJECTION, &identity);
   device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
   device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
   device->SetRenderState(D3DRS_CLIPPING, TRUE);
   device->SetRenderState(D3DRS_LIGHTING, FALSE);
   device->SetRenderState(D3DRS_AMBIENT, 0x32323219);
   // Ambient light is then reflected with the vertex's diffuse colour instead of the material's
   // ambient colour.
   device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
   // GL starts with culling, the depth test and texturing off; the device with all three on.
   device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
   device->SetRenderState(D3DRS_ZENABLE, FALSE);
   device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
   device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
   device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
   if (gContext.multitexture)
      device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
   device->SetTransform(D3DTS_TEXTURE0, &identity);
   gContext.glTextureMatrix = identity;
   gContext.glProjection = identity;
   // Maps sphere-map coordinates from -1..1 into the texture's 0..1.
   D3DMATRIX sphere = {};
   // Direct3D multiplies row vectors, so the fourth row is the offset: -1 becomes -0.5 + 0.5 = 0
   // and 1 becomes 0.5 + 0.5 = 1.
   sphere._11 = sphere._22 = 0.5f;
   sphere._41 = sphere._42 = 0.5f;
   device->SetTransform(D3DTS_TEXTURE1, &sphere);
}

// Releases what a failed creation made so far.
bool failCreation()
{
   // The buffers go first because unbinding the stream needs the device. The constant false lets
   // createContext return this call directly.
   releaseVertexBuffers();
   release(gContext.device);
   release(gContext.d3d);
   return false;
}
} // namespace

// Needs the device and gContext.caps, as the capabilities decide whether the transformed set is
// made too. One failed buffer drops all of them, so callers find either the complete set or none.
bool createVertexBuffers()
{
   VertexBatch& batch = gContext.batch;
   for (VertexLayout layout : creationOrder)
      if (!createBuffer(layoutFormats[layout], batch.buffers[layout]))
      {
         releaseVertexBuffers();
         return false;
      }
   if (!hasHardwareTransform())
      for (U32 i = 0; i < LayoutCount; i++)
         if (!createBuffer(transformedLayouts[i], batch.transformedBuffers[i]))
         {
            releaseVertexBuffers();
            return false;
         }
   return true;
}

// creationOrder makes the plain buffer last of the main set, so its presence shows that the set
// was completed and that one of its buffers may be on the stream. Calling this with nothing
// created does no harm.
void releaseVertexBuffers()
{
   // The stream holds its buffer too: a buffer left there would outlive its release.
   if (gContext.device && gContext.batch.buffers[LayoutPlain])
      gContext.device->SetStreamSource(0, nullptr, 0, 0);
   for (U32 i = 0; i < LayoutCount; i++)
   {
      release(gContext.batch.transformedBuffers[i]);
      release(gContext.batch.buffers[i]);
   }
   // The pointer refers to memory of a buffer that has just been released.
   gContext.batch.lockedVertices = nullptr;
}

bool createContext(HDC dc)
{
   D3DGLContext& c = gContext;
   // One context at a time: a context still alive is deleted rather than leaked.
   if (c.device || c.d3d)
      deleteContext();
   forgetReportedQueries();

   c.hdc = dc;
   c.hwnd = WindowFromDC(dc);
   RECT client = {0, 0, 0, 0};
   GetClientRect(c.hwnd, &client);
   c.clientWidth = S32(client.right & 0xFFFF);
   c.clientHeight = S32(client.bottom & 0xFFFF);
   c.viewport[0] = client.left;
   c.viewport[1] = client.top;
   c.viewport[2] = client.right - client.left;
   c.viewport[3] = client.bottom - client.top;
   c.scissorBox[0] = c.scissorBox[1] = 0;
   c.scissorBox[2] = c.clientWidth;
   c.scissorBox[3] = c.clientHeight;
   c.viewportDirty = true;

   c.d3d = Direct3DCreate9(D3D_SDK_VERSION);
   if (!c.d3d)
      return false;
   // A client area as large as the screen selects exclusive mode: 1024 x 768 on a 1024 x 768
   // screen is full screen, while 1024 x 740 stays windowed.
   const bool fullScreen = GetSystemMetrics(SM_CXSCREEN) == c.viewport[2] && GetSystemMetrics(SM_CYSCREEN) == c.viewport[3];

   c.presentParams = D3DPRESENT_PARAMETERS{};
   c.presentParams.BackBufferWidth = UINT(c.viewport[2]);
   c.presentParams.BackBufferHeight = UINT(c.viewport[3]);
   c.presentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
   c.presentParams.BackBufferCount = 2;
   c.presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
   c.presentParams.Windowed = fullScreen ? FALSE : TRUE;
   c.presentParams.EnableAutoDepthStencil = TRUE;
   c.presentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
   c.presentParams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

   // The device does not exist yet, so the adapter is asked: the kind of vertex processing has to
   // be chosen before CreateDevice.
   D3DCAPS9 adapterCaps;
   if (FAILED(c.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &adapterCaps)))
      return failCreation();
   const DWORD behavior = D3DCREATE_MULTITHREADED | ((adapterCaps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                                                        ? D3DCREATE_MIXED_VERTEXPROCESSING
                                                        : D3DCREATE_SOFTWARE_VERTEXPROCESSING);
   if (FAILED(c.d3d->CreateDevice(0, D3DDEVTYPE_HAL, c.hwnd, behavior, &c.presentParams, &c.device)))
   {
      c.device = nullptr;
      return failCreation();
   }
   if (FAILED(c.device->GetDeviceCaps(&c.caps)))
      return failCreation();
   fillFormatTable();
   readCapabilityFlags();
   if (!createVertexBuffers())
      return failCreation();

   c.deviceLost = 0;
   c.sceneOpen = false;
   setDefaultGLState();
   c.device->SetMaterial(&c.material);
   std::memset(c.palette, 0, sizeof(c.palette));
   for (TextureSlot& slot : c.textures)
      resetTextureSlot(slot);
   // Names start at 1, as GL keeps 0 for the default texture.
   c.textureNames.fill(1, textureSlotCount - 1);
   c.vertexBufferSlots.fill(0, vertexBufferSlotCount - 1);
   setDefaultDeviceState();
   buildEnvironmentBlocks();
   beginScene();
   return true;
}

void deleteContext()
{
   D3DGLContext& c = gContext;
   // Everything the device made is released before the device, and the device before the Direct3D
   // object. Without a device this part is skipped, and the rest still clears the tables and
   // stacks.
   if (c.device)
   {
      endScene();
      // A name bound and set up without an image has a sampler block but no texture.
      for (TextureSlot& slot : c.textures)
      {
         release(slot.texture);
         release(slot.stateBlock);
         slot.dirty = false;
         slot.paletted = false;
      }
      releaseEnvironmentBlocks();
      releaseVertexBuffers();
   }
   c.textureNames.clear();
   c.vertexBufferSlots.clear();
   release(c.device);
   release(c.d3d);
   // The stacks belong to the context: a new context starts with empty ones.
   c.worldStack.clear();
   c.projectionStack.clear();
   c.textureStack.clear();
   c.deviceLost = 0;
   c.sceneOpen = false;
}

void beginScene()
{
   if (!gContext.device || gContext.deviceLost || gContext.sceneOpen)
      return;
   // A failed BeginScene leaves the flag false, so the next call tries again.
   gContext.sceneOpen = SUCCEEDED(gContext.device->BeginScene());
}

void endScene()
{
   // Does not look at deviceLost, so a scene still open when the loss was noticed is closed all
   // the same.
   if (!gContext.device || !gContext.sceneOpen)
      return;
   gContext.device->EndScene();
   gContext.sceneOpen = false;
}

// Requires a device; it is dereferenced without a test. A typical loss takes several calls: the
// first sees D3DERR_DEVICELOST, sets deviceLost, drops the buffers and returns false. Once the
// device reports D3DERR_DEVICENOTRESET, a later call skips the release, resets, restores the
// state, recreates the buffers and returns true.
bool deviceCheck()
{
   D3DGLContext& c = gContext;
   const HRESULT level = c.device->TestCooperativeLevel();
   if (level == D3DERR_DEVICELOST || level == D3DERR_DEVICENOTRESET)
   {
      if (!c.deviceLost)
      {
         c.deviceLost = 1;
         releaseVertexBuffers();
      }
      // A device in this state cannot be reset yet; only D3DERR_DEVICENOTRESET allows it.
      if (level == D3DERR_DEVICELOST)
         return false;
      // The reset returns the device to its defaults: what the library set is sent again.
      DeviceState kept;
      // Has to come before Reset, which wipes the values being read.
      captureDeviceState(c.device, kept);
      if (FAILED(c.device->Reset(&c.presentParams)))
         return false;
      restoreDeviceState(c.device, kept);
      // A reset ends the device's scene: the next frame begins a new one.
      c.sceneOpen = false;
      // Without its buffers the device cannot draw, so it stays lost until they exist again.
      if (!createVertexBuffers())
         return false;
      c.deviceLost = 0;
      return true;
   }
   return !c.deviceLost;
}
