// Conformance of the software Direct3D 9 device with Direct3D's definitions: pixel centres and
// the fill rule, depth, blending, alpha test, colour mask, fog, texture stages, transforms and
// clipping, lines, clears, state blocks, loss and reset, and the rules for locks and scenes.
#include "d3d9/d3dx9.h"
#include "d3d9/softDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// These structs are copied byte for byte into the vertex buffer, so the field order must be the
// one Direct3D fixes for the FVF code: position, rhw, diffuse, specular, texture coordinates.
struct ScreenVertex
{
   F32 x, y, z, rhw;
   D3DCOLOR diffuse;
};

// Drawn with screenFVF | D3DFVF_SPECULAR, which places the second colour directly after the
// diffuse one.
struct FogVertex
{
   F32 x, y, z, rhw;
   D3DCOLOR diffuse, specular;
};

struct TexturedVertex
{
   F32 x, y, z, rhw;
   D3DCOLOR diffuse;
   F32 u, v;
};

// Without an rhw these vertices go through the world, view and projection transforms and the
// viewport, which the pretransformed ones skip.
struct WorldVertex
{
   F32 x, y, z;
   D3DCOLOR diffuse;
};

constexpr DWORD screenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr UINT targetWidth = 64, targetHeight = 48;

// Gives a test a 64 x 48 device with an open scene, black colour and depth 1. Tests draw through
// draw() or drawRect() and then read the back buffer directly. A test that releases the device or
// buffer itself must leave the members in a state TearDown can handle.
class SoftDeviceTest : public ::testing::Test
{
protected:
   // The host is installed before anything is created, because TearDown checks its count of live
   // objects. The scene is left open, so a test can draw at once but has to call EndScene before
   // it presents.
   void SetUp() override
   {
      defaultSoftHost(host);
      setSoftHost(&host);
      window = SoftWindow{};
      window.clientRect = {0, 0, S32(targetWidth), S32(targetHeight)};
      d3d = Direct3DCreate9(D3D_SDK_VERSION);
      ASSERT_NE(d3d, nullptr);
      D3DPRESENT_PARAMETERS params = {};
      params.BackBufferWidth = targetWidth;
      params.BackBufferHeight = targetHeight;
      params.BackBufferFormat = D3DFMT_X8R8G8B8;
      params.BackBufferCount = 1;
      params.SwapEffect = D3DSWAPEFFECT_DISCARD;
      params.Windowed = TRUE;
      params.EnableAutoDepthStencil = TRUE;
      params.AutoDepthStencilFormat = D3DFMT_D24S8;
      ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_MIXED_VERTEXPROCESSING, &params, &device), D3D_OK);
      soft = SoftDevice::from(device);
      ASSERT_NE(soft, nullptr);
      // This one buffer serves every draw() call. Its 65536 bytes hold 3276 of the 20-byte
      // ScreenVertex, and draw() relies on its vertices fitting.
      ASSERT_EQ(device->CreateVertexBuffer(64 * 1024, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
      device->SetRenderState(D3DRS_LIGHTING, FALSE);
      // Without culling a test need not care about winding; the winding tests switch it on
      // themselves.
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
      ASSERT_EQ(device->BeginScene(), D3D_OK);
   }

   // The buffer may already be null, since some tests release it, but the device must exist.
   // Objects go before the device and the device before its parent, after which no live object may
   // remain. The host is a member of the fixture, so it is uninstalled before it disappears.
   void TearDown() override
   {
      if (buffer)
         buffer->Release();
      device->Release();
      d3d->Release();
      EXPECT_EQ(host.liveObjects, 0);
      setSoftHost(nullptr);
   }

   // Copies vertices into the buffer and draws them.
   template <class Vertex>
   HRESULT draw(D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices, UINT count, DWORD fvf)
   {
      // A size of 0 locks the whole buffer. Discarding fits the dynamic buffer, since the old
      // contents are replaced on every call.
      void* data = nullptr;
      if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD)))
         return D3DERR_INVALIDCALL;
      std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
      buffer->Unlock();
      device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
      device->SetFVF(fvf);
      return device->DrawPrimitive(type, 0, count);
   }

   // A screen-space rectangle as two triangles.
   HRESULT drawRect(F32 x1, F32 y1, F32 x2, F32 y2, F32 z, D3DCOLOR color)
   {
      // Both triangles run clockwise on screen and share the diagonal from top right to bottom
      // left.
      const std::vector<ScreenVertex> v = {{x1, y1, z, 1, color}, {x2, y1, z, 1, color}, {x1, y2, z, 1, color},
                                           {x2, y1, z, 1, color}, {x2, y2, z, 1, color}, {x1, y2, z, 1, color}};
      return draw(D3DPT_TRIANGLELIST, v, 2, screenFVF);
   }

   U32 pixel(S32 x, S32 y) const
   {
      // The top byte of an X8R8G8B8 pixel carries no colour, so it is masked off before comparing.
      // Rows follow each other without padding, and the position must lie inside the target.
      return soft->backBuffer()[y * targetWidth + x] & 0x00FFFFFF;
   }

   SoftHost host;
   SoftWindow window;
   IDirect3D9* d3d = nullptr;
   IDirect3DDevice9* device = nullptr;
   SoftDevice* soft = nullptr;
   IDirect3DVertexBuffer9* buffer = nullptr;
};

TEST_F(SoftDeviceTest, PretransformedQuadFillsItsPixelCentres)
{
   ASSERT_EQ(drawRect(10, 5, 20, 15, 0.5f, 0xFFFFFFFF), D3D_OK);
   for (S32 y = 0; y < S32(targetHeight); y++)
      for (S32 x = 0; x < S32(targetWidth); x++)
      {
         // In Direct3D 9 pixel centres lie on whole coordinates, and the fill rule takes top and
         // left edges but not bottom and right ones. The edges at 10 and 20 therefore cover pixels
         // 10 to 19, ten columns and not eleven.
         const bool inside = x >= 10 && x <= 19 && y >= 5 && y <= 14;
         ASSERT_EQ(pixel(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
      }
}

TEST_F(SoftDeviceTest, SharedEdgesAreDrawnOnce)
{
   // Two quads meeting at x = 20 with additive blending: a pixel drawn twice would show it.
   device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
   device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
   device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
   // The edge at 20.5 falls between two centres, so pixel 20 belongs to the first quad and 21 to
   // the second. Drawing one twice would give 0x808080 and a gap would leave 0.
   drawRect(10.5f, 5, 20.5f, 15, 0, 0xFF404040);
   drawRect(20.5f, 5, 30.5f, 15, 0, 0xFF404040);
   for (S32 x = 11; x <= 30; x++)
      EXPECT_EQ(pixel(x, 10), 0x404040u) << x;
   EXPECT_EQ(pixel(10, 10), 0u);
   EXPECT_EQ(pixel(31, 10), 0u);
}

TEST_F(SoftDeviceTest, DepthTestAndDepthWrite)
{
   // Depth was cleared to 1, so 0.5 passes the default LESSEQUAL test and is stored for the next
   // comparison.
   drawRect(0, 0, 16, 16, 0.5f, 0xFFFF0000);
   drawRect(0, 0, 16, 16, 0.7f, 0xFF00FF00);   // farther: rejected by LESSEQUAL
   EXPECT_EQ(pixel(8, 8), 0xFF0000u);
   drawRect(0, 0, 16, 16, 0.3f, 0xFF0000FF);
   EXPECT_EQ(pixel(8, 8), 0x0000FFu);
   EXPECT_FLOAT_EQ(soft->depthBuffer()[8 * targetWidth + 8], 0.3f);

   // With writes off a nearer quad still passes the test and colours the pixel, but the stored
   // depth has to stay 0.3.
   device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
   drawRect(0, 0, 16, 16, 0.1f, 0xFFFFFFFF);
   EXPECT_EQ(pixel(8, 8), 0xFFFFFFu);
   EXPECT_FLOAT_EQ(soft->depthBuffer()[8 * targetWidth + 8], 0.3f);

   device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
   // 0.2 is not greater than the stored 0.3, so the white stays. Had the previous quad written its
   // 0.1, this one would have passed.
   drawRect(0, 0, 16, 16, 0.2f, 0xFF00FF00);
   EXPECT_EQ(pixel(8, 8), 0xFFFFFFu);
   device->SetRenderState(D3DRS_ZENABLE, FALSE);
   drawRect(0, 0, 16, 16, 0.9f, 0xFF00FF00);
   EXPECT_EQ(pixel(8, 8), 0x00FF00u);
}

TEST_F(SoftDeviceTest, BlendFactors)
{
   // One pair of blend factors, the colour drawn and the resulting pixel. In the first case alpha
   // 0x80 is about 0.502, so red becomes 255 * 0.502 + 32 * 0.498, about 143.9, against the
   // expected 0x8F (143). With INVDESTCOLOR red is 255 - 32 = 223, which is 0xDF.
   struct Case
   {
      DWORD src, dst;
      D3DCOLOR color;
      U32 expected;
   };
   // Background 0x204080 everywhere before each draw.
   const Case cases[] = {
      {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FFFFFF, 0x8FA0C0},
      {D3DBLEND_ONE, D3DBLEND_ONE, 0xFF202020, 0x4060A0},
      {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0xFF808080, 0x102040},
      {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFFFFFFFF, 0x204080},
      {D3DBLEND_ONE, D3DBLEND_ZERO, 0x00123456, 0x123456},
      {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, 0xFFFFFFFF, 0xDFBF7F},
   };
   // Untextured drawing as the library does it: stage 0 disabled, so the diffuse colour and
   // alpha go through unchanged.
   device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
   device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
   device->SetRenderState(D3DRS_ZENABLE, FALSE);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.src << " " << c.dst);
      // Clearing again keeps one case's result from becoming the background of the next.
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080, 1.0f, 0);
      device->SetRenderState(D3DRS_SRCBLEND, c.src);
      device->SetRenderState(D3DRS_DESTBLEND, c.dst);
      drawRect(0, 0, 8, 8, 0, c.color);
      const U32 got = pixel(4, 4);
      // Channels are compared one by one with a tolerance of 1, because the rounding of a blend
      // may fall either way.
      for (U32 shift = 0; shift < 24; shift += 8)
         EXPECT_NEAR(S32((got >> shift) & 255), S32((c.expected >> shift) & 255), 1) << std::hex << got;
   }
}

TEST_F(SoftDeviceTest, AlphaTestColourMaskAndFog)
{
   device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
   device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
   device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
   device->SetRenderState(D3DRS_ALPHAREF, 0x80);
   // GREATER is strict: alpha 0x80 equals the reference and is rejected, while 0x81 is the
   // smallest alpha that passes.
   drawRect(0, 0, 8, 8, 0, 0x80FFFFFF);
   EXPECT_EQ(pixel(4, 4), 0u);
   drawRect(0, 0, 8, 8, 0, 0x81FFFFFF);
   EXPECT_EQ(pixel(4, 4), 0xFFFFFFu);
   device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);

   // Bit 0x1 enables red and 0x4 blue. Green keeps its cleared 0, so gray 0x808080 arrives as
   // 0x800080.
   device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x1 | 0x4);
   drawRect(10, 0, 18, 8, 0, 0xFF808080);
   EXPECT_EQ(pixel(14, 4), 0x800080u);
   device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);

   // Vertex fog: the specular alpha is the fog factor, 0 giving the fog colour alone.
   device->SetRenderState(D3DRS_FOGENABLE, TRUE);
   device->SetRenderState(D3DRS_FOGCOLOR, 0x00FF0000);
   const std::vector<FogVertex> v = {{20, 0, 0, 1, 0xFF0000FF, 0x00000000}, {28, 0, 0, 1, 0xFF0000FF, 0x00000000},
                                     {20, 8, 0, 1, 0xFF0000FF, 0x00000000}, {28, 0, 0, 1, 0xFF0000FF, 0x00000000},
                                     {28, 8, 0, 1, 0xFF0000FF, 0x00000000}, {20, 8, 0, 1, 0xFF0000FF, 0x00000000}};
   draw(D3DPT_TRIANGLELIST, v, 2, screenFVF | D3DFVF_SPECULAR);
   EXPECT_EQ(pixel(24, 4), 0xFF0000u);
   std::vector<FogVertex> clear = v;
   // A factor of 0xFF means no fog, so the same quad must now show its own blue. It is redrawn at
   // the same depth 0, which LESSEQUAL lets through.
   for (FogVertex& vertex : clear)
      vertex.specular = 0xFF000000;
   draw(D3DPT_TRIANGLELIST, clear, 2, screenFVF | D3DFVF_SPECULAR);
   EXPECT_EQ(pixel(24, 4), 0x0000FFu);
}

TEST_F(SoftDeviceTest, TextureStagesModulateAndSelect)
{
   IDirect3DTexture9* texture = nullptr;
   ASSERT_EQ(D3DXCreateTexture(device, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
   D3DLOCKED_RECT locked;
   ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
   const U32 texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
   // Rows are copied separately because the pitch may be larger than the 8 bytes that two texels
   // take.
   for (U32 row = 0; row < 2; row++)
      std::memcpy(static_cast<U8*>(locked.pBits) + row * locked.Pitch, texels + row * 2, 8);
   texture->UnlockRect(0);
   device->SetTexture(0, texture);
   // Two texels stretched over 16 pixels are magnified, so this filter is the one that applies.
   // Point sampling gives flat blocks without blended borders.
   device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
   // Each texel covers an 8 x 8 block of the 16 x 16 quad.
   const D3DCOLOR gray = 0xFF808080;
   const std::vector<TexturedVertex> v = {{0, 0, 0, 1, gray, 0, 0}, {16, 0, 0, 1, gray, 1, 0}, {0, 16, 0, 1, gray, 0, 1},
                                          {16, 0, 0, 1, gray, 1, 0}, {16, 16, 0, 1, gray, 1, 1}, {0, 16, 0, 1, gray, 0, 1}};
   draw(D3DPT_TRIANGLELIST, v, 2, screenFVF | D3DFVF_TEX1);   // default stage 0: texture x diffuse
   // Pixel 4 has u = 4 / 16 = 0.25 and reads the first texel, pixel 12 has 0.75 and reads the
   // second. Full red times gray is 0xFF * 0x80 / 0xFF = 0x80.
   EXPECT_EQ(pixel(4, 4), 0x800000u);
   EXPECT_EQ(pixel(12, 4), 0x008000u);
   EXPECT_EQ(pixel(4, 12), 0x000080u);

   // The first argument is the texture by default, so the gray diffuse colour drops out and the
   // white texel shows unchanged.
   device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
   draw(D3DPT_TRIANGLELIST, v, 2, screenFVF | D3DFVF_TEX1);
   EXPECT_EQ(pixel(12, 12), 0xFFFFFFu);
   // A second stage blending by the texture's alpha toward the diffuse colour.
   device->SetTexture(1, texture);
   // Stage 1 would otherwise look for a second set of coordinates, but these vertices carry just
   // one.
   device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
   device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
   device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
   // The current colour is what stage 0 produced, here the plain texel. It gets the weight 1 -
   // alpha, and the diffuse colour gets alpha.
   device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
   draw(D3DPT_TRIANGLELIST, v, 2, screenFVF | D3DFVF_TEX1);
   EXPECT_NEAR(S32(pixel(12, 12) & 255), 0xC0, 1);   // 0x80 x 0.5 + 0xFF x 0.5
   EXPECT_EQ(pixel(4, 4), 0x808080u);                // opaque texel: all diffuse
   // The texture is still bound to stages 0 and 1, whose references keep it alive until the device
   // goes. TearDown's count then shows whether both were given back.
   texture->Release();
}

TEST_F(SoftDeviceTest, TransformedTrianglesFollowViewportAndClipping)
{
   // A quad over the whole of clip space fills exactly the viewport.
   D3DVIEWPORT9 viewport = {8, 4, 32, 16, 0, 1};
   ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
   const D3DCOLOR red = 0xFFFF0000;
   // No transform has been set, so world, view and projection are identity and these positions are
   // already clip coordinates with w = 1.
   const std::vector<WorldVertex> quad = {{-1, 1, 0.5f, red}, {1, 1, 0.5f, red}, {-1, -1, 0.5f, red},
                                          {1, 1, 0.5f, red}, {1, -1, 0.5f, red}, {-1, -1, 0.5f, red}};
   ASSERT_EQ(draw(D3DPT_TRIANGLELIST, quad, 2, D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
   for (S32 y = 0; y < S32(targetHeight); y++)
      for (S32 x = 0; x < S32(targetWidth); x++)
      {
         // The viewport maps x from -1..1 to 8..40 and y from 1..-1 to 4..20. The right and bottom
         // edges are excluded, which leaves columns 8 to 39 and rows 4 to 19.
         const bool inside = x >= 8 && x < 40 && y >= 4 && y < 20;
         ASSERT_EQ(pixel(x, y), inside ? 0xFF0000u : 0u) << x << "," << y;
      }
   EXPECT_FLOAT_EQ(soft->depthBuffer()[10 * targetWidth + 20], 0.5f);

   // Geometry twice as large is clipped to the same area; depth beyond the far plane is cut.
   device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
   // The corner at -2, 2 maps to pixel -8, -4, so without clipping the triangle would also cover
   // pixel 7, 4 just left of the viewport.
   const std::vector<WorldVertex> big = {{-2, 2, 0.5f, red}, {2, 2, 0.5f, red}, {-2, -2, 0.5f, red}};
   draw(D3DPT_TRIANGLELIST, big, 1, D3DFVF_XYZ | D3DFVF_DIFFUSE);
   EXPECT_EQ(pixel(8, 4), 0xFF0000u);
   EXPECT_EQ(pixel(7, 4), 0u);
   // With w = 1 the visible depth range is 0 to 1, so a triangle at z = 2 lies wholly outside it.
   const std::vector<WorldVertex> far = {{-1, 1, 2, red}, {1, 1, 2, red}, {-1, -1, 2, red}};
   device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
   draw(D3DPT_TRIANGLELIST, far, 1, D3DFVF_XYZ | D3DFVF_DIFFUSE);
   EXPECT_EQ(pixel(10, 6), 0u);

   // A translation in the world matrix moves the picture.
   device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
   D3DMATRIX world = d3dIdentityMatrix();
   world._41 = 1;   // half the viewport to the right
   device->SetTransform(D3DTS_WORLD, &world);
   draw(D3DPT_TRIANGLELIST, quad, 2, D3DFVF_XYZ | D3DFVF_DIFFUSE);
   // The quad's left edge moves from -1 to 0, which maps to 8 + 32 / 2 = 24. Column 23 therefore
   // stays black, and the part pushed past x = 1 is clipped away.
   EXPECT_EQ(pixel(23, 10), 0u);
   EXPECT_EQ(pixel(24, 10), 0xFF0000u);
}

TEST_F(SoftDeviceTest, CullingByScreenWinding)
{
   const D3DCOLOR white = 0xFFFFFFFF;
   // Clockwise on screen (y grows downwards).
   const std::vector<ScreenVertex> clockwise = {{0, 0, 0, 1, white}, {16, 0, 0, 1, white}, {0, 16, 0, 1, white}};
   // The cull mode names the winding that is thrown away, so CW removes this triangle and CCW
   // keeps it.
   device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
   draw(D3DPT_TRIANGLELIST, clockwise, 1, screenFVF);
   EXPECT_EQ(pixel(2, 2), 0u);
   device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
   draw(D3DPT_TRIANGLELIST, clockwise, 1, screenFVF);
   EXPECT_EQ(pixel(2, 2), 0xFFFFFFu);
}

TEST_F(SoftDeviceTest, StripsAndFansKeepOneWinding)
{
   const D3DCOLOR white = 0xFFFFFFFF;
   device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
   // Taken in order, the last three vertices run counter-clockwise and would be culled here. A
   // strip reverses every second triangle, so both halves survive; pixel 6, 6 lies in the second.
   const std::vector<ScreenVertex> strip = {{0, 0, 0, 1, white}, {8, 0, 0, 1, white}, {0, 8, 0, 1, white}, {8, 8, 0, 1, white}};
   draw(D3DPT_TRIANGLESTRIP, strip, 2, screenFVF);
   EXPECT_EQ(pixel(1, 1), 0xFFFFFFu);
   EXPECT_EQ(pixel(6, 6), 0xFFFFFFu);
   // Both triangles start from the first vertex. Pixel 27, 1 lies in the first of them and 21, 6
   // in the second.
   const std::vector<ScreenVertex> fan = {{20, 0, 0, 1, white}, {28, 0, 0, 1, white}, {28, 8, 0, 1, white}, {20, 8, 0, 1, white}};
   draw(D3DPT_TRIANGLEFAN, fan, 2, screenFVF);
   EXPECT_EQ(pixel(21, 6), 0xFFFFFFu);
   EXPECT_EQ(pixel(27, 1), 0xFFFFFFu);
}

TEST_F(SoftDeviceTest, LinesAndTheLastPixel)
{
   const D3DCOLOR white = 0xFFFFFFFF;
   const std::vector<ScreenVertex> line = {{10, 5, 0, 1, white}, {20, 5, 0, 1, white}};
   // With LASTPIXEL off the end point is left out, so a line from 10 to 20 covers 10 to 19. This
   // lets connected lines meet without drawing the joint twice.
   device->SetRenderState(D3DRS_LASTPIXEL, FALSE);
   draw(D3DPT_LINELIST, line, 1, screenFVF);
   for (S32 x = 8; x <= 22; x++)
      EXPECT_EQ(pixel(x, 5), (x >= 10 && x <= 19) ? 0xFFFFFFu : 0u) << x;
   device->SetRenderState(D3DRS_LASTPIXEL, TRUE);
   draw(D3DPT_LINELIST, line, 1, screenFVF);
   EXPECT_EQ(pixel(20, 5), 0xFFFFFFu);
   // The first segment is vertical and the second horizontal, so the strip steps along y and then
   // along x.
   const std::vector<ScreenVertex> steep = {{30, 2, 0, 1, white}, {30, 12, 0, 1, white}, {40, 12, 0, 1, white}};
   draw(D3DPT_LINESTRIP, steep, 2, screenFVF);
   EXPECT_EQ(pixel(30, 7), 0xFFFFFFu);
   EXPECT_EQ(pixel(35, 12), 0xFFFFFFu);
}

TEST_F(SoftDeviceTest, ClearStaysInsideTheViewport)
{
   // Covers columns and rows 4 to 11, since 4 + 8 = 12 is already outside.
   D3DVIEWPORT9 viewport = {4, 4, 8, 8, 0, 1};
   device->SetViewport(&viewport);
   device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
   EXPECT_EQ(pixel(4, 4), 0x112233u);
   EXPECT_EQ(pixel(11, 11), 0x112233u);
   EXPECT_EQ(pixel(12, 12), 0u);
   EXPECT_EQ(pixel(3, 4), 0u);
   // The rectangle excludes its right and bottom edges and is cut to the viewport, so just columns
   // and rows 4 and 5 change. Pixel 2, 2 lies in the rectangle but not in the viewport.
   const D3DRECT rect = {0, 0, 6, 6};
   device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF445566, 1.0f, 0);
   EXPECT_EQ(pixel(5, 5), 0x445566u);
   EXPECT_EQ(pixel(6, 6), 0x112233u);
   EXPECT_EQ(pixel(2, 2), 0u);
}

TEST_F(SoftDeviceTest, StateBlocksRecordCaptureAndApply)
{
   ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
   // Recordings do not nest. The refused call must leave the first one running, because the states
   // set below still go into it.
   EXPECT_EQ(device->BeginStateBlock(), D3DERR_INVALIDCALL);
   device->SetRenderState(D3DRS_AMBIENT, 0x11111111);
   device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
   IDirect3DStateBlock9* block = nullptr;
   ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
   DWORD value = 0;
   // Recording does not change the device.
   device->GetRenderState(D3DRS_AMBIENT, &value);
   EXPECT_EQ(value, 0u);
   block->Apply();
   device->GetRenderState(D3DRS_AMBIENT, &value);
   EXPECT_EQ(value, 0x11111111u);
   device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
   EXPECT_EQ(value, DWORD(D3DTOP_MODULATE));
   device->SetRenderState(D3DRS_AMBIENT, 0x22222222);
   // Capture replaces the recorded value with the device's present one, 0x22222222. The state is
   // then set to 0, so the Apply that follows has something to restore.
   block->Capture();
   device->SetRenderState(D3DRS_AMBIENT, 0);
   block->Apply();
   device->GetRenderState(D3DRS_AMBIENT, &value);
   EXPECT_EQ(value, 0x22222222u);
   block->Release();
   // No recording is running any more, so there is nothing to end.
   EXPECT_EQ(device->EndStateBlock(&block), D3DERR_INVALIDCALL);
}

TEST_F(SoftDeviceTest, LossAndReset)
{
   // SetUp left the scene open, and a frame is presented after its scene has ended.
   device->EndScene();
   EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
   EXPECT_EQ(window.presentCount, 1u);
   // The test simulates loss by changing the host's level, which the device consults on its next
   // calls.
   host.cooperativeLevel = D3DERR_DEVICELOST;
   EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
   EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
   device->BeginScene();
   // Drawing on a lost device succeeds and leaves nothing.
   EXPECT_EQ(drawRect(0, 0, 8, 8, 0, 0xFFFFFFFF), D3D_OK);
   // The target still holds the cleared black, so a white pixel would show that the drawing was
   // carried out.
   EXPECT_EQ(pixel(4, 4), 0u);
   device->EndScene();
   D3DPRESENT_PARAMETERS params = soft->presentParameters();
   // A device that is still lost cannot be reset; that becomes possible at DEVICENOTRESET.
   EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
   host.cooperativeLevel = D3DERR_DEVICENOTRESET;
   EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
   // A default-pool buffer still alive makes the reset fail.
   EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
   buffer->Release();
   // Null tells TearDown that the buffer has already been released.
   buffer = nullptr;
   device->SetRenderState(D3DRS_AMBIENT, 0x12345678);
   // The earlier drawRect bound the buffer to stream 0, and that binding has to go as well before
   // the reset can succeed.
   device->SetStreamSource(0, nullptr, 0, 0);
   EXPECT_EQ(device->Reset(&params), D3D_OK);
   // The test has not set the host's level back, so this answer follows from the successful Reset.
   EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
   // Starts at 1, so the 0 expected below must have been written by the call.
   DWORD value = 1;
   device->GetRenderState(D3DRS_AMBIENT, &value);
   EXPECT_EQ(value, 0u);   // a reset device starts from the defaults
}

TEST_F(SoftDeviceTest, CallsOutsideTheRules)
{
   IDirect3DVertexBuffer9* fixed = nullptr;
   ASSERT_EQ(device->CreateVertexBuffer(1024, 0, 0, D3DPOOL_MANAGED, &fixed, nullptr), D3D_OK);
   void* data = nullptr;
   // Discarding is allowed for dynamic buffers, and this one was created without that usage.
   EXPECT_EQ(fixed->Lock(0, 0, &data, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);
   // 1000 + 100 = 1100 bytes reaches past the 1024 the buffer has.
   EXPECT_EQ(fixed->Lock(1000, 100, &data, 0), D3DERR_INVALIDCALL);
   // This lock succeeds and stays open on purpose for the draw below, which must be refused while
   // it lasts.
   EXPECT_EQ(fixed->Lock(0, 0, &data, 0), D3D_OK);
   device->SetStreamSource(0, fixed, 0, sizeof(ScreenVertex));
   device->SetFVF(screenFVF);
   EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);   // locked
   fixed->Unlock();
   EXPECT_EQ(fixed->Unlock(), D3DERR_INVALIDCALL);
   EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
   // Vertices 50 to 52 end at byte 53 * 20 = 1060, beyond the buffer's 1024.
   EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 50, 1), D3DERR_INVALIDCALL);  // past the end
   EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), D3DERR_INVALIDCALL);
   device->EndScene();
   EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
   EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // outside a scene
   fixed->Release();

   D3DPRESENT_PARAMETERS params = soft->presentParameters();
   IDirect3DDevice9* second = nullptr;
   // Without device capabilities the host offers no hardware vertex processing, which the mixed
   // mode needs. The second attempt names no vertex processing mode at all. Neither failure may
   // store a device.
   host.caps.DevCaps = 0;
   EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_MIXED_VERTEXPROCESSING, &params, &second), D3DERR_INVALIDCALL);
   EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, 0, &params, &second), D3DERR_INVALIDCALL);
   EXPECT_EQ(second, nullptr);
   IDirect3DTexture9* texture = nullptr;
   EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &texture, nullptr), D3DERR_INVALIDCALL);
   EXPECT_EQ(device->CreateTexture(4096, 8, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &texture, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(SoftDeviceTest, ResourcesOutliveTheirDeviceSafely)
{
   IDirect3DTexture9* texture = nullptr;
   // Zero levels asks for the full chain: 4 x 4, 2 x 2 and 1 x 1, hence the count of 3.
   ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
   EXPECT_EQ(texture->GetLevelCount(), 3u);
   device->SetTexture(0, texture);
   device->BeginStateBlock();
   device->SetRenderState(D3DRS_ZENABLE, FALSE);
   IDirect3DStateBlock9* block = nullptr;
   device->EndStateBlock(&block);
   // The buffer, the bound texture and the state block are still held by the test at this point.
   // They must remain valid to release, and the block has to refuse Apply because it has no device
   // left to change.
   device->Release();
   device = nullptr;
   EXPECT_EQ(block->Apply(), D3DERR_INVALIDCALL);
   block->Release();
   texture->Release();
   buffer->Release();
   buffer = nullptr;
   // The fixture's tear-down releases a fresh device.
   D3DPRESENT_PARAMETERS params = {};
   params.Windowed = TRUE;
   params.SwapEffect = D3DSWAPEFFECT_DISCARD;
   ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device), D3D_OK);
   // The size was passed as 0, and CreateDevice writes the chosen one back into the parameters.
   EXPECT_EQ(params.BackBufferWidth, targetWidth);   // a windowed device takes the client size
}
} // namespace

namespace
{
// What a program's host was asked: the windows of its device contexts and the frames shown.
struct ProgramHostRecord
{
   SoftWindow window;
   HDC askedFor = nullptr;
   SoftWindow* shownIn = nullptr;
   // A copy of the pixels, so the test can examine the frame after Present has returned.
   std::vector<U32> shown;
   S32 shownWidth = 0, shownHeight = 0;
};

// Hands out a 20 x 10 window. The fixture's own is 64 x 48, so a client size of 20 x 10 shows that
// this callback's window was used.
SoftWindow* programWindow(void* user, HDC dc)
{
   ProgramHostRecord& record = *static_cast<ProgramHostRecord*>(user);
   record.askedFor = dc;
   record.window.clientRect = {0, 0, 20, 10};
   return &record.window;
}

void programShow(void* user, SoftWindow* window, const U32* pixels, S32 width, S32 height)
{
   ProgramHostRecord& record = *static_cast<ProgramHostRecord*>(user);
   record.shownIn = window;
   // Takes width * height pixels in one run, with rows following each other directly.
   record.shown.assign(pixels, pixels + size_t(width) * size_t(height));
   record.shownWidth = width;
   record.shownHeight = height;
}
} // namespace

TEST_F(SoftDeviceTest, ProgramHostAnswersForItsDeviceContextsAndShowsEveryPresentedFrame)
{
   ProgramHostRecord record;
   // SetUp installed this host by its address, so callbacks filled in now are used although the
   // device already exists.
   host.user = &record;
   host.windowFromDC = programWindow;
   host.showFrame = programShow;
   // The device context is the program's own: the host names its window, whatever it points at.
   int programContext = 0;
   HDC dc = reinterpret_cast<HDC>(&programContext);
   EXPECT_EQ(SoftWin::WindowFromDC(dc), &record.window);
   EXPECT_EQ(record.askedFor, dc);
   RECT client = {};
   ASSERT_TRUE(SoftWin::GetClientRect(&record.window, &client));
   EXPECT_EQ(client.right, 20);
   EXPECT_EQ(client.bottom, 10);

   // Covers columns 2 to 5 and rows 3 to 6, so pixel 4, 4 carries the colour and pixel 0, 0 the
   // background.
   ASSERT_EQ(drawRect(2, 3, 6, 7, 0, 0xFF112233), D3D_OK);
   device->EndScene();
   ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
   // Present was given no window, so the frame goes to the one the device was created with, not to
   // the record's.
   EXPECT_EQ(record.shownIn, &window);
   ASSERT_EQ(record.shownWidth, S32(targetWidth));
   ASSERT_EQ(record.shownHeight, S32(targetHeight));
   EXPECT_EQ(record.shown[4 * targetWidth + 4] & 0x00FFFFFF, 0x112233u);
   EXPECT_EQ(record.shown[0] & 0x00FFFFFF, 0u);
   EXPECT_EQ(window.presentCount, 1u);

   // A lost device shows nothing.
   record.shownIn = nullptr;
   host.cooperativeLevel = D3DERR_DEVICELOST;
   EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
   // The pointer was cleared after the first frame, so a value here could come only from the
   // refused Present.
   EXPECT_EQ(record.shownIn, nullptr);
   host.cooperativeLevel = D3D_OK;
}
