// The small models the shape tests, the fuzz corpus and the benchmark write.
#include "ts/shapeWriter.h"
#include "ts/tsMaterialList.h"

namespace ShapeWriter
{
namespace
{
// The two primitive kinds used by these models. A List reads its indices in threes, while a Strip
// adds a triangle for each index after the second, so four indices make two triangles.
constexpr U32 List = TSDrawPrimitive::Triangles;
constexpr U32 Strip = TSDrawPrimitive::Strip;

// The three low bits of a corner's number choose the signs of x, y and z: corner 5 (binary 101) is
// (size, -size, size). The faces share these eight corners, so the normals meshOf derives point
// along the diagonals, not square to the faces.
MeshModel cubeMesh(F32 size, U32 material)
{
   std::vector<Point3F> corners;
   for (S32 i = 0; i < 8; i++)
      corners.push_back(Point3F(i & 1 ? size : -size, i & 2 ? size : -size, i & 4 ? size : -size));
   // Two triangles per side in the order -z, +z, -y, +y, -x, +x, each counter-clockwise seen from
   // outside. Swapping two indices of a triangle would turn it inwards.
   const std::vector<U16> faces = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
   return meshOf(corners, faces, List, material);
}

MeshModel triangle(F32 size, U32 material)
{
   return meshOf({Point3F(0, 0, 0), Point3F(size, 0, 0), Point3F(0, size, 0)}, {0, 1, 2}, Strip, material);
}

// Must come after the last node, object and decal is added, because the sub-shape takes their
// counts as they stand at this call.
void finish(ShapeModel& model, const std::vector<MaterialModel>& materials)
{
   model.addWholeSubShape();
   model.materials = materials;
}

TSIndexSet members(std::initializer_list<U32> indices)
{
   TSIndexSet set;
   for (U32 index : indices)
      set.set(index);
   return set;
}
} // namespace

ShapeModel cube()
{
   ShapeModel model;
   S32 root = model.addNode("root", -1);
   model.addObject("cube", root, {cubeMesh(1.0f, 0)});
   model.addDetail("detail2", 0, 0, 2.0f);
   model.smallestVisibleSize = 2;
   // The square root of 3, the distance from the centre to a corner of a cube with half-size 1.
   model.radius = 1.7320508f;
   finish(model, {{"stone", TSMaterialList::S_Wrap | TSMaterialList::T_Wrap}});
   return model;
}

ShapeModel detailMappedCube()
{
   ShapeModel model = cube();
   // Replaces the list that cube() set. The mesh still draws material 0, "stone", whose third
   // value, 1, is the index of "grain" in this same list.
   model.materials = {{"stone", TSMaterialList::S_Wrap | TSMaterialList::T_Wrap, 1, 4.0f},
                      {"grain", TSMaterialList::DetailMapOnly}};
   return model;
}

ShapeModel chain()
{
   ShapeModel model;
   S32 root = model.addNode("root", -1);
   S32 mid = model.addNode("mid", root);
   S32 tip = model.addNode("tip", mid);
   model.addObject("base", root, {triangle(1.0f, 0)});
   model.addObject("link", tip, {triangle(0.5f, 0)});
   model.addObject("hook", tip, {triangle(0.25f, 0)});
   model.addDetail("detail1", 0, 0, 1.0f);

   // "wave": four key frames turning and moving the mid and tip nodes, fading the link.
   TSShape::Sequence wave;
   wave.nameIndex = model.addName("wave");
   wave.numKeyframes = 4;
   wave.duration = 1.0f;
   wave.flags = TSShape::Sequence::Cyclic;
   wave.rotationMatters = members({U32(mid), U32(tip)});
   // Both sets must match for the layouts that store one rotation and one translation per node
   // state and write only the rotation set.
   wave.translationMatters = wave.rotationMatters;
   wave.visMatters = members({1});
   // The three objects above have each pushed a default state, so the keys start at 3. Adding
   // another object between here and the loop that pushes the fading keys would put its default
   // state among them.
   wave.baseObjectState = S32(model.objectStates.size());
   wave.firstGroundFrame = 0;
   wave.numGroundFrames = 2;
   wave.firstTrigger = 0;
   wave.numTriggers = 2;
   // Keys are stored one row per member: four for mid, then four for tip. Key 2 of tip is entry 1
   // * 4 + 2 = 6, with translation (1, 2, 0).
   for (S32 member = 0; member < 2; member++)
      for (S32 key = 0; key < 4; key++)
      {
         model.nodeRotations.push_back(quat16(0, 0, 0.1f * key, 1));
         model.nodeTranslations.push_back(Point3F(F32(member), F32(key), 0));
      }
   for (S32 key = 0; key < 4; key++)
      model.objectStates.push_back({1.0f - 0.25f * key, 0, 0});
   model.groundTranslations = {Point3F(0, 1, 0), Point3F(0, 2, 0)};
   model.groundRotations = {quat16(0, 0, 0, 1), quat16(0, 0, 0, 1)};
   model.triggers = {{TSShape::Trigger::StateOn | 1, 0.25f}, {2, 0.75f}};
   model.sequences.push_back(wave);

   // "grow": two key frames of uniform scale on the tip (dropped by versions without scales).
   TSShape::Sequence grow;
   grow.nameIndex = model.addName("grow");
   grow.numKeyframes = 2;
   grow.duration = 0.5f;
   grow.flags = TSShape::Sequence::UniformScale;
   grow.scaleMatters = members({U32(tip)});
   model.uniformScales = {1.0f, 2.0f};
   model.sequences.push_back(grow);

   finish(model, {{"rope", 0}});
   return model;
}

ShapeModel skin()
{
   ShapeModel model;
   S32 hip = model.addNode("hip", -1);
   S32 knee = model.addNode("knee", hip);
   S32 foot = model.addNode("foot", knee);
   // Offsets are from the parent node, so the knee stands at z = -1 and the foot at z = -2 in the
   // model.
   model.defaultTranslations[size_t(knee)] = Point3F(0, 0, -1);
   model.defaultTranslations[size_t(foot)] = Point3F(0, 0, -1);

   MeshModel leg;
   leg.type = TSMesh::SkinMeshType;
   leg.initialVerts = {Point3F(0, 0, 0), Point3F(0, 0, -1), Point3F(0.5f, 0, -1.5f), Point3F(0, 0, -2)};
   leg.initialNorms = {Point3F(1, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(1, 0, 0)};
   leg.tverts = {Point2F(0, 0), Point2F(0, 0.5f), Point2F(0.5f, 0.75f), Point2F(0, 1)};
   for (S32 bone = 0; bone < 3; bone++)
   {
      MatrixF transform;
      // Undoes the bone's default position: bone 2 stands at z = -2, so its transform adds 2 and
      // brings vertex 3 to the foot's origin.
      transform.setPosition(Point3F(0, 0, F32(bone)));
      leg.initialTransforms.push_back(transform);
      leg.nodeIndex.push_back(bone);
   }
   // Vertex 2 hangs from all three bones.
   leg.vertexIndex = {0, 1, 2, 2, 2, 3};
   leg.boneIndex = {0, 1, 0, 1, 2, 2};
   // The three lists run in parallel: entry 3 ties vertex 2 to bone 1 with weight 0.3. The weights
   // of each vertex add up to 1, for vertex 2 as 0.2 + 0.3 + 0.5.
   leg.weight = {1.0f, 1.0f, 0.2f, 0.3f, 0.5f, 1.0f};
   leg.indices = {0, 1, 2, 3};
   leg.primitives = {{0, 4, Strip | TSDrawPrimitive::Indexed | 0}};
   model.addObject("leg", hip, {leg});
   model.addDetail("detail2", 0, 0, 2.0f);
   finish(model, {{"skinTex", 0}});
   return model;
}

ShapeModel sorted()
{
   ShapeModel model;
   S32 root = model.addNode("root", -1);
   model.addObject("frame", root, {cubeMesh(1.0f, 0)});

   MeshModel glass = meshOf({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(1, 1, 0),
                             Point3F(0, 0, 1)},
                            {0, 1, 2, 1, 3, 2, 0, 1, 4}, Strip, 1);
   glass.type = TSMesh::SortedMeshType;
   // Replaces the single nine-index primitive from meshOf with one per triangle, so that each
   // cluster can name its own.
   glass.primitives = {{0, 3, Strip | TSDrawPrimitive::Indexed | 1},
                       {3, 3, Strip | TSDrawPrimitive::Indexed | 1},
                       {6, 3, Strip | TSDrawPrimitive::Indexed | 1}};
   // Cluster 0 splits the viewers by the plane y = 0.5: in front they see cluster 1, behind it
   // cluster 2.
   glass.clusters = {{0, 1, Point3F(0, 1, 0), 0.5f, 1, 2}, {1, 2, Point3F(0, 0, 1), 0, -1, -1},
                     {2, 3, Point3F(0, 0, 1), 0, -1, -1}};
   // The per-frame lists have one entry each: frame 0 starts at cluster 0 and uses all five
   // vertices.
   glass.startCluster = {0};
   glass.firstVerts = {0};
   glass.numVerts = {5};
   glass.firstTVerts = {0};
   glass.alwaysWriteDepth = true;
   model.addObject("glass", root, {glass});
   model.addDetail("detail4", 0, 0, 4.0f);
   finish(model, {{"steel", 0}, {"pane", TSMaterialList::Translucent}});
   return model;
}

ShapeModel detailsWithBillboard()
{
   ShapeModel model;
   S32 root = model.addNode("root", -1);

   // The high detail's last two vertices merge into the first two at the lower detail, which
   // shares the high detail's vertex arrays.
   MeshModel high = meshOf({Point3F(0, 0, 0), Point3F(2, 0, 0), Point3F(0, 2, 0), Point3F(2, 2, 0),
                            Point3F(1, 0, 1), Point3F(1, 2, 1)},
                           {0, 1, 2, 1, 3, 2, 0, 4, 1, 2, 3, 5}, List, 0);
   high.mergeIndices = {0, 1};
   MeshModel low = high;
   // An index into the model's meshes, which is right only while "tower" is the first object added
   // and its high mesh comes first.
   low.parentMesh = 0;
   low.indices = {0, 1, 2, 3};
   low.primitives = {{0, 4, Strip | TSDrawPrimitive::Indexed | 0}};
   low.mergeIndices.clear();
   MeshModel flag = triangle(1.0f, 1);
   flag.mergeIndices = {0};
   model.addObject("tower", root, {high, low});
   model.addObject("flag", root, {flag});

   MeshModel decal;
   decal.type = TSMesh::DecalMeshType;
   decal.indices = {0, 1, 2};
   decal.primitives = {{0, 3, Strip | TSDrawPrimitive::Indexed | 0}};
   decal.startPrimitive = {0};
   decal.texgenS = {Point4F(1, 0, 0, 0)};
   decal.texgenT = {Point4F(0, 1, 0, 0)};
   decal.materialIndex = 0;
   // The mesh index is read before the decal mesh is pushed: two tower meshes and one flag make it
   // 3. The two lines must keep this order.
   model.decals.push_back({model.addName("scorch"), 1, S32(model.meshes.size()), 0, -1});
   model.meshes.push_back(decal);
   model.decalStates.push_back({0});

   model.addDetail("detail32", 0, 0, 32.0f);
   model.addDetail("detail8", 0, 1, 8.0f);
   // Billboard parameters: 4 equator steps, 2 polar steps, detail 1 drawn, 64 pixels.
   S32 billboard = 4 | (2 << 7) | (1 << 19) | (64 << 23);
   model.addDetail("bb4", -1, billboard, 4.0f);
   model.smallestVisibleSize = 4;
   // The index of "bb4", the third detail added; it has to follow any change in the order of the
   // addDetail calls.
   model.smallestVisibleDetail = 2;

   // The 2 is the place of "water.ifl" in the material list passed to finish below.
   model.iflMaterials.push_back({model.addName("water.ifl"), 2, 0, 0, 0});
   finish(model, {{"brick", 0}, {"cloth", 0}, {"water.ifl", TSMaterialList::IflMaterial}});
   return model;
}
} // namespace ShapeWriter
