// The software device's drawing threads: a frame drawn tile by tile on several threads is the
// frame one thread draws, pixel for pixel and depth for depth, and drawing that waits in the
// queue still samples the texels and writes the buffers it was drawn with.
#include "d3d9/d3dx9.h"
#include "d3d9/softDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Copied byte for byte into the vertex buffer, so the fields must stay in the order texturedFVF
// describes.
struct TexturedVertex
{
   F32 x, y, z, rhw;
   D3DCOLOR diffuse;
   F32 u, v;
};

constexpr DWORD texturedFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT frameWidth = 512, frameHeight = 384;

// One device on a host drawing with the given number of threads (0: one a processor).
class ThreadedDevice
{
public:
   // The thread count is set before the device is created. The scene is left open and the target
   // holds 0x203040, the colour the tests expect where nothing was drawn.
   explicit ThreadedDevice(S32 threads)
   {
      defaultSoftHost(mHost);
      mHost.rasterThreads = threads;
      setSoftHost(&mHost);
      mWindow.clientRect = {0, 0, S32(frameWidth), S32(frameHeight)};
      mD3D = Direct3DCreate9(D3D_SDK_VERSION);
      D3DPRESENT_PARAMETERS params = {};
      params.BackBufferWidth = frameWidth;
      params.BackBufferHeight = frameHeight;
      params.BackBufferFormat = D3DFMT_X8R8G8B8;
      params.SwapEffect = D3DSWAPEFFECT_DISCARD;
      params.Windowed = TRUE;
      params.EnableAutoDepthStencil = TRUE;
      params.AutoDepthStencilFormat = D3DFMT_D24S8;
      mD3D->CreateDevice(0, D3DDEVTYPE_HAL, &mWindow, D3DCREATE_MIXED_VERTEXPROCESSING, &params, &device);
      soft = SoftDevice::from(device);
      device->CreateVertexBuffer(64 * 1024, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &mBuffer, nullptr);
      device->SetRenderState(D3DRS_LIGHTING, FALSE);
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00203040, 1.0f, 0);
      device->BeginScene();
   }

   // The installed host is shared by the whole process, so one of these objects must be gone
   // before the next is built. Releasing everything first lets the live count reach 0.
   ~ThreadedDevice()
   {
      mBuffer->Release();
      device->Release();
      mD3D->Release();
      EXPECT_EQ(mHost.liveObjects, 0);
      setSoftHost(nullptr);
   }

   // All draws reuse one buffer and discard its contents, so a triangle still waiting in the queue
   // must keep its own vertices when the next one is copied in.
   void draw(const std::vector<TexturedVertex>& vertices)
   {
      void* data = nullptr;
      ASSERT_EQ(mBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
      std::memcpy(data, vertices.data(), vertices.size() * sizeof(TexturedVertex));
      mBuffer->Unlock();
      device->SetStreamSource(0, mBuffer, 0, sizeof(TexturedVertex));
      device->SetFVF(texturedFVF);
      ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size() / 3)), D3D_OK);
   }

   IDirect3DDevice9* device = nullptr;
   SoftDevice* soft = nullptr;

private:
   SoftHost mHost;
   SoftWindow mWindow = {};
   IDirect3D9* mD3D = nullptr;
   IDirect3DVertexBuffer9* mBuffer = nullptr;
};

// Texels depend on position and seed alone, so every device gets identical textures, while the
// multiplication makes neighbours differ strongly and a wrong sample easy to notice. The caller
// owns the returned reference.
IDirect3DTexture9* makeTexture(IDirect3DDevice9* device, U32 seed)
{
   IDirect3DTexture9* texture = nullptr;
   D3DXCreateTexture(device, 64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
   D3DLOCKED_RECT locked;
   texture->LockRect(0, &locked, nullptr, 0);
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
      {
         const U32 texel = (x * 37 + y * 11 + seed) * 2654435761u;
         std::memcpy(static_cast<U8*>(locked.pBits) + y * locked.Pitch + x * 4, &texel, 4);
      }
   texture->UnlockRect(0);
   return texture;
}

// A triangle across most of the frame, with perspective (each vertex its own rhw), depth and
// colours that vary with index.
std::vector<TexturedVertex> triangle(U32 index)
{
   const F32 shift = F32(index) * 23.0f;
   // For the indices 0 to 11 used here the subtraction never borrows from the top byte, so alpha
   // stays 0x80 and blending remains visible. The changes made with XOR below leave it alone too.
   const D3DCOLOR colour = 0x80FFFFFF - index * 0x10203;
   return {{-20 + shift, 10, 0.2f + 0.1f * F32(index % 5), 1.0f, colour, 0, 0},
           {530 - shift, 40 + shift, 0.9f - 0.05f * F32(index), 0.25f, colour ^ 0x00FF00, 3, 0.5f},
           {100 + shift * 2, 380, 0.5f, 0.5f, colour ^ 0xFF0000, 1, 2}};
}

// The same frame of many triangles under changing states and textures.
void drawScene(ThreadedDevice& target)
{
   IDirect3DDevice9* device = target.device;
   IDirect3DTexture9* first = makeTexture(device, 1);
   IDirect3DTexture9* second = makeTexture(device, 2);
   device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
   device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
   device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
   device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
   for (U32 index = 0; index < 12; index++)
   {
      // The states cycle with different periods to mix their combinations. Index 7, for example,
      // draws the second texture clamped, blended and depth tested, and is the one triangle with
      // the alpha test. Since blending depends on order, every tile has to keep the order of the
      // draws.
      device->SetTexture(0, index % 3 == 2 ? nullptr : (index % 2 ? second : first));
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, index % 4 != 0);
      device->SetRenderState(D3DRS_ZFUNC, index % 3 ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
      device->SetRenderState(D3DRS_ALPHATESTENABLE, index == 7);
      device->SetRenderState(D3DRS_ALPHAREF, 0x60);
      device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
      device->SetSamplerState(0, D3DSAMP_ADDRESSU, index % 2 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
      target.draw(triangle(index));
   }
   // Nothing has read the frame yet, so queued triangles may still need these textures after the
   // release.
   first->Release();
   second->Release();
}

TEST(SoftTileWorkersTest, ThreadsDrawTheFrameOneThreadDraws)
{
   std::vector<U32> colours;
   std::vector<F32> depths;
   {
      ThreadedDevice single(1);
      drawScene(single);
      // Copied because the device and its buffers disappear at the end of this block, before the
      // next device is made.
      colours.assign(single.soft->backBuffer(), single.soft->backBuffer() + frameWidth * frameHeight);
      depths.assign(single.soft->depthBuffer(), single.soft->depthBuffer() + frameWidth * frameHeight);
   }
   for (S32 threads : {4, 0})
   {
      ThreadedDevice several(threads);
      drawScene(several);
      const U32* colour = several.soft->backBuffer();
      const F32* depth = several.soft->depthBuffer();
      // Differences are counted over all 196608 pixels and reported once. Depths are compared as
      // bytes, so even a change in the last bit counts.
      size_t differing = 0;
      for (size_t i = 0; i < colours.size(); i++)
         differing += colour[i] != colours[i] || std::memcmp(&depth[i], &depths[i], sizeof(F32)) != 0;
      EXPECT_EQ(differing, 0u) << threads << " threads";
   }
   // The scene drew something other than the clear colour.
   EXPECT_NE(colours[size_t(200) * frameWidth + 250], 0x203040u);
}

TEST(SoftTileWorkersTest, QueuedDrawingSamplesTheTexelsItWasDrawnWith)
{
   ThreadedDevice target(4);
   IDirect3DDevice9* device = target.device;
   IDirect3DTexture9* texture = nullptr;
   // With a single texel every coordinate samples the same colour, so the pixel shows directly
   // which contents were used.
   ASSERT_EQ(D3DXCreateTexture(device, 1, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
   auto fill = [texture](U32 texel) {
      D3DLOCKED_RECT locked;
      ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
      std::memcpy(locked.pBits, &texel, 4);
      texture->UnlockRect(0);
   };
   fill(0xFFFF0000);
   device->SetTexture(0, texture);
   const D3DCOLOR white = 0xFFFFFFFF;
   // Covers the upper left half of the frame, down to the diagonal from top right to bottom left.
   target.draw({{0, 0, 0.5f, 1, white, 0, 0}, {512, 0, 0.5f, 1, white, 1, 0}, {0, 384, 0.5f, 1, white, 0, 1}});
   // New texels after the draw, then the texture gone before anything reads the frame.
   fill(0xFF0000FF);
   device->SetTexture(0, nullptr);
   texture->Release();
   // Red proves that the draw kept the first texel; blue would mean it had read the later one.
   EXPECT_EQ(target.soft->backBuffer()[10 * frameWidth + 10] & 0xFFFFFF, 0xFF0000u);
   // 400 / 512 + 300 / 384 is about 1.56, more than 1, so this pixel lies beyond the diagonal and
   // keeps the clear colour.
   EXPECT_EQ(target.soft->backBuffer()[300 * frameWidth + 400] & 0xFFFFFF, 0x203040u);
}
} // namespace
