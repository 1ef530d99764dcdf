// h2dQuadBatch: gathers textured quads and draws them with indexed triangles, one draw record
// per run of quads that share a texture, over one index buffer that every batch shares. Kinds
// that draw many sprites register a batch; the scene graph flushes every registered batch after
// each layer. A queued quad's vertices are written at once, while its corners are at hand.
#pragma once

#include "H2D/base/h2dVector.h"
#include "core/vector.h"
#include "platform/types.h"

class h2dQuadBatch
{
public:
   // The vertices one round of draws covers: four of {x, y, u, v} per quad.
   static constexpr U32 MaxVertices = 4092;
   static constexpr U32 MaxStoredQuads = MaxVertices / 4;
   // The shared index buffer: six indices per quad, two triangles over its four vertices.
   static constexpr U32 IndexCount = 1368;
   static constexpr U32 MaxIndexedQuads = IndexCount / 6;

   // One indexed draw: its texture and where its vertices start in its round.
   struct DrawRecord
   {
      U32 texture;
      U32 firstVertex;
      U32 vertexCount;
      U32 triangleCount;
   };

   h2dQuadBatch();
   virtual ~h2dQuadBatch();
   h2dQuadBatch(const h2dQuadBatch&) = delete;
   h2dQuadBatch& operator=(const h2dQuadBatch&) = delete;

   // Queues a quad of the GL texture with its texture-coordinate rectangle; the corners go
   // top-left, top-right, bottom-right, bottom-left.
   void queueQuad(const h2dVector corners[4], U32 texture, F32 uMin, F32 vMin, F32 uMax, F32 vMax);
   // Draws what is queued; with reset the queue and the draw records are emptied.
   void flush(bool reset);
   U32 getQueuedCount() const { return mTextures.size(); }
   // The records of the last flush.
   const Vector<DrawRecord>& getDrawRecords() const { return mDrawRecords; }

   // Adds the batch to (or takes it from) those flushAll visits.
   static void registerBatch(h2dQuadBatch* batch);
   static void unregisterBatch(h2dQuadBatch* batch);
   // Flushes every registered batch in the order they registered.
   static void flushAll(bool reset);
   static const U16* getSharedIndices();

private:
   // Grows the lists as appending to them would, then queues the quad.
   void queueQuadAfterGrowing(const h2dVector corners[4], U32 texture, F32 uMin, F32 vMin, F32 uMax, F32 vMax);
   // Records the round of quads from first on, as many as MaxVertices covers, starting a record
   // at each change of texture and whenever the shared indices cover no more; the number of
   // quads in the round.
   U32 recordRound(U32 first);
   // Draws the records of the round whose vertices start there.
   void drawRecords(const F32* roundVertices);

   // Four vertices of {x, y, u, v} per queued quad, in the order the shared indices take them.
   Vector<F32> mVertices;
   // Each queued quad's texture.
   Vector<U32> mTextures;
   Vector<DrawRecord> mDrawRecords;
};
