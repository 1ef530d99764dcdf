// Drawing: vertex fetch by flexible vertex format, transformation, texture-coordinate
// processing, clipping against the view volume, the viewport mapping and primitive assembly.
#include "d3d9/d3dx9.h"
#include "d3d9/softDevice.h"
#include "d3d9/softTileWorkers.h"
#include "d3d9/softVertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A vertex before the viewport mapping: clip-space position, or the screen position and
// reciprocal w of a pre-transformed vertex.
struct ClipVertex
{
   F32 pos[4];
   // Kept as one flat array so that clipping can interpolate everything alike; rasterDiffuse,
   // rasterSpecular and rasterTexture are the offsets of its parts.
   F32 attr[rasterAttributes];
};

constexpr U32 clipPlanes = 6;

U32 texCoordSets(DWORD fvf)
{
   return (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
}

// Bytes of one vertex of the format; 0 for a format without a position the device knows.
U32 vertexSize(DWORD fvf)
{
   // The sizes added here must match what drawPrimitives reads, field by field. Position, normal
   // and one texture set make 12 + 12 + 8 = 32 bytes.
   U32 size;
   switch (fvf & D3DFVF_POSITION_MASK)
   {
   case D3DFVF_XYZ:
      size = 12;
      break;
   case D3DFVF_XYZRHW:
      size = 16;
      break;
   default:
      return 0;
   }
   if (fvf & D3DFVF_NORMAL)
      size += 12;
   if (fvf & D3DFVF_DIFFUSE)
      size += 4;
   if (fvf & D3DFVF_SPECULAR)
      size += 4;
   return size + 8 * texCoordSets(fvf);
}

// Strips and fans share vertices: four triangles need 12 vertices as a list but 6 as a strip. An
// unknown type gives 0, which DrawPrimitive refuses.
U32 verticesFor(D3DPRIMITIVETYPE type, UINT count)
{
   switch (type)
   {
   case D3DPT_POINTLIST:
      return count;
   case D3DPT_LINELIST:
      return count * 2;
   case D3DPT_LINESTRIP:
      return count + 1;
   case D3DPT_TRIANGLELIST:
      return count * 3;
   case D3DPT_TRIANGLESTRIP:
   case D3DPT_TRIANGLEFAN:
      return count + 2;
   default:
      return 0;
   }
}

void unpackColorInto(D3DCOLOR color, F32* out)
{
   const SoftColor unpacked = ::unpackColor(color);
   std::memcpy(out, &unpacked, sizeof(unpacked));
}

// The input is copied before the output is written, so both may be the same array, as the texture
// transform below requires.
void transformPoint(const F32* in, const D3DMATRIX& m, F32* out)
{
   D3DXVECTOR4 v = {in[0], in[1], in[2], in[3]};
   D3DXVec4Transform(&v, &v, &m);
   out[0] = v.x;
   out[1] = v.y;
   out[2] = v.z;
   out[3] = v.w;
}

// Negative means outside. The planes bound 0 <= z <= w, -w <= x <= w and -w <= y <= w in that
// order. For x = 2 and w = 1, plane 3 gives 1 - 2 = -1, so the point lies beyond the right side.
F32 planeDistance(const F32* pos, U32 plane)
{
   switch (plane)
   {
   case 0:
      return pos[2];
   case 1:
      return pos[3] - pos[2];
   case 2:
      return pos[3] + pos[0];
   case 3:
      return pos[3] - pos[0];
   case 4:
      return pos[3] + pos[1];
   default:
      return pos[3] - pos[1];
   }
}

// Works before the division by w, where attributes vary linearly along an edge, so clipped corners
// get correct values.
ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, F32 t)
{
   ClipVertex out;
   for (U32 i = 0; i < 4; i++)
      out.pos[i] = a.pos[i] + (b.pos[i] - a.pos[i]) * t;
   for (U32 i = 0; i < rasterAttributes; i++)
      out.attr[i] = a.attr[i] + (b.attr[i] - a.attr[i]) * t;
   return out;
}

// Sutherland-Hodgman clipping of a convex polygon against the view volume.
void clipPolygon(std::vector<ClipVertex>& polygon)
{
   // Each pass clips what the previous plane left. A convex polygon gains at most one corner per
   // plane, so a triangle ends with nine at most.
   std::vector<ClipVertex> next;
   for (U32 plane = 0; plane < clipPlanes && !polygon.empty(); plane++)
   {
      next.clear();
      for (size_t i = 0; i < polygon.size(); i++)
      {
         const ClipVertex& a = polygon[i];
         const ClipVertex& b = polygon[(i + 1) % polygon.size()];
         const F32 da = planeDistance(a.pos, plane), db = planeDistance(b.pos, plane);
         // The kept corner goes in before the crossing on the edge that leaves it, which preserves
         // the winding that culling depends on.
         if (da >= 0)
            next.push_back(a);
         // The distances lie on different sides, so the divisor is not zero. With da = 1 and db =
         // -3 the crossing is at t = 0.25.
         if ((da >= 0) != (db >= 0))
            next.push_back(lerp(a, b, da / (da - db)));
      }
      polygon.swap(next);
   }
}

// Narrows the visible part to t0..t1 along a to b: an end outside a plane raises t0 or lowers t1
// to the crossing. The ends are changed only when something remains.
bool clipSegment(ClipVertex& a, ClipVertex& b)
{
   F32 t0 = 0, t1 = 1;
   for (U32 plane = 0; plane < clipPlanes; plane++)
   {
      const F32 da = planeDistance(a.pos, plane), db = planeDistance(b.pos, plane);
      if (da < 0 && db < 0)
         return false;
      if (da < 0)
         t0 = std::max(t0, da / (da - db));
      else if (db < 0)
         t1 = std::min(t1, da / (da - db));
   }
   // The segment leaves through one plane before it has entered through another, so it passes the
   // volume by.
   if (t0 > t1)
      return false;
   // Both new ends are computed before either is stored, since each needs the two original ends.
   const ClipVertex start = lerp(a, b, t0), end = lerp(a, b, t1);
   a = start;
   b = end;
   return true;
}
} // namespace

HRESULT SoftDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
   softTrace("DrawPrimitive(%u, %u, %u)", U32(type), startVertex, primitiveCount);
   const U32 vertices = verticesFor(type, primitiveCount);
   // Bad arguments fail even on a lost device, whereas the scene, stream and format are not
   // examined until the device is known to be present.
   if (primitiveCount == 0 || vertices == 0)
      return D3DERR_INVALIDCALL;
   // A lost device accepts drawing and does nothing.
   if (lost())
      return D3D_OK;
   const U32 size = vertexSize(mFVF);
   if (!mInScene || !mStream || mStream->locked() || size == 0 || mStreamStride < size)
      return D3DERR_INVALIDCALL;
   // Computed in 64 bits so that large offsets and strides do not wrap. The last vertex needs only
   // its own bytes, not a full stride: three vertices of 24 bytes at stride 32 need 2 * 32 + 24 =
   // 88.
   const U64 end = U64(mStreamOffset) + (U64(startVertex) + vertices - 1) * mStreamStride + size;
   if (end > mStream->size())
      return D3DERR_INVALIDCALL;
   drawPrimitives(type, startVertex, primitiveCount);
   return D3D_OK;
}

// Expects the checks of DrawPrimitive to have passed, as it reads the stream without testing its
// bounds. Vertices are processed once each, then assembled into primitives, so strips and fans
// reuse the results.
void SoftDevice::drawPrimitives(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
   const bool pretransformed = (mFVF & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
   const U32 sets = texCoordSets(mFVF);
   const U32 count = verticesFor(type, primitiveCount);
   D3DMATRIX worldView, worldViewProjection;
   // Vectors are rows, so the world matrix comes first. The product without projection is kept for
   // camera-space texture coordinates.
   D3DXMatrixMultiply(&worldView, &mWorld, &mView);
   D3DXMatrixMultiply(&worldViewProjection, &worldView, &mProjection);

   // Fetch and process every vertex the call uses.
   std::vector<ClipVertex> processed(count);
   for (U32 i = 0; i < count; i++)
   {
      const U8* at = mStream->data() + mStreamOffset + size_t(startVertex + i) * mStreamStride;
      // Copies the next floats and moves the cursor on, so reads must follow the order of the
      // fields in the vertex. Copying bytes also avoids any demand on the alignment of the stream.
      auto readFloats = [&at](F32* out, U32 n) {
         std::memcpy(out, at, n * 4);
         at += n * 4;
      };
      ClipVertex& v = processed[i];
      // An untransformed position is read as three floats and keeps w = 1, so that matrix
      // translation applies to it.
      F32 position[4] = {0, 0, 0, 1}, normal[3] = {0, 0, 0};
      readFloats(position, pretransformed ? 4 : 3);
      if (mFVF & D3DFVF_NORMAL)
         readFloats(normal, 3);
      // A format without colours draws as opaque white with black specular, which adds nothing.
      D3DCOLOR diffuse = 0xFFFFFFFF, specular = 0xFF000000;
      if (mFVF & D3DFVF_DIFFUSE)
      {
         std::memcpy(&diffuse, at, 4);
         at += 4;
      }
      if (mFVF & D3DFVF_SPECULAR)
      {
         std::memcpy(&specular, at, 4);
         at += 4;
      }
      F32 coords[8][2] = {};
      for (U32 set = 0; set < sets; set++)
         readFloats(coords[set], 2);
      unpackColorInto(diffuse, v.attr + rasterDiffuse);
      unpackColorInto(specular, v.attr + rasterSpecular);

      // The position is already on the screen, so no matrix applies: each stage just copies its
      // chosen set, or zeros for a set number of 8 or more.
      if (pretransformed)
      {
         std::memcpy(v.pos, position, sizeof(v.pos));
         for (U32 stage = 0; stage < rasterTextureStages; stage++)
         {
            const U32 set = mStageStates[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            v.attr[rasterTexture + 2 * stage] = set < 8 ? coords[set][0] : 0;
            v.attr[rasterTexture + 2 * stage + 1] = set < 8 ? coords[set][1] : 0;
         }
         continue;
      }
      transformPoint(position, worldViewProjection, v.pos);
      F32 eye[4];
      transformPoint(position, worldView, eye);
      for (U32 stage = 0; stage < rasterTextureStages; stage++)
      {
         const DWORD index = mStageStates[stage][D3DTSS_TEXCOORDINDEX];
         // The low half selects a coordinate set; the high half says whether coordinates are taken
         // from the vertex or generated.
         const U32 set = index & 0xFFFF;
         // The 1 in third place lets a texture matrix shift two-component coordinates by its third
         // row: with 0.5 in m[2][0] of an otherwise identity matrix, u becomes u + 0.5.
         F32 input[4] = {0, 0, 1, 0};
         switch (index & 0xFFFF0000)
         {
         case D3DTSS_TCI_CAMERASPACEPOSITION:
            std::memcpy(input, eye, sizeof(input));
            break;
         case D3DTSS_TCI_CAMERASPACENORMAL:
            // Only the upper 3 x 3 part is used, because translation must not affect a direction.
            for (U32 k = 0; k < 3; k++)
               input[k] = normal[0] * worldView.m[0][k] + normal[1] * worldView.m[1][k] + normal[2] * worldView.m[2][k];
            input[3] = 1;
            break;
         case D3DTSS_TCI_PASSTHRU:
            if (set < 8)
            {
               input[0] = coords[set][0];
               input[1] = coords[set][1];
            }
            break;
         default:
            break;
         }
         const DWORD flags = mStageStates[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
         // The low byte is the component count and the projection flag lies above it. A count of 0
         // means no transform.
         const U32 components = flags & 0xFF;
         if (components >= 1 && components <= 4)
         {
            transformPoint(input, mTextureMatrices[stage], input);
            // Divides by the last counted component: with a count of 3, (2, 4, 2) becomes (1, 2).
            // A zero divisor leaves the coordinates undivided.
            if ((flags & D3DTTFF_PROJECTED) && input[components - 1] != 0)
            {
               // Saved first, because with a count of 1 or 2 the divisions overwrite the component
               // it comes from.
               const F32 divisor = input[components - 1];
               input[0] /= divisor;
               input[1] /= divisor;
            }
         }
         v.attr[rasterTexture + 2 * stage] = input[0];
         v.attr[rasterTexture + 2 * stage + 1] = input[1];
      }
   }

   RasterState state;
   state.renderStates = mRenderStates;
   state.stageStates = mStageStates;
   state.samplerStates = mSamplerStates;
   for (U32 stage = 0; stage < rasterTextureStages; stage++)
      state.textures[stage] = static_cast<const SoftTexture*>(mTextures[stage]);
   state.color = mColor.data();
   state.depth = mDepth.empty() ? nullptr : mDepth.data();
   state.pitch = S32(width());
   state.left = S32(mViewport.X);
   state.top = S32(mViewport.Y);
   // Right and bottom are exclusive, and are cut to the back buffer where the viewport reaches
   // past it.
   state.right = std::min(S32(mViewport.X + mViewport.Width), S32(width()));
   state.bottom = std::min(S32(mViewport.Y + mViewport.Height), S32(height()));

   auto toScreen = [&](const ClipVertex& v, RasterVertex& out) {
      std::memcpy(out.attr, v.attr, sizeof(out.attr));
      if (pretransformed)
      {
         out.x = v.pos[0];
         out.y = v.pos[1];
         out.z = v.pos[2];
         out.rhw = v.pos[3];
         return true;
      }
      // Written as a negated comparison so that NaN is refused too. Clipping alone does not
      // exclude w = 0, since a point with all coordinates zero passes every plane.
      if (!(v.pos[3] > 1.0e-20f))
         return false;
      const F32 rhw = 1.0f / v.pos[3];
      // Maps -1..1 to the viewport: in one 640 wide at X = 0, the centre lands at 320. The sign of
      // y is turned because screen rows grow downwards.
      out.x = F32(mViewport.X) + (1 + v.pos[0] * rhw) * F32(mViewport.Width) * 0.5f;
      out.y = F32(mViewport.Y) + (1 - v.pos[1] * rhw) * F32(mViewport.Height) * 0.5f;
      out.z = mViewport.MinZ + v.pos[2] * rhw * (mViewport.MaxZ - mViewport.MinZ);
      out.rhw = rhw;
      return true;
   };

   // Triangles are set up here and queued for the workers, who draw them tile by tile; a draw's
   // lines and points (its primitives, or its fill mode) are drawn here at once, after what is
   // queued, as a draw has no triangles then.
   const PixelShading shading(state);
   std::vector<RasterTriangle> triangles;
   const DWORD fill = mRenderStates[D3DRS_FILLMODE];
   const bool solid = fill == D3DFILL_SOLID && type != D3DPT_POINTLIST && type != D3DPT_LINELIST && type != D3DPT_LINESTRIP;
   if (!solid)
      finishDrawing();
   std::vector<ClipVertex> polygon;
   std::vector<RasterVertex> screen;
   auto drawTriangle = [&](const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
      polygon.assign({a, b, c});
      // Pre-transformed corners have no clip-space position, so only the pixel rectangle bounds
      // them.
      if (!pretransformed)
         clipPolygon(polygon);
      screen.resize(polygon.size());
      for (size_t k = 0; k < polygon.size(); k++)
         if (!toScreen(polygon[k], screen[k]))
            return;
      // Splits the clipped polygon into a fan round its first corner, five corners giving three
      // triangles. Writing k + 1 < size keeps an empty polygon from wrapping the unsigned size.
      for (size_t k = 1; k + 1 < screen.size(); k++)
      {
         if (fill == D3DFILL_SOLID)
         {
            // Set up in place at the end of the list and taken off again when culled, degenerate
            // or outside the rectangle.
            triangles.emplace_back();
            if (!setUpTriangle(state, screen[0], screen[k], screen[k + 1], triangles.back()))
               triangles.pop_back();
         }
         else if (fill == D3DFILL_WIREFRAME)
         {
            rasterLine(state, shading, screen[0], screen[k]);
            rasterLine(state, shading, screen[k], screen[k + 1]);
            rasterLine(state, shading, screen[k + 1], screen[0]);
         }
         else
            for (const RasterVertex* point : {&screen[0], &screen[k], &screen[k + 1]})
               rasterPoint(state, shading, *point);
      }
   };
   // Takes copies, because clipping moves the ends and a strip uses the same vertex again for its
   // next segment.
   auto drawLine = [&](ClipVertex a, ClipVertex b) {
      if (!pretransformed && !clipSegment(a, b))
         return;
      RasterVertex sa, sb;
      if (toScreen(a, sa) && toScreen(b, sb))
         rasterLine(state, shading, sa, sb);
   };

   const std::vector<ClipVertex>& v = processed;
   for (UINT p = 0; p < primitiveCount; p++)
   {
      switch (type)
      {
      case D3DPT_POINTLIST:
      {
         // A point is kept or dropped whole by its centre.
         ClipVertex point = v[p];
         bool inside = true;
         for (U32 plane = 0; plane < clipPlanes && !pretransformed; plane++)
            inside = inside && planeDistance(point.pos, plane) >= 0;
         RasterVertex sp;
         if (inside && toScreen(point, sp))
            rasterPoint(state, shading, sp);
         break;
      }
      case D3DPT_LINELIST:
         drawLine(v[2 * p], v[2 * p + 1]);
         break;
      case D3DPT_LINESTRIP:
         drawLine(v[p], v[p + 1]);
         break;
      case D3DPT_TRIANGLELIST:
         drawTriangle(v[3 * p], v[3 * p + 1], v[3 * p + 2]);
         break;
      case D3DPT_TRIANGLESTRIP:
         // Every second triangle of a strip is turned round so that all keep one winding.
         if (p % 2)
            drawTriangle(v[p + 1], v[p], v[p + 2]);
         else
            drawTriangle(v[p], v[p + 1], v[p + 2]);
         break;
      default:
         // Only fans arrive here, as DrawPrimitive has refused unknown types; all triangles share
         // vertex 0.
         drawTriangle(v[0], v[p + 1], v[p + 2]);
         break;
      }
   }
   if (!mWorkers)
      mWorkers = std::make_unique<SoftTileWorkers>();
   mWorkers->queue(shading, triangles);
}
