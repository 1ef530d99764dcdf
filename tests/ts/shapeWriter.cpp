// The test shape writer: the shape file layout of versions 19 to 24 around the meshes' own
// write-out, and the small models the tests load.
#include "ts/shapeWriter.h"

#include <cmath>
#include <cstring>

#include "support/materialListBytes.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsSkinMesh.h"

namespace ShapeWriter
{
namespace
{
using MaterialListBytes::put;

// Hands the vector's storage and element count to a block array. The const is cast away only to
// fit set, so nothing may write through the result. In writeMesh the model outlives the meshes
// that are given its arrays.
template <class T>
TSBlockArray<T> view(const std::vector<T>& values)
{
   TSBlockArray<T> array;
   array.set(const_cast<T*>(values.data()), S32(values.size()));
   return array;
}

// Writes the elements' memory as 32-bit words: two points of three floats give 2 * 12 / 4 = 6
// words. T must be made of four-byte fields without padding or pointers, and its field order is
// the file's order.
template <class T>
void words(const std::vector<T>& values)
{
   TSShape::smAlloc.copyToBuffer32(reinterpret_cast<const S32*>(values.data()), S32(values.size() * sizeof(T) / 4));
}

// Four 16-bit components per rotation. They go through the 16-bit writer, apart from the 32-bit
// words, so their order matters only among other 16-bit data.
void quats(const std::vector<Quat16>& values)
{
   TSShape::smAlloc.copyToBuffer16(reinterpret_cast<const S16*>(values.data()), S32(values.size() * 4));
}

} // namespace

// Sets the fields that plain, sorted and skin meshes have in common. It has to run before
// disassemble, which writes the mesh from these fields.
void fillMesh(TSMesh& mesh, const MeshModel& model)
{
   mesh.meshType = model.type | model.flags;
   mesh.numFrames = model.numFrames;
   mesh.numMatFrames = model.numMatFrames;
   mesh.parentMesh = model.parentMesh;
   mesh.verts = view(model.verts);
   mesh.norms = view(model.norms);
   mesh.tverts = view(model.tverts);
   mesh.primitives = view(model.primitives);
   mesh.indices = view(model.indices);
   mesh.mergeIndices = view(model.mergeIndices);
   // A skin model keeps its points in initialVerts and may leave verts empty, so the count and the
   // bounds are taken from there.
   const std::vector<Point3F>& points = model.type == TSMesh::SkinMeshType ? model.initialVerts : model.verts;
   S32 count = S32(points.size());
   // A count given in the model wins, zero included. Otherwise the points are shared out over the
   // frames, so 12 points in 3 frames give 4; with no frames the division is by 1.
   mesh.vertsPerFrame = model.vertsPerFrame >= 0 ? model.vertsPerFrame : count / (model.numFrames ? model.numFrames : 1);
   // A second mesh carries the points for the bounds, so a skin's mesh.verts stays as the model
   // has it.
   TSMesh bounds;
   bounds.verts = view(points);
   bounds.computeBounds(MatrixF(), mesh.mBounds, -1, &mesh.mCenter, &mesh.mRadius);
   if (model.radius > 0)
      mesh.mRadius = model.radius;
}

namespace
{
// Builds the mesh class that matches the model's type and lets its disassemble write into the
// shared TSShape::smAlloc. The type word is left out for entries of the old skin list, but a null
// mesh puts out its type word in either case and nothing else.
void writeMesh(const MeshModel& model, bool typeWord)
{
   TSShapeAlloc& alloc = TSShape::smAlloc;
   if (model.null)
   {
      alloc.set32(S32(TSMesh::NullMeshType));
      return;
   }
   if (typeWord)
      alloc.set32(S32(model.type));
   if (model.type == TSMesh::DecalMeshType)
   {
      // A decal has no vertices or bounds of its own here, so fillMesh is passed over and only the
      // primitives, texture generators and material are set.
      TSDecalMesh decal;
      decal.primitives = view(model.primitives);
      decal.indices = view(model.indices);
      decal.startPrimitive = view(model.startPrimitive);
      decal.texgenS = view(model.texgenS);
      decal.texgenT = view(model.texgenT);
      decal.materialIndex = model.materialIndex;
      decal.disassemble();
      return;
   }
   if (model.type == TSMesh::SkinMeshType)
   {
      TSSkinMesh mesh;
      fillMesh(mesh, model);
      mesh.initialVerts = view(model.initialVerts);
      mesh.initialNorms = view(model.initialNorms);
      mesh.initialTransforms = view(model.initialTransforms);
      mesh.vertexIndex = view(model.vertexIndex);
      mesh.boneIndex = view(model.boneIndex);
      mesh.weight = view(model.weight);
      mesh.nodeIndex = view(model.nodeIndex);
      mesh.disassemble();
      return;
   }
   if (model.type == TSMesh::SortedMeshType)
   {
      TSSortedMesh mesh;
      fillMesh(mesh, model);
      mesh.clusters = view(model.clusters);
      mesh.startCluster = view(model.startCluster);
      mesh.firstVerts = view(model.firstVerts);
      mesh.numVerts = view(model.numVerts);
      mesh.firstTVerts = view(model.firstTVerts);
      mesh.alwaysWriteDepth = model.alwaysWriteDepth;
      mesh.disassemble();
      return;
   }
   TSMesh mesh;
   fillMesh(mesh, model);
   mesh.disassemble();
}

// The length is written twice ahead of the words, and the full WordCount goes out even for an
// empty set, so every set takes the same space.
void putIndexSet(std::string& out, const TSIndexSet& set)
{
   put(out, TSIndexSet::WordCount);
   put(out, TSIndexSet::WordCount);
   for (U32 i = 0; i < TSIndexSet::WordCount; i++)
      put(out, set.words()[i]);
}

} // namespace

// Writes one sequence field by field into the byte string, not through smAlloc. The version checks
// decide which fields exist, and the order of the puts is the layout. Bases, flags and sets must
// already suit the version, which layoutFor sees to.
void putSequence(std::string& out, const TSShape::Sequence& s, S32 version, bool withName)
{
   typedef TSShape::Sequence Seq;
   if (withName)
      put(out, s.nameIndex);
   if (version >= TSShape::ScaleVersion)
      put(out, s.flags);
   if (version >= TSShape::KeyframeCountVersion)
      put(out, s.numKeyframes);
   else
   {
      // The older pair is a start and an end one past the last frame: start 4 with 4 frames gives
      // 4 and 8. The start is valid only after toKeyframeLayout has set it.
      put(out, s.startKeyframe);
      put(out, s.startKeyframe + s.numKeyframes);
   }
   put(out, s.duration);
   // Before the flag word, three flags were stored as single bytes in this order; the other flags
   // are not written.
   if (version < TSShape::ScaleVersion)
      for (U32 flag : {U32(Seq::Blend), U32(Seq::Cyclic), U32(Seq::MakePath)})
         out += char(s.testFlags(flag) ? 1 : 0);
   put(out, s.priority);
   put(out, s.firstGroundFrame);
   put(out, s.numGroundFrames);
   // Older files find their keys through the old key-frame list instead of base indices.
   if (version >= TSShape::KeyframeCountVersion)
   {
      put(out, s.baseRotation);
      // Below the scale version one base serves rotation and translation alike, since both lie in
      // the same node state.
      if (version >= TSShape::ScaleVersion)
      {
         put(out, s.baseTranslation);
         put(out, s.baseScale);
      }
      put(out, s.baseObjectState);
      put(out, s.baseDecalState);
   }
   if (version >= TSShape::TriggerVersion)
   {
      put(out, s.firstTrigger);
      put(out, s.numTriggers);
   }
   if (version >= TSShape::ToolBeginVersion)
      put(out, s.toolBegin);
   putIndexSet(out, s.rotationMatters);
   // Without this block translationMatters is dropped, so an old file can hold only sequences
   // whose translation set equals the rotation set.
   if (version >= TSShape::ScaleVersion)
   {
      putIndexSet(out, s.translationMatters);
      putIndexSet(out, s.scaleMatters);
   }
   // Files before version 17 hold two more sets, here one with a member, which the reader drops.
   TSIndexSet unused;
   unused.set(3);
   if (version < TSShape::KeyframeCountVersion)
      putIndexSet(out, unused);
   if (version >= TSShape::DecalSetVersion)
      putIndexSet(out, s.decalMatters);
   if (version >= TSShape::IflSetVersion)
      putIndexSet(out, s.iflMatters);
   for (const TSIndexSet* set : {&s.visMatters, &s.frameMatters, &s.matFrameMatters})
      putIndexSet(out, *set);
   if (version < TSShape::KeyframeCountVersion)
      putIndexSet(out, unused);
}

void putOldKeyframes(std::string& out, const std::vector<TSShape::OldKeyframe>& list)
{
   put(out, U32(list.size()));
   for (const TSShape::OldKeyframe& record : list)
   {
      put(out, record.nodeState);
      put(out, record.objectState);
      put(out, record.decalState);
   }
}

namespace
{
// Rewrites the keys at base from members x frames (one row per member) to frames x members.
template <class T>
void toFrameMajor(std::vector<T>& keys, S64 base, U32 members, S32 frames)
{
   // With no members there is nothing to reorder, and the base need not point into the list at
   // all.
   if (members == 0)
      return;
   // The block is copied first because the loop writes over the places it still has to read from.
   const std::vector<T> rows(keys.begin() + base, keys.begin() + base + S64(members) * frames);
   // With 2 members and 4 frames, frame 2 of member 1 moves from 1 * 4 + 2 = 6 to 2 * 2 + 1 = 5.
   for (U32 member = 0; member < members; member++)
      for (S32 frame = 0; frame < frames; frame++)
         keys[size_t(base + S64(frame) * members + member)] = rows[size_t(S64(member) * frames + frame)];
}
} // namespace

// Reorders the sequence's keys so that all members of a frame lie together, then adds one record
// per frame saying where that frame's states start. Each sequence needs key blocks of its own,
// because a block shared by two would be reordered twice.
void toKeyframeLayout(TSShape::Sequence& s, const OldKeyBlocks& blocks, std::vector<TSShape::OldKeyframe>& list)
{
   // Visibility, frame and material frame are parts of one object state, so an object in any of
   // the three sets has a full row of keys.
   TSIndexSet objectMembers = s.visMatters;
   objectMembers.overlap(s.frameMatters);
   objectMembers.overlap(s.matFrameMatters);
   const U32 nodes = s.rotationMatters.count(), objects = objectMembers.count(), decals = s.decalMatters.count();
   const TSShape::OldKeyframe start = {s.baseRotation, s.baseObjectState, s.baseDecalState};
   // The sequence's base counts as the file does, but the key lists may lack the default states
   // that come first there. With 3 nodes and an offset of -3, state 3 is entry 0 of the lists.
   const S64 nodeKey = S64(s.baseRotation) + blocks.nodeStateOffset;
   toFrameMajor(blocks.rotations, nodeKey, nodes, s.numKeyframes);
   toFrameMajor(blocks.translations, nodeKey, nodes, s.numKeyframes);
   if (blocks.objectStates)
      toFrameMajor(*blocks.objectStates, s.baseObjectState, objects, s.numKeyframes);
   if (blocks.decalStates)
      toFrameMajor(*blocks.decalStates, s.baseDecalState, decals, s.numKeyframes);
   // The sequences share one list, so this one starts where the last ended.
   s.startKeyframe = S32(list.size());
   // With a node base of 3 and two moving nodes, the record of frame 2 has node state 3 + 2 * 2 =
   // 7.
   for (S32 frame = 0; frame < s.numKeyframes; frame++)
      list.push_back({start.nodeState + frame * S32(nodes), start.objectState + frame * S32(objects),
                      start.decalState + frame * S32(decals)});
}

// Writes the list by columns, not material by material: all names, then all flags, and so on. Each
// loop must therefore run over every material, and a list from version 21 on ends with one more
// float for each.
std::string materialList(const std::vector<MaterialModel>& materials, S32 version)
{
   std::vector<std::string> names;
   for (const MaterialModel& m : materials)
      names.push_back(m.name);
   std::string out = MaterialListBytes::binary(names);
   for (const MaterialModel& m : materials)
      put(out, m.flags);
   // Reflectance and bump maps (none), then detail maps.
   for (S32 map = 0; map < 2; map++)
      for (size_t i = 0; i < materials.size(); i++)
         put(out, S32(-1));
   for (const MaterialModel& m : materials)
      put(out, m.detailMap);
   for (const MaterialModel& m : materials)
      put(out, m.detailScale);
   if (version >= 21)
      for (size_t i = 0; i < materials.size(); i++)
         put(out, 1.0f);
   return out;
}

// Works on a copy of the model, so one source can be written in several versions. The order of the
// steps counts: bases are shifted, ground frames join the node states, keys are reordered, and
// only then is the skin object taken out.
Layout layoutFor(const ShapeModel& source, S32 version)
{
   Layout layout{source, {}, {}, {}, {}};
   ShapeModel& m = layout.model;
   S32 numNodes = S32(m.nodes.size());
   for (TSShape::Sequence& s : m.sequences)
   {
      if (version < TSShape::ScaleVersion)
      {
         s.flags &= ~U32(TSShape::Sequence::AnyScale);
         s.scaleMatters.clearAll();
         // Node states in these files begin with one default state per node, so each base moves up
         // by the node count.
         s.baseRotation += numNodes;
         s.baseTranslation = s.baseRotation;
         // Ground frames follow the defaults and all keys: the chain model has 3 nodes and 8 keys,
         // so its first ground frame becomes state 3 + 8 + 0 = 11.
         s.firstGroundFrame += numNodes + S32(source.nodeRotations.size());
      }
      else if (version < TSShape::GroundFrameVersion)
         s.numGroundFrames = s.firstGroundFrame = 0;
   }
   if (version < TSShape::ScaleVersion)
   {
      // Has to happen before the ground lists are cleared below, or the frames would be lost.
      m.nodeRotations.insert(m.nodeRotations.end(), m.groundRotations.begin(), m.groundRotations.end());
      m.nodeTranslations.insert(m.nodeTranslations.end(), m.groundTranslations.begin(), m.groundTranslations.end());
      m.uniformScales.clear();
      m.alignedScales.clear();
      m.arbitraryScaleFactors.clear();
      m.arbitraryScaleRots.clear();
   }
   if (version < TSShape::GroundFrameVersion)
   {
      m.groundRotations.clear();
      m.groundTranslations.clear();
   }
   if (version < TSShape::KeyframeCountVersion)
   {
      const OldKeyBlocks blocks = {m.nodeRotations, m.nodeTranslations, &m.objectStates, &m.decalStates,
                                   -S64(numNodes)};
      for (TSShape::Sequence& s : m.sequences)
         toKeyframeLayout(s, blocks, layout.oldKeyframes);
   }
   if (m.oldSkinList && version < TSShape::SkinAsMeshVersion)
   {
      // The last object's meshes (the last meshes) become the skin list, one skin per detail.
      TSShape::Object object = m.objects.back();
      m.objects.pop_back();
      layout.skins.assign(m.meshes.begin() + object.startMeshIndex, m.meshes.end());
      m.meshes.resize(size_t(object.startMeshIndex));
      for (size_t d = 0; d < m.details.size(); d++)
      {
         // Mesh d of the object serves detail d. With two details and one mesh, detail 0 gets skin
         // 0, and detail 1 gets a count of 0 with a start just past the list.
         bool has = S32(d) < object.numMeshes;
         layout.detailFirstSkin.push_back(has ? S32(d) : S32(layout.skins.size()));
         layout.detailNumSkins.push_back(has ? 1 : 0);
      }
      // The default states stand first, one per object in object order, so after the pop the
      // removed object's state is at the new object count. Later states move down by one, hence
      // the change of the bases below.
      m.objectStates.erase(m.objectStates.begin() + S32(m.objects.size()));
      for (TSShape::Sequence& s : m.sequences)
         s.baseObjectState--;
      // Expects a model with a single sub-shape whose counts are already set, as addWholeSubShape
      // leaves it.
      m.subShapeNumObjects[0]--;
   }
   return layout;
}

// Fits the model to the version, writes the shape's arrays through the shared allocator, then
// appends sequences and materials as plain bytes. The version is held in the static smVersion
// while the meshes write themselves and is put back afterwards.
std::string write(const ShapeModel& source, S32 version, U32 exporterBits)
{
   Layout layout = layoutFor(source, version);
   const ShapeModel& m = layout.model;
   TSShapeAlloc& alloc = TSShape::smAlloc;
   S32 savedVersion = TSShape::smVersion;
   TSShape::smVersion = version;
   // The allocator is shared, so anything left from an earlier write has to go first.
   alloc.clearWrite();

   alloc.set32(S32(m.nodes.size()));
   alloc.set32(S32(m.objects.size()));
   alloc.set32(S32(m.decals.size()));
   alloc.set32(S32(m.subShapeFirstNode.size()));
   alloc.set32(S32(m.iflMaterials.size()));
   // Older layouts have one count for all node states. The chain model gives 3 defaults + 8 keys +
   // 2 ground frames = 13.
   if (version >= TSShape::ScaleVersion)
   {
      alloc.set32(S32(m.nodeRotations.size()));
      alloc.set32(S32(m.nodeTranslations.size()));
      alloc.set32(S32(m.uniformScales.size()));
      alloc.set32(S32(m.alignedScales.size()));
      alloc.set32(S32(m.arbitraryScaleFactors.size()));
   }
   else
      alloc.set32(S32(m.nodes.size() + m.nodeRotations.size()));
   if (version >= TSShape::GroundFrameVersion)
      alloc.set32(S32(m.groundTranslations.size()));
   alloc.set32(S32(m.objectStates.size()));
   alloc.set32(S32(m.decalStates.size()));
   alloc.set32(S32(m.triggers.size()));
   alloc.set32(S32(m.details.size()));
   alloc.set32(S32(m.meshes.size()));
   if (version < TSShape::SkinAsMeshVersion)
      alloc.set32(S32(layout.skins.size()));
   alloc.set32(S32(m.names.size()));
   alloc.set32(m.smallestVisibleSize);
   alloc.set32(m.smallestVisibleDetail);
   // A guard closes each group of data. Guards are part of the layout, so one added or left out
   // here would no longer match what the reader expects.
   alloc.setGuard();

   words(std::vector<F32>{m.radius, m.tubeRadius, m.center.x, m.center.y, m.center.z, m.bounds.min.x,
                          m.bounds.min.y, m.bounds.min.z, m.bounds.max.x, m.bounds.max.y, m.bounds.max.z});
   alloc.setGuard();
   words(m.nodes);
   alloc.setGuard();
   words(m.objects);
   alloc.setGuard();
   words(m.decals);
   alloc.setGuard();
   words(m.iflMaterials);
   alloc.setGuard();
   words(m.subShapeFirstNode);
   words(m.subShapeFirstObject);
   words(m.subShapeFirstDecal);
   alloc.setGuard();
   words(m.subShapeNumNodes);
   words(m.subShapeNumObjects);
   words(m.subShapeNumDecals);
   alloc.setGuard();

   // Rotations and words go to separate buffers, so the default rotations run straight on into the
   // key rotations, and the translations likewise. An old layout reads each pair as a single run
   // of node states, defaults first.
   quats(m.defaultRotations);
   words(m.defaultTranslations);
   words(m.nodeTranslations);
   quats(m.nodeRotations);
   alloc.setGuard();
   if (version >= TSShape::ScaleVersion)
   {
      words(m.uniformScales);
      words(m.alignedScales);
      words(m.arbitraryScaleFactors);
      quats(m.arbitraryScaleRots);
      alloc.setGuard();
   }
   if (version >= TSShape::GroundFrameVersion)
   {
      words(m.groundTranslations);
      quats(m.groundRotations);
      alloc.setGuard();
   }
   words(m.objectStates);
   alloc.setGuard();
   words(m.decalStates);
   alloc.setGuard();
   words(m.triggers);
   alloc.setGuard();
   words(m.details);
   alloc.setGuard();

   for (const MeshModel& mesh : m.meshes)
      writeMesh(mesh, true);
   alloc.setGuard();

   // The ending zero is written too, so "wave" takes five bytes; it is what separates one name
   // from the next.
   for (const std::string& name : m.names)
      alloc.copyToBuffer8(reinterpret_cast<const S8*>(name.c_str()), S32(name.size() + 1));
   alloc.setGuard();

   if (version < TSShape::SkinAsMeshVersion)
   {
      std::vector<S32> firstSkin = layout.detailFirstSkin, numSkins = layout.detailNumSkins;
      // The lists are empty unless layoutFor moved a skin object out, yet the layout has an entry
      // for every detail; the missing ones become 0.
      firstSkin.resize(m.details.size(), 0);
      numSkins.resize(m.details.size(), 0);
      words(firstSkin);
      words(numSkins);
      alloc.setGuard();
      for (const MeshModel& skin : layout.skins)
         writeMesh(skin, false);
      alloc.setGuard();
   }

   U32 start16 = 0, start8 = 0;
   std::vector<S32> buffer = alloc.takeWritten(start16, start8);
   TSShape::smVersion = savedVersion;

   std::string out;
   put(out, U32(version) | exporterBits);
   // The size is in 32-bit words, not bytes, which is why the append multiplies by 4.
   put(out, U32(buffer.size()));
   put(out, start16);
   put(out, start8);
   out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() * 4);
   put(out, U32(m.sequences.size()));
   for (const TSShape::Sequence& s : m.sequences)
      putSequence(out, s, version);
   out += materialList(m.materials, version);
   return out;
}

// Names are not shared: adding one that is already there makes a second entry with its own index.
S32 ShapeModel::addName(const std::string& name)
{
   names.push_back(name);
   return S32(names.size() - 1);
}

// Keeps the default rotations and translations in step with the nodes, one of each per node. The
// parent has to be an index already returned, or -1 for a root; the other three links stay -1.
S32 ShapeModel::addNode(const std::string& name, S32 parent)
{
   nodes.push_back({addName(name), parent, -1, -1, -1});
   defaultRotations.push_back(quat16(0, 0, 0, 1));
   defaultTranslations.push_back(Point3F());
   return S32(nodes.size() - 1);
}

// The start index is read before the meshes are added, so it names the first of them. Each object
// also pushes its default state, so all objects must be added before any object state keys.
S32 ShapeModel::addObject(const std::string& name, S32 node, const std::vector<MeshModel>& objectMeshes)
{
   objects.push_back({addName(name), S32(objectMeshes.size()), S32(meshes.size()), node, -1, -1});
   meshes.insert(meshes.end(), objectMeshes.begin(), objectMeshes.end());
   objectStates.push_back({1.0f, 0, 0});
   return S32(objects.size() - 1);
}

// Assigns the lists anew, so a second call after adding more nodes or objects simply brings the
// counts up to date.
void ShapeModel::addWholeSubShape()
{
   subShapeFirstNode = {0};
   subShapeFirstObject = {0};
   subShapeFirstDecal = {0};
   subShapeNumNodes = {S32(nodes.size())};
   subShapeNumObjects = {S32(objects.size())};
   subShapeNumDecals = {S32(decals.size())};
}

S32 ShapeModel::addDetail(const std::string& name, S32 subShape, S32 objectDetail, F32 size)
{
   details.push_back({addName(name), subShape, objectDetail, size, -1.0f, -1.0f, 0});
   return S32(details.size() - 1);
}

// Components should lie between -1 and 1 to fit 16 bits after scaling. The cast cuts towards zero,
// and the rotation is stored as given, without normalising.
Quat16 quat16(F32 x, F32 y, F32 z, F32 w)
{
   return {S16(x * Quat16::Scale), S16(y * Quat16::Scale), S16(z * Quat16::Scale), S16(w * Quat16::Scale)};
}

// Makes an indexed mesh of one primitive. Normals point away from the origin, which suits shapes
// centred there, and texture coordinates are x and y: vertex (0, 2, 0) gets normal (0, 1, 0) and
// coordinates (0, 2).
MeshModel meshOf(const std::vector<Point3F>& verts, const std::vector<U16>& indices, U32 primitiveType, U32 material)
{
   MeshModel mesh;
   mesh.verts = verts;
   for (const Point3F& v : verts)
   {
      Point3F n = v;
      n.normalize();
      mesh.norms.push_back(n);
      mesh.tverts.push_back(Point2F(v.x, v.y));
   }
   mesh.indices = indices;
   // The count is held in 16 signed bits, so one primitive can take at most 32767 indices.
   mesh.primitives.push_back({0, S16(indices.size()), primitiveType | TSDrawPrimitive::Indexed | material});
   return mesh;
}
} // namespace ShapeWriter
