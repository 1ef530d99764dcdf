// TSMesh: assembly from the shape file's streams, write-out, polygon count, bounds, merge
// morphing, billboard orientation and the shadow mask.
#include "ts/tsMesh.h"

#include <cmath>
#include <new>
#include <vector>

#include "math/mMathFn.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMeshNormalTable.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"
#include "util/triRaster.h"

namespace
{
// Per mesh index of the shape being assembled, the arrays the mesh lends to later meshes.
std::vector<TSMeshShare>& shares()
{
   // The position in this list is the mesh index of the pass, so each entry of the shape must add
   // exactly one element, in order, or later parent indices would name the wrong mesh.
   static std::vector<TSMeshShare> list;
   return list;
}

// Meshes of the counting pass (and skipped meshes) are read into these and never kept.
template <class Mesh>
Mesh& placeholder()
{
   static Mesh mesh;
   return mesh;
}

// Room is reserved for a mesh that is kept, and the object is then built inside it. A skipped
// mesh, or a null room, falls back to the placeholder, yet assemble still runs so the streams move
// past this mesh's data. The skip state is switched off again afterwards so it cannot reach the
// next mesh.
template <class Mesh>
TSMesh* buildMesh(bool skip)
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   Mesh* room = alloc.reserve<Mesh>(skip ? 0 : 1);
   Mesh* mesh = room && !skip ? new (room) Mesh : &placeholder<Mesh>();
   if (skip)
      alloc.setSkip(true);
   mesh->assemble(skip);
   alloc.setSkip(false);
   return mesh;
}

// The words of a value of T, for arrays of floats and structures copied as words.
template <class T>
constexpr S32 wordsOf()
{
   // A Point3F, for instance, takes 12 bytes and so gives 3 words.
   static_assert(sizeof(T) % 4 == 0, "copied as whole words");
   return S32(sizeof(T) / 4);
}

// count x size without overflow; -1 (which every stream read refuses) when it does not fit.
S32 scaled(S32 count, S32 size)
{
   // The product is formed in 64 bits: 1,000,000,000 elements of 3 words make 3,000,000,000, which
   // is above 0x7FFFFFFF and gives -1 instead of wrapping.
   S64 total = S64(count) * size;
   return count < 0 || total > 0x7FFFFFFF ? -1 : S32(total);
}

// Blends the last m values of the first frame toward their targets. All originals are saved before
// any is changed, because a target may itself lie in that tail: with 10 vertices and 3 merge
// indices the tail starts at 7, and target 8 is read from saved[1], not from a value already
// blended. With t = 0.25, a value of 4 and a target of 8 give 4 x 0.25 + 8 x 0.75 = 7.
template <class T>
void morphTail(T* values, S32 vertsPerFrame, const TSBlockArray<U16>& merge, F32 t, T* saved)
{
   S32 m = merge.size();
   S32 first = vertsPerFrame - m;
   for (S32 i = 0; i < m; i++)
      saved[i] = values[first + i];
   for (S32 i = 0; i < m; i++)
   {
      S32 target = merge[i];
      const T& to = target >= first ? saved[target - first] : values[target];
      values[first + i] = saved[i] * t + to * (1.0f - t);
   }
}

// Needs the same vertsPerFrame and m as the morph it undoes, since both the tail's start and the
// scratch layout follow from them.
template <class T>
void restoreTail(T* values, S32 vertsPerFrame, S32 m, const T* saved)
{
   for (S32 i = 0; i < m; i++)
      values[vertsPerFrame - m + i] = saved[i];
}

void readWords(void* dest, S32 words)
{
   TSShape::smAlloc.get32(static_cast<S32*>(dest), words);
}

void writeWords(const void* source, S32 words)
{
   TSShape::smAlloc.copyToBuffer32(static_cast<const S32*>(source), words);
}
} // namespace

// Decal and null types take the default branch without touching the streams. The caller still has
// to record such an entry, or the indices used for parent lookups would shift.
TSMesh* TSMesh::assembleMesh(U32 type, bool skip)
{
   switch (type)
   {
   case StandardMeshType:
      return buildMesh<TSMesh>(skip);
   case SkinMeshType:
      return buildMesh<TSSkinMesh>(skip);
   case SortedMeshType:
      return buildMesh<TSSortedMesh>(skip);
   default:
      return nullptr;
   }
}

// Entries left from an earlier pass would let a parent index resolve to arrays of that pass.
void TSMesh::resetAssembly() { shares().clear(); }

// The default share has valid false, so it fills the index while parentShare refuses it.
void TSMesh::recordUnsharedEntry() { shares().push_back(TSMeshShare()); }

const TSMeshShare* TSMesh::parentShare() const
{
   if (parentMesh < 0)
      return nullptr;
   // A mesh is recorded only at the end of its own assembly, so this also rejects a mesh that
   // names itself or a later one: while mesh 3 is read the list holds 3 entries, and parent 3 is
   // out of range.
   if (U32(parentMesh) >= shares().size() || !shares()[parentMesh].valid)
   {
      TSShape::smAlloc.fail();
      return nullptr;
   }
   // The pointer goes into the vector and may dangle after the next push_back, so it must be used
   // before this mesh records its own share.
   return &shares()[parentMesh];
}

void TSMesh::fillShare(TSMeshShare& share) const
{
   share.valid = true;
   share.verts = verts;
   share.norms = norms;
   share.tverts = tverts;
}

template <class T>
void TSMesh::readShared(TSBlockArray<T>& array, S32 count, const TSBlockArray<T>* parentArray)
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   if (parentMesh >= 0)
   {
      // A null parentArray with a parent index set means parentShare has already failed. A count
      // that differs from the parent's is refused too, as the file holds no data of the mesh's own
      // to fall back on.
      if (!parentArray || parentArray->size() != count)
      {
         alloc.fail();
         array = TSBlockArray<T>();
         return;
      }
      array = *parentArray;
      return;
   }
   array.set(reinterpret_cast<T*>(alloc.copyToShape32(scaled(count, wordsOf<T>()), true)), count);
}

// The template's body is visible only in this source file, so the element types that other source
// files read through it have to be instantiated here.
template void TSMesh::readShared(TSBlockArray<Point3F>&, S32, const TSBlockArray<Point3F>*);
template void TSMesh::readShared(TSBlockArray<MatrixF>&, S32, const TSBlockArray<MatrixF>*);
template void TSMesh::readShared(TSBlockArray<S32>&, S32, const TSBlockArray<S32>*);
template void TSMesh::readShared(TSBlockArray<F32>&, S32, const TSBlockArray<F32>*);

void TSMesh::readNormals(TSBlockArray<Point3F>& normals, S32 count, const TSBlockArray<Point3F>* parentNormals)
{
   readShared(normals, count, parentNormals);
   // The encoded bytes are not kept, but the 8-bit stream must still move past them or the next
   // reader would start inside them. A mesh with a parent has none to pass.
   if (TSShape::smReadVersion >= 22 && parentMesh < 0)
      TSShape::smAlloc.getPointer8(count);
}

void TSMesh::writeNormals(const TSBlockArray<Point3F>& normals) const
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   if (parentMesh >= 0)
      return;
   writeWords(normals.begin(), normals.size() * 3);
   if (TSShape::smVersion < 22)
      return;
   // assemble leaves encodedNorms empty, so for a mesh read from a file each byte is searched for
   // again. Stored codes are used only as far as they reach.
   for (S32 i = 0; i < normals.size(); i++)
      alloc.set8(S8(i < encodedNorms.size() ? encodedNorms[i] : TSMeshNormalTable::closest(normals[i])));
}

// Reads the fields in exactly the order disassemble writes them, so a change to one needs the same
// change in the other. The guards at both ends check that the streams are still in step.
void TSMesh::assemble(bool)
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   alloc.checkGuard();
   numFrames = alloc.get32();
   numMatFrames = alloc.get32();
   parentMesh = alloc.get32();
   readWords(&mBounds, 6);
   readWords(&mCenter, 3);
   // Unlike the bounds and centre, which are copied as raw float words, the radius is stored as a
   // whole number and converted.
   mRadius = F32(alloc.get32());
   const TSMeshShare* parent = parentShare();

   // This count covers all frames together. The normals have no count of their own and use this
   // one.
   S32 numVerts = alloc.get32();
   readShared(verts, numVerts, parent ? &parent->verts : nullptr);
   S32 numTVerts = alloc.get32();
   readShared(tverts, numTVerts, parent ? &parent->tverts : nullptr);
   readNormals(norms, numVerts, parent ? &parent->norms : nullptr);
   encodedNorms = TSBlockArray<U8>();

   readPrimitives();

   S32 numMerge = alloc.get32();
   mergeIndices.set(reinterpret_cast<U16*>(alloc.copyToShape16(numMerge)), numMerge);
   // An odd number of 16-bit merge indices would leave the position in the middle of a 32-bit
   // word.
   alloc.align32();

   vertsPerFrame = alloc.get32();
   // The type bits stay as the constructor set them and only flags come from the file.
   // UseEncodedNormals is masked out, in keeping with the encodedNorms emptied above.
   meshType = (meshType & TypeMask) | (U32(alloc.get32()) & ~(TypeMask | UseEncodedNormals));
   alloc.checkGuard();
   vertexBufferOffset = -1;
   mergeBufferStart = 0;

   if (alloc.failed())
      return;
   // parentMesh is a signed 32-bit index, so an entry beyond this limit could never be named. The
   // virtual fillShare lets a derived mesh lend further arrays.
   if (U32(shares().size()) < 0x7FFFFFFF)
   {
      TSMeshShare share;
      fillShare(share);
      shares().push_back(share);
   }
}

// Works in two passes over the stream data: the first checks each run and counts what is kept, the
// second fills arrays of exactly that size. The stream positions move past all the source data
// before anything is dropped, so dropping primitives does not disturb later reads.
void TSMesh::readPrimitives()
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   S32 numPrims = alloc.get32();
   const S16* runs = alloc.getPointer16(scaled(numPrims, 2));
   const S32* words = alloc.getPointer32(numPrims);
   S32 numIndices = alloc.get32();
   const S16* indexIn = alloc.getPointer16(numIndices);
   if (!runs || !words || !indexIn)
   {
      primitives = TSBlockArray<TSDrawPrimitive>();
      indices = TSBlockArray<U16>();
      alloc.fail();
      return;
   }

   // Strips and fans too short to hold a triangle are dropped; the rest keep their order and
   // start at their new place in the copied index list.
   S32 keptPrims = 0, keptIndices = 0;
   for (S32 i = 0; i < numPrims; i++)
   {
      S32 start = runs[i * 2], count = runs[i * 2 + 1];
      // Both values are widened from 16 bits, so the sum cannot overflow. Past this check the copy
      // loop can index the source without further tests.
      if (start < 0 || count < 0 || start + count > numIndices)
      {
         alloc.fail();
         return;
      }
      bool isList = (U32(words[i]) & TSDrawPrimitive::TypeMask) == TSDrawPrimitive::Triangles;
      // With MinStripSize at 1, strips and fans of fewer than 3 indices go. Lists are kept
      // whatever their length.
      if (!isList && count < MinStripSize + 2)
         continue;
      keptPrims++;
      keptIndices += count;
   }
   TSDrawPrimitive* primOut = alloc.reserve<TSDrawPrimitive>(keptPrims);
   U16* indexOut = alloc.reserve<U16>(keptIndices);
   alloc.align32();
   primitives.set(primOut, keptPrims);
   indices.set(indexOut, keptIndices);
   // With no room for either array there is nothing to fill, but the reservations above have
   // already been made for the counts.
   if (!primOut && !indexOut)
      return;
   S32 prim = 0, at = 0;
   for (S32 i = 0; i < numPrims; i++)
   {
      S32 start = runs[i * 2], count = runs[i * 2 + 1];
      bool isList = (U32(words[i]) & TSDrawPrimitive::TypeMask) == TSDrawPrimitive::Triangles;
      // Must stay the same test as in the counting loop, or the writes would not match the
      // reserved sizes. For strips of 5 and 2 indices followed by a list of 6, the second strip is
      // dropped and the list starts at 5 in a copied list of 11.
      if (!isList && count < MinStripSize + 2)
         continue;
      if (primOut)
         primOut[prim++] = {S16(at), S16(count), U32(words[i])};
      for (S32 k = 0; k < count && indexOut; k++)
         indexOut[at + k] = U16(indexIn[start + k]);
      at += count;
   }
}

void TSMesh::disassemble() const
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   alloc.setGuard();
   alloc.set32(numFrames);
   alloc.set32(numMatFrames);
   alloc.set32(parentMesh);
   writeWords(&mBounds, 6);
   writeWords(&mCenter, 3);
   alloc.set32(S32(mRadius));
   alloc.set32(verts.size());
   // The count is written even when a parent owns the data, because the reader compares it with
   // the parent's.
   if (parentMesh < 0)
      writeWords(verts.begin(), verts.size() * 3);
   alloc.set32(tverts.size());
   if (parentMesh < 0)
      writeWords(tverts.begin(), tverts.size() * 2);
   writeNormals(norms);
   alloc.set32(primitives.size());
   for (const TSDrawPrimitive& prim : primitives)
   {
      alloc.set16(prim.start);
      alloc.set16(prim.numElements);
      alloc.set32(S32(prim.matIndex));
   }
   alloc.set32(indices.size());
   alloc.copyToBuffer16(reinterpret_cast<const S16*>(indices.begin()), indices.size());
   alloc.set32(mergeIndices.size());
   alloc.copyToBuffer16(reinterpret_cast<const S16*>(mergeIndices.begin()), mergeIndices.size());
   alloc.set32(vertsPerFrame);
   // Only the flags go out here; the mesh type is left out, since the reader needs it before it
   // can choose which class to build.
   alloc.set32(S32(getFlags()));
   alloc.setGuard();
}

// A list of 6 indices counts 2 and a strip of 5 counts 3. The strips kept by readPrimitives have
// at least 3 indices, so none of them counts below 1.
S32 TSMesh::getNumPolys() const
{
   S32 count = 0;
   for (const TSDrawPrimitive& prim : primitives)
   {
      if ((prim.matIndex & TSDrawPrimitive::TypeMask) == TSDrawPrimitive::Triangles)
         count += prim.numElements / 3;
      else
         count += prim.numElements - 2;
   }
   return count;
}

void TSMesh::computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius) const
{
   const TSBlockArray<Point3F>& points = boundsVerts();
   S32 first = 0, count = points.size();
   // A frame that does not fit falls back to all points, as a negative one does. With 10 vertices
   // per frame and 30 points, frame 2 covers points 20 to 29, while frame 3 takes all 30.
   if (frame >= 0 && S64(frame + 1) * vertsPerFrame <= points.size())
   {
      first = frame * vertsPerFrame;
      count = vertsPerFrame;
   }
   box = Box3F(0, 0, 0, 0, 0, 0);
   for (S32 i = 0; i < count; i++)
   {
      Point3F p;
      transform.mulP(points[first + i], p);
      // Seeding with the first point keeps the origin out of the box; with no points the box stays
      // at zero.
      if (i == 0)
         box = Box3F(p, p);
      box.min.set(mMinF(box.min.x, p.x), mMinF(box.min.y, p.y), mMinF(box.min.z, p.z));
      box.max.set(mMaxF(box.max.x, p.x), mMaxF(box.max.y, p.y), mMaxF(box.max.z, p.z));
   }
   Point3F middle = box.getCenter();
   if (center)
      *center = middle;
   if (radius)
   {
      // The radius reaches from the box centre to the farthest transformed point, which can be
      // less than half the box diagonal. Squared lengths are compared so that one square root is
      // enough.
      F32 largest = 0;
      for (S32 i = 0; i < count; i++)
      {
         Point3F p;
         transform.mulP(points[first + i], p);
         largest = mMaxF(largest, (p - middle).lenSquared());
      }
      *radius = std::sqrt(largest);
   }
}

void TSMesh::renderShadow(S32 frame, const MatrixF& projection, S32 dim, U32* bits, const TSMaterialList* materials)
{
   projectAndRaster(frame, projection, dim, bits, materials);
}

void TSMesh::projectAndRaster(S32 frame, const MatrixF& projection, S32 dim, U32* bits,
                              const TSMaterialList* materials)
{
   if (primitives.empty() || vertsPerFrame <= 0 || dim <= 0)
      return;
   // The first primitive stands for the whole mesh, both in the translucency test and in the
   // choice of rasteriser below.
   const TSDrawPrimitive& first = primitives[0];
   U32 material = first.matIndex & TSDrawPrimitive::MaterialMask;
   if (materials && !(first.matIndex & TSDrawPrimitive::NoMaterial) && material < materials->size() &&
       (materials->getFlags(material) & TSMaterialList::Translucent))
      return;
   const TSBlockArray<Point3F>& points = verts;
   S32 base = frame * vertsPerFrame;
   if (frame < 0 || S64(base) + vertsPerFrame > points.size())
      return;

   std::vector<Point2I> projected(static_cast<size_t>(vertsPerFrame));
   const F32* m = projection.m;
   for (S32 i = 0; i < vertsPerFrame; i++)
   {
      const Point3F& v = points[base + i];
      // There is no division by depth, so the matrix must already map to pixel units. The second
      // row is left unused.
      F32 x = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3];
      F32 y = m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11];
      // Clamping comes before the conversion because turning an out-of-range float into an integer
      // is undefined. With dim 64, 70.2 becomes 63 and -5 becomes 0; infinities and NaN become 0.
      S32 px = std::isfinite(x) ? S32(mMaxF(mMinF(x, F32(dim - 1)), 0.0f)) : 0;
      S32 py = std::isfinite(y) ? S32(mMaxF(mMinF(y, F32(dim - 1)), 0.0f)) : 0;
      projected[size_t(i)] = Point2I(px, py);
   }
   TriRasterInput input = {primitives.begin(), primitives.size(), S32(sizeof(TSDrawPrimitive)), indices.begin(),
                           U32(indices.size()), projected.data(), U32(projected.size())};
   if ((first.matIndex & TSDrawPrimitive::TypeMask) == TSDrawPrimitive::Triangles)
      rasterTrianglesToBits(input, dim, bits);
   else
      rasterStripsToBits(input, dim, bits);
}

bool TSMesh::checkPrimitives(const TSMeshLimits& limits, S32 vertexLimit) const
{
   for (const TSDrawPrimitive& prim : primitives)
   {
      if (!(prim.matIndex & TSDrawPrimitive::NoMaterial) &&
          S64(prim.matIndex & TSDrawPrimitive::MaterialMask) >= limits.materialCount)
         return false;
   }
   // Indices count from the start of a frame, so one limit serves all frames.
   for (U16 index : indices)
      if (index >= vertexLimit)
         return false;
   for (U16 index : mergeIndices)
      if (index >= vertexLimit)
         return false;
   // A longer merge list would make the start of the tail negative in morphTail.
   return mergeIndices.size() <= vertsPerFrame;
}

bool TSMesh::checkIndices(const TSMeshLimits& limits) const
{
   if (numFrames < 0 || numMatFrames < 0 || vertsPerFrame < 0)
      return false;
   // Products are taken in 64 bits so that large counts cannot wrap and pass the test.
   if (S64(numFrames) * vertsPerFrame > verts.size() || S64(numMatFrames) * vertsPerFrame > tverts.size())
      return false;
   // Merging moves the first frame's vertices and texture coordinates: both must be there.
   if (!mergeIndices.empty() && (numFrames < 1 || numMatFrames < 1))
      return false;
   return checkPrimitives(limits, vertsPerFrame);
}

// mergeBufferStart gives the mesh its own part of the scratch arrays. Restore before morphing
// again, or the blended values would be saved as the originals.
void TSMesh::morphMergeVerts(F32 t, Point3F* savedVerts, Point2F* savedTVerts)
{
   morphTail(verts.begin(), vertsPerFrame, mergeIndices, t, savedVerts + mergeBufferStart);
   morphTail(tverts.begin(), vertsPerFrame, mergeIndices, t, savedTVerts + mergeBufferStart);
}

void TSMesh::restoreMergeVerts(const Point3F* savedVerts, const Point2F* savedTVerts)
{
   restoreTail(verts.begin(), vertsPerFrame, mergeIndices.size(), savedVerts + mergeBufferStart);
   restoreTail(tverts.begin(), vertsPerFrame, mergeIndices.size(), savedTVerts + mergeBufferStart);
}

void TSMesh::morphMergeNormals(F32 t, Point3F* savedNorms)
{
   morphTail(norms.begin(), vertsPerFrame, mergeIndices, t, savedNorms + mergeBufferStart);
}

void TSMesh::restoreMergeNormals(const Point3F* savedNorms)
{
   restoreTail(norms.begin(), vertsPerFrame, mergeIndices.size(), savedNorms + mergeBufferStart);
}

// The axes are the matrix columns, x being m[0], m[4] and m[8]. The translation in m[3], m[7] and
// m[11] is left alone, so the mesh turns in place.
void TSMesh::forceFaceCamera(MatrixF& modelview, bool zAxisOnly, const Point3F* objectScale)
{
   F32* m = modelview.m;
   if (!zAxisOnly)
   {
      m[0] = 1, m[1] = 0, m[2] = 0;
      m[4] = 0, m[5] = 1, m[6] = 0;
      m[8] = 0, m[9] = 0, m[10] = 1;
   }
   else
   {
      // The z column stays; x and y are rebuilt perpendicular to it, facing the viewer.
      Point3F z(m[2], m[6], m[10]);
      // The y axis serves as reference unless z lies almost along it, where the cross product
      // would shrink toward zero and could not be normalised. For z = (0, 0, 1) the result is x =
      // (1, 0, 0) and y = (0, 1, 0).
      Point3F reference = std::fabs(z.y) < 0.99f ? Point3F(0, 1, 0) : Point3F(0, 0, 1);
      Point3F x, y;
      mCross(reference, z, x);
      x.normalize();
      mCross(z, x, y);
      y.normalize();
      m[0] = x.x, m[4] = x.y, m[8] = x.z;
      m[1] = y.x, m[5] = y.y, m[9] = y.z;
   }
   // Comes last because the columns written above have unit length and would wipe out a scale
   // applied earlier.
   if (objectScale)
      modelview.scale(*objectScale);
}
