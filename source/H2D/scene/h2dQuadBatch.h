// h2dQuadBatch: gathers textured quads and draws them with indexed triangles, one draw record
// per run of quads that share a texture, over one index buffer that every batch shares. Kinds
// that draw many sprites register a batch; the scene graph flushes every registered batch after
// each layer.
#pragma once

#include "H2D/base/h2dVector.h"
#include "core/vector.h"
#include "platform/types.h"

class h2dQuadBatch
{
public:
   // The vertex storage inside each batch: four vertices of {x, y, u, v} per quad.
   static constexpr U32 MaxVertices = 4092;
   static constexpr U32 MaxStoredQuads = MaxVertices / 4;
   // The shared index buffer: six indices per quad, two triangles over its four vertices.
   static constexpr U32 IndexCount = 1368;
   static constexpr U32 MaxIndexedQuads = IndexCount / 6;

   struct Quad
   {
      // Top-left, top-right, bottom-right, bottom-left; owned by the caller until the flush.
      const h2dVector* corners;
      U32 texture;
      F32 uMin, vMin, uMax, vMax;
   };
   // One indexed draw: its texture and where its vertices start in the storage.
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

   // Queues a quad of the GL texture with its texture-coordinate rectangle.
   void queueQuad(const h2dVector corners[4], U32 texture, F32 uMin, F32 vMin, F32 uMax, F32 vMax);
   // Draws what is queued; with reset the queue and the draw records are emptied.
   void flush(bool reset);
   U32 getQueuedCount() const { return mQuads.size(); }
   // The records of the last flush.
   const Vector<DrawRecord>& getDrawRecords() const { return mDrawRecords; }

   // Adds the batch to (or takes it from) those flushAll visits.
   static void registerBatch(h2dQuadBatch* batch);
   static void unregisterBatch(h2dQuadBatch* batch);
   // Flushes every registered batch in the order they registered.
   static void flushAll(bool reset);
   static const U16* getSharedIndices();

private:
   // Writes the quads from first on into the vertex storage, starting a record at each change
   // of texture and whenever the shared indices cover no more; the number of quads written.
   U32 fillStorage(U32 first);
   void drawRecords();

   Vector<Quad> mQuads;
   F32 mVertices[MaxVertices * 4];
   Vector<DrawRecord> mDrawRecords;
};
