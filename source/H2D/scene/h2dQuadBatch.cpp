// The quad batch: queued quads written into the batch's vertex storage and drawn as indexed
// triangles, one draw call per record. The storage and the shared index buffer are never read
// past: a long queue is drawn in as many rounds as the storage needs, and a record covers no
// more quads than the shared indices do.
#include "H2D/scene/h2dQuadBatch.h"

#include <algorithm>

#include "gl/glEntryPoints.h"

namespace
{
U16 gSharedIndices[h2dQuadBatch::IndexCount];
bool gSharedIndicesBuilt = false;
Vector<h2dQuadBatch*> gRegisteredBatches;

void buildSharedIndices()
{
   // Vertices go top-left, bottom-left, top-right, bottom-right: two triangles per quad.
   for (U32 quad = 0; quad < h2dQuadBatch::MaxIndexedQuads; quad++)
   {
      const U16 base = U16(quad * 4);
      const U16 pattern[6] = {base, U16(base + 1), U16(base + 2), U16(base + 1), U16(base + 2), U16(base + 3)};
      std::copy(pattern, pattern + 6, gSharedIndices + quad * 6);
   }
   gSharedIndicesBuilt = true;
}
} // namespace

h2dQuadBatch::h2dQuadBatch()
{
   if (!gSharedIndicesBuilt)
      buildSharedIndices();
}

h2dQuadBatch::~h2dQuadBatch()
{
   unregisterBatch(this);
}

const U16* h2dQuadBatch::getSharedIndices()
{
   return gSharedIndices;
}

void h2dQuadBatch::registerBatch(h2dQuadBatch* batch)
{
   if (std::find(gRegisteredBatches.begin(), gRegisteredBatches.end(), batch) == gRegisteredBatches.end())
      gRegisteredBatches.push_back(batch);
}

void h2dQuadBatch::unregisterBatch(h2dQuadBatch* batch)
{
   auto found = std::find(gRegisteredBatches.begin(), gRegisteredBatches.end(), batch);
   if (found != gRegisteredBatches.end())
      gRegisteredBatches.erase(found);
}

void h2dQuadBatch::flushAll(bool reset)
{
   for (h2dQuadBatch* batch : gRegisteredBatches)
      batch->flush(reset);
}

void h2dQuadBatch::queueQuad(const h2dVector corners[4], U32 texture, F32 uMin, F32 vMin, F32 uMax, F32 vMax)
{
   mQuads.push_back({corners, texture, uMin, vMin, uMax, vMax});
}

U32 h2dQuadBatch::fillStorage(U32 first)
{
   const U32 count = std::min(mQuads.size() - first, MaxStoredQuads);
   // The corners lie in the callers' objects, in no order the processor can foresee: each is
   // fetched a few quads ahead.
   constexpr U32 FetchAhead = 8;
   for (U32 i = 0; i < count; i++)
   {
      if (i + FetchAhead < count)
         __builtin_prefetch(mQuads[first + i + FetchAhead].corners);
      const Quad& quad = mQuads[first + i];
      DrawRecord* record = mDrawRecords.empty() ? nullptr : &mDrawRecords.last();
      if (!record || record->texture != quad.texture || record->triangleCount / 2 >= MaxIndexedQuads)
      {
         mDrawRecords.push_back({quad.texture, i * 4, 0, 0});
         record = &mDrawRecords.last();
      }
      const h2dVector* c = quad.corners;
      const F32 vertices[16] = {c[0].x, c[0].y, quad.uMin, quad.vMin, c[3].x, c[3].y, quad.uMin, quad.vMax,
                                c[1].x, c[1].y, quad.uMax, quad.vMin, c[2].x, c[2].y, quad.uMax, quad.vMax};
      std::copy(vertices, vertices + 16, mVertices + i * 16);
      record->vertexCount += 4;
      record->triangleCount += 2;
   }
   return count;
}

void h2dQuadBatch::drawRecords()
{
   for (const DrawRecord& record : mDrawRecords)
   {
      // The shared indices count from 0: the arrays start at the record's first vertex.
      const F32* start = mVertices + record.firstVertex * 4;
      glVertexPointer(2, GL_FLOAT, 16, start);
      glTexCoordPointer(2, GL_FLOAT, 16, start + 2);
      glBindTexture(GL_TEXTURE_2D, record.texture);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glDrawElements(GL_TRIANGLES, GLsizei(record.triangleCount * 3), GL_UNSIGNED_SHORT, gSharedIndices);
   }
}

void h2dQuadBatch::flush(bool reset)
{
   if (mQuads.empty())
      return;

   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);

   // Each round fills the storage afresh; the records of the last round stay for inspection.
   for (U32 first = 0; first < mQuads.size();)
   {
      mDrawRecords.clear();
      first += fillStorage(first);
      drawRecords();
   }

   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   if (reset)
   {
      mDrawRecords.clear();
      mQuads.clear();
   }
}
