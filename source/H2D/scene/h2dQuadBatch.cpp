// The quad batch: queued quads written as vertices into the batch's vertex list and drawn as
// indexed triangles, one draw call per record. A long queue is drawn in rounds of at most
// MaxVertices vertices, and a record covers no more quads than the shared indices do, so the
// shared index buffer is never read past.
#include "H2D/scene/h2dQuadBatch.h"

#include <algorithm>
#include <cstring>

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

void h2dQuadBatch::queueQuadAfterGrowing(const h2dVector corners[4], U32 texture, F32 uMin, F32 vMin, F32 uMax,
                                         F32 vMax)
{
   if (mVertices.size() + 16 > mVertices.capacity())
      mVertices.reserve(vectorGrowthCount(mVertices.capacity(), mVertices.size() + 16));
   if (mTextures.size() + 1 > mTextures.capacity())
      mTextures.reserve(vectorGrowthCount(mTextures.capacity(), mTextures.size() + 1));
   queueQuad(corners, texture, uMin, vMin, uMax, vMax);
}

void h2dQuadBatch::queueQuad(const h2dVector corners[4], U32 texture, F32 uMin, F32 vMin, F32 uMax, F32 vMax)
{
   // The lists grow, as appending would grow them, on a path of their own taken only when one is
   // full, so that the usual quad calls nothing.
   const U32 at = mVertices.size();
   if (at + 16 > mVertices.capacity() || mTextures.size() + 1 > mTextures.capacity())
      return queueQuadAfterGrowing(corners, texture, uMin, vMin, uMax, vMax);
   // Vertices go top-left, bottom-left, top-right, bottom-right, as the shared indices take them.
   // Written straight into the list's storage, without a copy made on the stack first, each
   // vertex as two pairs of floats: its corner's and its texture coordinates'.
   mVertices.setSize(at + 16);
   F32* v = mVertices.begin() + at;
   static_assert(sizeof(h2dVector) == 2 * sizeof(F32), "a corner is a pair of floats");
   const auto put = [&v](const h2dVector& corner, F32 u, F32 t) {
      const F32 coordinates[2] = {u, t};
      std::memcpy(v, &corner, sizeof(corner));
      std::memcpy(v + 2, coordinates, sizeof(coordinates));
      v += 4;
   };
   put(corners[0], uMin, vMin);
   put(corners[3], uMin, vMax);
   put(corners[1], uMax, vMin);
   put(corners[2], uMax, vMax);
   mTextures.pushWithinCapacity(texture);
}

U32 h2dQuadBatch::recordRound(U32 first)
{
   const U32 count = std::min(mTextures.size() - first, MaxStoredQuads);
   const U32* textures = mTextures.begin() + first;
   for (U32 i = 0; i < count;)
   {
      // A run of quads of one texture, as many as the shared indices cover.
      const U32 texture = textures[i];
      const U32 limit = std::min(count, i + MaxIndexedQuads);
      U32 end = i + 1;
      while (end < limit && textures[end] == texture)
         end++;
      const U32 quads = end - i;
      mDrawRecords.push_back({texture, i * 4, quads * 4, quads * 2});
      i = end;
   }
   return count;
}

void h2dQuadBatch::drawRecords(const F32* roundVertices)
{
   for (const DrawRecord& record : mDrawRecords)
   {
      // The shared indices count from 0: the arrays start at the record's first vertex.
      const F32* start = roundVertices + record.firstVertex * 4;
      glVertexPointer(2, GL_FLOAT, 16, start);
      glTexCoordPointer(2, GL_FLOAT, 16, start + 2);
      glBindTexture(GL_TEXTURE_2D, record.texture);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glDrawElements(GL_TRIANGLES, GLsizei(record.triangleCount * 3), GL_UNSIGNED_SHORT, gSharedIndices);
   }
}

void h2dQuadBatch::flush(bool reset)
{
   if (mTextures.empty())
      return;

   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);

   // The records of the last round stay for inspection.
   for (U32 first = 0; first < mTextures.size();)
   {
      mDrawRecords.setSize(0);
      const F32* roundVertices = mVertices.begin() + first * 16;
      first += recordRound(first);
      drawRecords(roundVertices);
   }

   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   // Emptied, the lists keep their storage for the next frame's quads.
   if (reset)
   {
      mDrawRecords.setSize(0);
      mVertices.setSize(0);
      mTextures.setSize(0);
   }
}
