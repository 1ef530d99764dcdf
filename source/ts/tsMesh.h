// TSMesh: the geometry of one object of a shape at one detail level (vertex, normal and
// texture-coordinate frames, drawing primitives over an index list, bounds), its place in the
// shape file's assembly streams (read and written back) and its geometric operations: polygon
// count, bounds, merge morphing toward the next lower detail, billboard orientation and the
// shadow mask. The skin and sorted meshes derive from it; decal meshes are separate records.
#pragma once

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "ts/tsBlockArray.h"

class TSMaterialList;

// One drawing primitive: a run of the index list and its material word.
struct TSDrawPrimitive
{
   enum : U32
   {
      Triangles = 0u << 30,
      Strip = 1u << 30,
      Fan = 2u << 30,
      TypeMask = 3u << 30,
      Indexed = 1u << 29,
      NoMaterial = 1u << 28,
      MaterialMask = ~(TypeMask | Indexed | NoMaterial),
   };
   S16 start;
   S16 numElements;
   U32 matIndex;
};

// The limits the indices of a mesh are checked against once the whole shape is read.
struct TSMeshLimits
{
   S32 materialCount;
   S32 nodeCount;
};

// The arrays a mesh lends to later meshes that name it as their parent.
struct TSMeshShare
{
   bool valid = false;
   TSBlockArray<Point3F> verts;
   TSBlockArray<Point3F> norms;
   TSBlockArray<Point2F> tverts;
   TSBlockArray<Point3F> initialVerts;
   TSBlockArray<Point3F> initialNorms;
   TSBlockArray<MatrixF> initialTransforms;
   TSBlockArray<S32> vertexIndex;
   TSBlockArray<S32> boneIndex;
   TSBlockArray<F32> weight;
   TSBlockArray<S32> nodeIndex;
};

class TSMesh
{
public:
   enum : U32
   {
      StandardMeshType = 0,
      SkinMeshType = 1,
      DecalMeshType = 2,
      SortedMeshType = 3,
      // An entry of this (or any unknown) type is an empty detail: nothing is read for it.
      NullMeshType = 4,
      TypeMask = 7,
      Billboard = 1u << 31,
      HasDetailTexture = 1u << 30,
      BillboardZAxis = 1u << 29,
      UseEncodedNormals = 1u << 28,
   };
   // A strip or fan shorter than this is dropped when the primitives are rebuilt.
   static constexpr S32 MinStripSize = 1;

   TSMesh() : meshType(StandardMeshType) {}
   virtual ~TSMesh() = default;
   TSMesh(const TSMesh&) = delete;
   TSMesh& operator=(const TSMesh&) = delete;

   // Builds the mesh of the type from the assembly streams: in place in the shape's block in the
   // copying pass, else into a placeholder of the type that is overwritten by the next one.
   // Null for an unknown type (nothing read) and for decal meshes (see TSDecalMesh::assemble).
   static TSMesh* assembleMesh(U32 type, bool skip);
   // Forgets the arrays recorded for parent-mesh sharing; the shape calls it before each pass.
   static void resetAssembly();
   // Records an entry that cannot be a parent (a null or decal mesh) at the next mesh index.
   static void recordUnsharedEntry();

   virtual void assemble(bool skip);
   // Appends the mesh to TSShapeAlloc's write buffers in the layout of TSShape::smVersion.
   virtual void disassemble() const;

   // Triangles drawn: list primitives count a third of their indices, strips and fans two less.
   virtual S32 getNumPolys() const;
   // Bounds of the frame's vertices (every frame for a negative one) under the transform.
   virtual void computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame = 0, Point3F* center = nullptr,
                              F32* radius = nullptr) const;
   // Rasterises the frame's silhouette into the dim x dim bit mask, the vertices projected with
   // the first and third rows of the matrix (nothing for a translucent first material).
   virtual void renderShadow(S32 frame, const MatrixF& projection, S32 dim, U32* bits, const TSMaterialList* materials);
   // False when an index of the mesh names something that does not exist.
   virtual bool checkIndices(const TSMeshLimits& limits) const;
   // Draws the frame with the material frame's texture coordinates through GL vertex arrays,
   // one glDrawElements per primitive, switching materials through the shape render state.
   virtual void render(S32 frame, S32 matFrame, TSMaterialList* materials);
   // The second pass of the two-pass detail method: the primitives of each material that has a
   // detail map drawn again with the map.
   void renderDetailMap(S32 frame, S32 matFrame, TSMaterialList* materials);
   // The vertex-buffer path (a display device's extension): copies the frame and material
   // frame's vertices into the buffer from vertex `at` on (the first primitive's material set, as
   // the device takes it with the vertices); copies again those from vertex `start` of the frame
   // on (the merge vertices after a morph); draws the primitives from the buffer's vertex `at`.
   void fillVertexBuffer(S32 buffer, S32 at, S32 frame, S32 matFrame, TSMaterialList* materials);
   void refillVertexBuffer(S32 buffer, S32 at, S32 frame, S32 matFrame, S32 start);
   void renderVertexBuffer(S32 buffer, S32 at, TSMaterialList* materials);

   // Merge morph of the first frame's last merge-index-count vertices: each is saved into the
   // scratch (at the mesh's merge-buffer offset) and replaced by t x itself + (1 - t) x its
   // target; restore puts the saved values back.
   void morphMergeVerts(F32 t, Point3F* savedVerts, Point2F* savedTVerts);
   void restoreMergeVerts(const Point3F* savedVerts, const Point2F* savedTVerts);
   void morphMergeNormals(F32 t, Point3F* savedNorms);
   void restoreMergeNormals(const Point3F* savedNorms);

   // Turns the modelview matrix of a billboard mesh toward the viewer: a full billboard loses
   // its rotation, a z-axis billboard keeps its z column and rebuilds x and y; a scale is then
   // applied when given.
   static void forceFaceCamera(MatrixF& modelview, bool zAxisOnly, const Point3F* objectScale);

   U32 getMeshType() const { return meshType & TypeMask; }
   U32 getFlags() const { return meshType & ~TypeMask; }
   S32 getNumFrames() const { return numFrames; }
   S32 getNumMatFrames() const { return numMatFrames; }
   S32 getVertsPerFrame() const { return vertsPerFrame; }

   U32 meshType;
   Box3F mBounds;
   Point3F mCenter;
   F32 mRadius = 0;
   S32 parentMesh = -1;
   S32 numFrames = 0;
   S32 numMatFrames = 0;
   S32 vertsPerFrame = 0;
   TSBlockArray<Point3F> verts;
   TSBlockArray<Point3F> norms;
   TSBlockArray<Point2F> tverts;
   TSBlockArray<TSDrawPrimitive> primitives;
   TSBlockArray<U8> encodedNorms;
   TSBlockArray<U16> indices;
   TSBlockArray<U16> mergeIndices;
   S32 vertexBufferOffset = -1;
   S32 mergeBufferStart = 0;

protected:
   // An array of count elements that a mesh with a parent takes from the parent's (the counts
   // must agree), else copies from the 32-bit stream into the block.
   template <class T>
   void readShared(TSBlockArray<T>& array, S32 count, const TSBlockArray<T>* parentArray);
   // The normals of count vertices: 3 F32 each, and from version 22 one encoded byte each when
   // the mesh owns its data (read past).
   void readNormals(TSBlockArray<Point3F>& normals, S32 count, const TSBlockArray<Point3F>* parentNormals);
   void writeNormals(const TSBlockArray<Point3F>& normals) const;
   // The arrays of the parent mesh; null for a mesh that owns its data. A parent index naming
   // no earlier mesh able to share fails the assembly (and yields null).
   const TSMeshShare* parentShare() const;
   // Adds this mesh's arrays to what it lends.
   virtual void fillShare(TSMeshShare& share) const;
   // The vertex the bounds and shadow use for vertex index i of the frame's range.
   virtual const TSBlockArray<Point3F>& boundsVerts() const { return verts; }
   bool checkPrimitives(const TSMeshLimits& limits, S32 vertexLimit) const;
   // Points the GL vertex, normal and texture-coordinate arrays (and the detail unit's texture
   // coordinates, when a one-pass detail method uses one) at the arrays given.
   static void pointArrays(const Point3F* vertices, const Point3F* normals, const Point2F* texCoords);
   // Sets the primitive's material when it differs from the current one (turning depth writes
   // back on after the switch when asked), then draws it.
   void drawPrimitive(const TSDrawPrimitive& primitive, TSMaterialList* materials, bool keepDepthWrites = false) const;

private:
   void readPrimitives();
   // Points the GL vertex, normal and texture-coordinate arrays at vertex `first` of the frame
   // and material frame.
   void setArrays(S32 frame, S32 matFrame, S32 first);
   // One glDrawElements per primitive, switching materials where the material word changes.
   void drawPrimitives(TSMaterialList* materials);
   void projectAndRaster(S32 frame, const MatrixF& projection, S32 dim, U32* bits, const TSMaterialList* materials);
};
