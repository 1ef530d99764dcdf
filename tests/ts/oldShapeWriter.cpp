// The test shape writer's older layout (versions 18 and below): the sections one after another,
// counts before their records, meshes with their normals counted and their skin weights in four
// lists, and no checkpoints; the same model loads to the same shape as in the current layout.
// Versions below 17 add a byte per node and the key-frame list with keys stored per key frame,
// below 16 a list of the meshes (the empty ones left out of the mesh section), and below 14 no
// default decal states.
#include <cstring>

#include "support/materialListBytes.h"
#include "ts/shapeWriter.h"

namespace ShapeWriter
{
namespace
{
using MaterialListBytes::put;

template <class T>
void putAll(std::string& out, const T* values, size_t count)
{
   out.append(reinterpret_cast<const char*>(values), count * sizeof(T));
}

template <class T>
void putCounted(std::string& out, const std::vector<T>& values)
{
   put(out, U32(values.size()));
   putAll(out, values.data(), values.size());
}

// A run or index value: 16 bits from version 18, a word before.
void putShort(std::string& out, S16 value, S32 version)
{
   if (version >= 18)
      put(out, value);
   else
      put(out, S32(value));
}

// A mesh entry: its type word (left out in the skin list, which holds only skins), then the mesh.
void putOldMesh(std::string& out, const MeshModel& model, S32 version, bool typeWord)
{
   if (model.null)
   {
      put(out, U32(TSMesh::NullMeshType));
      return;
   }
   if (typeWord)
      put(out, model.type);
   TSMesh mesh;
   fillMesh(mesh, model);
   put(out, mesh.numFrames);
   put(out, mesh.numMatFrames);
   putAll(out, &mesh.mBounds, 1);
   putAll(out, &mesh.mCenter, 1);
   put(out, S32(mesh.mRadius));
   putCounted(out, model.verts);
   putCounted(out, model.tverts);
   putCounted(out, model.norms);
   put(out, U32(model.primitives.size()));
   for (const TSDrawPrimitive& prim : model.primitives)
   {
      putShort(out, prim.start, version);
      putShort(out, prim.numElements, version);
      put(out, prim.matIndex);
   }
   put(out, U32(model.indices.size()));
   for (U16 index : model.indices)
      putShort(out, S16(index), version);
   put(out, mesh.vertsPerFrame);
   put(out, S32(mesh.getFlags()));
   if (model.type == TSMesh::SkinMeshType)
   {
      putCounted(out, model.initialVerts);
      putCounted(out, model.initialNorms);
      putCounted(out, model.initialTransforms);
      putCounted(out, model.vertexIndex);
      putCounted(out, model.boneIndex);
      putCounted(out, model.nodeIndex);
      putCounted(out, model.weight);
   }
   else if (model.type == TSMesh::SortedMeshType)
   {
      putCounted(out, model.clusters);
      putCounted(out, model.startCluster);
      putCounted(out, model.firstVerts);
      putCounted(out, model.numVerts);
      putCounted(out, model.firstTVerts);
      out += char(model.alwaysWriteDepth ? 1 : 0);
   }
   else if (model.type == TSMesh::DecalMeshType)
   {
      putCounted(out, model.startPrimitive);
      put(out, U32(0)); // two lists the current layout has no use for
      put(out, U32(0));
      put(out, model.materialIndex);
   }
}

template <class Record>
void putRecords(std::string& out, const std::vector<Record>& records, size_t storedWords, size_t from = 0,
                size_t extraBytes = 0)
{
   put(out, U32(records.size() - from));
   for (size_t i = from; i < records.size(); i++)
   {
      putAll(out, reinterpret_cast<const S32*>(&records[i]), storedWords);
      out.append(extraBytes, char(0x5A));
   }
}
} // namespace

std::string writeOld(const ShapeModel& source, S32 version)
{
   const Layout layout = layoutFor(source, version);
   const ShapeModel& m = layout.model;
   std::string out;
   put(out, U32(version));
   for (F32 value : {m.radius, m.tubeRadius, m.center.x, m.center.y, m.center.z, m.bounds.min.x, m.bounds.min.y,
                     m.bounds.min.z, m.bounds.max.x, m.bounds.max.y, m.bounds.max.z})
      put(out, value);
   putRecords(out, m.nodes, 2, 0, version < TSShape::KeyframeCountVersion ? 1 : 0);
   putRecords(out, m.objects, 4);
   putRecords(out, m.decals, 4);
   putRecords(out, m.iflMaterials, 2);

   put(out, U32(m.subShapeFirstNode.size()));
   putAll(out, m.subShapeFirstNode.data(), m.subShapeFirstNode.size());
   put(out, S32(0));
   putAll(out, m.subShapeFirstObject.data(), m.subShapeFirstObject.size());
   put(out, S32(0));
   putAll(out, m.subShapeFirstDecal.data(), m.subShapeFirstDecal.size());

   if (version < TSShape::MeshListVersion)
   {
      put(out, U32(m.meshes.size()));
      S32 stored = 0;
      for (const MeshModel& mesh : m.meshes)
         put(out, mesh.null ? S32(-1) : stored++);
   }
   if (version < TSShape::KeyframeCountVersion)
      putOldKeyframes(out, layout.oldKeyframes);

   // Node states: the defaults, then the keys.
   std::vector<Quat16> rotations = m.defaultRotations;
   rotations.insert(rotations.end(), m.nodeRotations.begin(), m.nodeRotations.end());
   std::vector<Point3F> translations = m.defaultTranslations;
   translations.insert(translations.end(), m.nodeTranslations.begin(), m.nodeTranslations.end());
   put(out, U32(rotations.size()));
   for (size_t i = 0; i < rotations.size(); i++)
   {
      put(out, rotations[i]);
      put(out, translations[i]);
   }
   putRecords(out, m.objectStates, 3);
   putRecords(out, m.decalStates, 1, version < TSShape::DefaultDecalStateVersion ? m.decals.size() : 0);
   putRecords(out, m.triggers, 2);
   putRecords(out, m.details, 4);

   put(out, U32(m.sequences.size()));
   for (const TSShape::Sequence& s : m.sequences)
      putSequence(out, s, version);

   std::vector<const MeshModel*> stored;
   for (const MeshModel& mesh : m.meshes)
      if (!mesh.null || version >= TSShape::MeshListVersion)
         stored.push_back(&mesh);
   put(out, U32(stored.size()));
   for (const MeshModel* mesh : stored)
      putOldMesh(out, *mesh, version, true);
   put(out, U32(m.names.size()));
   for (const std::string& name : m.names)
   {
      put(out, U32(name.size()));
      out += name;
   }
   put(out, U32(m.materials.empty() ? 0 : 1));
   if (!m.materials.empty())
      out += materialList(m.materials, version);

   put(out, U32(layout.skins.size()));
   for (const MeshModel& skin : layout.skins)
      putOldMesh(out, skin, version, false);
   if (!layout.skins.empty())
   {
      put(out, U32(m.details.size()));
      for (size_t d = 0; d < m.details.size(); d++)
         put(out, d < layout.detailFirstSkin.size() ? layout.detailFirstSkin[d] : S32(layout.skins.size()));
   }
   return out;
}
} // namespace ShapeWriter
