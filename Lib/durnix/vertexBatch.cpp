// Layouts, colours, buffer space and primitive drawing shared by immediate mode and arrays.
#include "durnix/vertexBatch.h"

#include "durnix/debugOutput.h"

#include <cmath>
#include <cstring>

// Indexed by layout, so the rows must stay in the order of the layout values. Position and normal
// take 12 bytes each and the colour 4, giving 28; each texture coordinate pair adds 8, and the fog
// word, carried as the specular colour, adds 4: 28 + 16 + 4 = 48.
const LayoutFormat layoutFormats[LayoutCount] = {
   {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, 28},
   {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36},
   {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2, 44},
   {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2, 48},
};

namespace
{
U32 colorByte(F32 component)
{
   // NaN fails the comparison and becomes 0 like anything below the range.
   if (!(component > 0))
      return 0;
   if (component >= 1)
      return 255;
   // Only values between 0 and 1 get here, so the result fits a byte. For example 0.5 gives 127.5,
   // which lround takes to 128.
   return U32(std::lround(component * 255.0f));
}

struct PrimitiveMapping
{
   GLenum mode;
   D3DPRIMITIVETYPE type;
   U32 verticesPerPrimitive;   // list primitives
   U32 sharedVertices;         // strips and fans: vertices the first primitive needs beyond one each
};

// The primitive count is (count - sharedVertices) / verticesPerPrimitive: a strip of 5 vertices
// gives (5 - 2) / 1 = 3 triangles, and 5 vertices of GL_LINES give 2 lines with the last vertex
// unused. A line loop is drawn as a plain strip, so its closing line appears only if the first
// vertex is repeated at the end.
const PrimitiveMapping primitiveMappings[] = {
   {GL_LINES, D3DPT_LINELIST, 2, 0},
   {GL_LINE_STRIP, D3DPT_LINESTRIP, 1, 1},
   {GL_LINE_LOOP, D3DPT_LINESTRIP, 1, 1},
   {GL_TRIANGLES, D3DPT_TRIANGLELIST, 3, 0},
   {GL_TRIANGLE_STRIP, D3DPT_TRIANGLESTRIP, 1, 2},
   {GL_QUAD_STRIP, D3DPT_TRIANGLESTRIP, 1, 2},
   {GL_TRIANGLE_FAN, D3DPT_TRIANGLEFAN, 1, 2},
   {GL_POLYGON, D3DPT_TRIANGLEFAN, 1, 2},
};

// Takes the write position by reference and moves it past the floats, so successive calls lay
// fields end to end.
void writeFloats(U8*& at, const F32* values, U32 count)
{
   std::memcpy(at, values, count * sizeof(F32));
   at += count * sizeof(F32);
}
} // namespace

D3DCOLOR packColor(F32 red, F32 green, F32 blue, F32 alpha)
{
   return byteColor(colorByte(red), colorByte(green), colorByte(blue), colorByte(alpha));
}

// Each component must be at most 255, or its high bits spill into the neighbouring field. Opaque
// red, 255, 0, 0, 255, becomes 0xFFFF0000.
D3DCOLOR byteColor(U32 red, U32 green, U32 blue, U32 alpha)
{
   return D3DCOLOR(alpha << 24 | red << 16 | green << 8 | blue);
}

// The second unit counts only when the first is texturing too; alone it still gives the plain
// layout. The fog-coordinate layout is never chosen here.
VertexLayout texturingLayout()
{
   if (!gContext.texturing[0])
      return LayoutPlain;
   return gContext.texturing[1] ? LayoutTwoUnit : LayoutOneUnit;
}

bool canDraw()
{
   // The plain layout's buffer stands for all of them; the others are not tested.
   return haveDevice() && !gContext.deviceLost && gContext.batch.buffers[LayoutPlain] != nullptr;
}

void forgetLockedLayout()
{
   gContext.lockedLayout = -1;
}

void invalidateLockedRange()
{
   forgetLockedLayout();
   gContext.refillLocked = true;
}

// The count must not exceed batchVertices, since the unsigned subtraction below would wrap.
// Neither advancing fillCount nor unlocking the buffer happens here; both are left to the caller.
U8* lockVertices(U32 layout, U32 count)
{
   VertexBatch& batch = gContext.batch;
   const U32 stride = layoutFormats[layout].stride;
   void* data = nullptr;
   HRESULT result;
   if (batch.fillCount[layout] > batchVertices - count)
   {
      // Discarding hands back fresh memory, so the device can go on reading earlier vertices
      // without a wait. Filling then restarts at vertex 0.
      result = batch.buffers[layout]->Lock(0, 0, &data, D3DLOCK_DISCARD);
      batch.fillCount[layout] = 0;
      // A locked range kept in this buffer is gone with its contents.
      if (gContext.lockedLayout == S32(layout))
         invalidateLockedRange();
   }
   else
   {
      const U32 offset = batch.fillCount[layout] * stride;
      // No-overwrite promises that vertices already handed to the device stay untouched, which is
      // why the lock begins after the used ones. With 100 plain vertices used, the offset is 2800
      // bytes.
      result = batch.buffers[layout]->Lock(offset, batchVertices * stride - offset, &data, D3DLOCK_NOOVERWRITE);
   }
   return SUCCEEDED(result) ? static_cast<U8*>(data) : nullptr;
}

ImmediateVertex currentVertex(const F32 position[3])
{
   ImmediateVertex vertex;
   std::memcpy(vertex.position, position, sizeof(vertex.position));
   std::memcpy(vertex.normal, gContext.normal, sizeof(vertex.normal));
   vertex.color = gContext.color;
   std::memcpy(vertex.texCoord, gContext.texCoord, sizeof(vertex.texCoord));
   return vertex;
}

// The fields must follow the order Direct3D fixes for the layout's FVF: position, normal, diffuse,
// specular, texture coordinates.
U8* writeVertex(U8* at, U32 layout, const ImmediateVertex& vertex, D3DCOLOR fogWord)
{
   writeFloats(at, vertex.position, 3);
   writeFloats(at, vertex.normal, 3);
   std::memcpy(at, &vertex.color, sizeof(D3DCOLOR));
   at += sizeof(D3DCOLOR);
   if (layout == LayoutFogCoordinate)
   {
      std::memcpy(at, &fogWord, sizeof(D3DCOLOR));
      at += sizeof(D3DCOLOR);
   }
   // These comparisons rely on the order of the layout values: the fog-coordinate layout ranks
   // above the two-unit one and so gets both coordinate pairs.
   if (layout >= LayoutOneUnit)
      writeFloats(at, vertex.texCoord[0], 2);
   if (layout >= LayoutTwoUnit)
      writeFloats(at, vertex.texCoord[1], 2);
   return at;
}

void drawVertices(GLenum mode, U32 layout, U32 start, U32 count)
{
   IDirect3DDevice9* device = gContext.device;
   device->SetStreamSource(0, gContext.batch.buffers[layout], 0, layoutFormats[layout].stride);
   device->SetFVF(layoutFormats[layout].fvf);
   if (mode == GL_QUADS)
   {
      // Direct3D 9 has no quads, so each group of four becomes a fan of two triangles. Ten
      // vertices draw two quads, and the last two are skipped.
      for (U32 group = 0; group + 4 <= count; group += 4)
         device->DrawPrimitive(D3DPT_TRIANGLEFAN, start + group, 2);
      return;
   }
   for (const PrimitiveMapping& mapping : primitiveMappings)
      if (mapping.mode == mode)
      {
         // Without this check the unsigned subtraction would wrap for a short strip, such as 1 -
         // 2, and ask for a huge number of primitives.
         if (count <= mapping.sharedVertices)
            return;
         const U32 primitives = (count - mapping.sharedVertices) / mapping.verticesPerPrimitive;
         if (primitives > 0)
            device->DrawPrimitive(mapping.type, start, primitives);
         return;
      }
   wrapperMessage("Wrapper: Unimplemented primitive type: %x\n", mode);
}
