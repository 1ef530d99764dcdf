// The library's one rendering context: the window and Direct3D device it draws with, the GL
// state the entry points keep, the vertex batches, texture slots, matrix stacks and the
// environment state blocks; and the context's life (creation, deletion, scenes, the device
// check).
#pragma once

#include "d3d9/d3d9.h"
#include "durnix/freeList.h"
#include "durnix/glTypes.h"
#include "durnix/matrixStack.h"

constexpr U32 textureSlotCount = 4096;
constexpr U32 vertexBufferSlotCount = 512;
constexpr U32 batchVertices = 16384;
constexpr U32 lightCount = 8;

// GL internal-format classes of the format table.
enum FormatClass
{
   FormatRGB,
   FormatRGBA4,
   FormatRGBA,
   FormatRGB5,
   FormatLuminance,
   FormatAlpha,
   FormatClassCount
};

// Vertex layouts of the dynamic buffers.
enum VertexLayout
{
   LayoutPlain,
   LayoutOneUnit,
   LayoutTwoUnit,
   LayoutFogCoordinate,
   LayoutCount
};

// Environment state blocks of stage 0 and stage 1.
enum StageZeroBlock
{
   Env0ReplaceRGB,
   Env0ReplaceRGBA,
   Env0ModulateRGB,
   Env0ModulateRGBA,
   Env0DecalRGB,
   Env0DecalRGBA,
   Env0BlendRGB,
   Env0BlendRGBA,
   Env0ModulateAlpha,
   Env0Combine,
   StageZeroBlockCount
};

enum StageOneBlock
{
   Env1ReplaceRGB,
   Env1ReplaceRGBA,
   Env1ModulateRGB,
   Env1ModulateRGBA,
   Env1DecalRGB,
   Env1DecalRGBA,
   Env1BlendRGB,
   Env1BlendRGBA,
   Env1CombineByConstant,
   Env1CombineRGBTexture,
   Env1CombineByTexture,
   StageOneBlockCount
};

struct TextureSlot
{
   IDirect3DStateBlock9* stateBlock;
   S32 recordedUnit;
   bool dirty;
   GLenum internalFormat;
   D3DFORMAT d3dFormat;
   S32 d3dWidth, d3dHeight;
   S32 glWidth, glHeight;
   IDirect3DTexture9* texture;
   D3DTEXTUREFILTERTYPE minFilter, magFilter, mipFilter;
   D3DTEXTUREADDRESS addressU, addressV;
   bool paletted;
   bool handedOut;   // the name came from glGenTextures and has not been deleted since
};

// One immediate-mode vertex as written: position, normal, colour and both units' coordinates.
struct ImmediateVertex
{
   F32 position[3];
   F32 normal[3];
   D3DCOLOR color;
   F32 texCoord[2][2];
};

struct VertexBatch
{
   IDirect3DVertexBuffer9* buffers[LayoutCount];
   // Pre-transformed buffers, made only for devices without hardware transform and lighting.
   IDirect3DVertexBuffer9* transformedBuffers[LayoutCount];
   U32 fillCount[LayoutCount];
   GLenum primitive;
   U32 layout;
   U32 batchCount[3];
   void* lockedVertices;
   // What a batch continued in a fresh buffer starts again with: the first vertex since glBegin
   // (the hub of a fan, the end of a loop) and the last two vertices written, newest last.
   ImmediateVertex firstVertex;
   ImmediateVertex lastVertices[2];
   bool haveFirstVertex;
   U32 lockedStart;   // where in its layout's buffer the locked range was written
};

struct ClientArray
{
   bool enabled;
   GLint size;
   GLenum type;
   GLsizei stride;
   const void* pointer;
};

struct D3DGLContext
{
   // Window and device.
   HDC hdc;
   HWND hwnd;
   S32 clientWidth, clientHeight;
   S32 viewport[4];
   S32 scissorBox[4];
   bool viewportDirty;
   IDirect3D9* d3d;
   IDirect3DDevice9* device;
   D3DPRESENT_PARAMETERS presentParams;
   D3DCAPS9 caps;
   U8 deviceLost;
   bool sceneOpen;
   bool subsampleTextures, squareTextures, multitexture, directionalLights;
   D3DFORMAT formatTable[FormatClassCount];

   // GL state.
   F32 normal[3];
   D3DCOLOR color;
   F32 texCoord[2][2];
   bool texturing[2];
   GLuint boundTexture[2];
   U32 activeUnit, clientActiveUnit;
   GLenum envMode[2];
   D3DCOLOR envColor;
   GLenum combineSource;
   bool textureStateApplied;
   D3DCOLOR clearColor;
   F64 clearDepth;
   GLenum cullFaceMode;
   bool cullingEnabled;
   GLenum frontFace;
   GLenum polygonMode;   // one fill mode serves both faces, as Direct3D has one
   bool scissorEnabled, lightingEnabled;
   D3DCOLOR fogColor;
   GLint packAlignment;   // row alignment of glReadPixels
   ClientArray vertexArray, colorArray, normalArray, texCoordArray[2], fogCoordArray;
   GLint lockedFirst;
   GLsizei lockedCount;
   bool refillLocked;
   S32 lockedLayout;    // the layout the locked range was written in, or -1
   bool texGenEnabled[2];
   GLenum texGenMode[2];
   F32 texGenS[2][4], texGenT[2][4];
   bool worldChanged, textureMatrixChanged;
   D3DTRANSFORMSTATETYPE matrixMode;   // 0 until the first glMatrixMode; kept across contexts
   MatrixStack worldStack, projectionStack, textureStack;
   D3DMATRIX glTextureMatrix;
   D3DMATRIX glProjection;   // the projection GL built, before the scissor box scales it
   D3DMATRIX inverseWorld;
   bool inverseWorldValid;
   D3DLIGHT9 lights[lightCount];
   bool lightEnabled[lightCount];
   bool spotLight[lightCount];   // given a spot cut-off below 180
   F32 polygonOffsetUnits;
   D3DMATERIAL9 material;

   // Batches, tables and blocks.
   VertexBatch batch;
   TextureSlot textures[textureSlotCount];
   FreeList<textureSlotCount> textureNames;
   U16 palette[256];
   IDirect3DStateBlock9* stageZeroBlocks[StageZeroBlockCount];
   IDirect3DStateBlock9* stageOneBlocks[StageOneBlockCount];
   FreeList<vertexBufferSlotCount> vertexBufferSlots;
};

// The context, constructed when the library loads.
extern D3DGLContext gContext;

// Puts a slot back to its defaults: no texture, no state block, the default sampler settings.
void resetTextureSlot(TextureSlot& slot);
// Creates the Direct3D object and device for the DC's window and sets every default; false
// after releasing what was made. A context that still exists is deleted first.
bool createContext(HDC dc);
// Ends the scene and releases every Direct3D object the context made; empties the stacks.
void deleteContext();
// Begins a scene unless the device is lost or a scene is open.
void beginScene();
void endScene();
// Tests the device, releasing and re-creating the default-pool buffers around a reset; true
// when the device is usable.
bool deviceCheck();
// Creates the dynamic vertex buffers (releasing any first); false, with none kept, on failure.
bool createVertexBuffers();
void releaseVertexBuffers();
// Records the environment state blocks (releasing any first); releases them.
void buildEnvironmentBlocks();
void releaseEnvironmentBlocks();
// Whether GL calls can reach a device.
inline bool haveDevice()
{
   return gContext.device != nullptr;
}
