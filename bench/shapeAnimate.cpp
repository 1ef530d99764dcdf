// Node animation and skin blending of the shape library, each beside a reference loop in Eigen
// on the same input. Node animation: a 64-node chain whose every node turns and moves over four
// key frames, animated at a new position each time (key-frame blend, local transform, parent
// product); reported per node. Skin blending: 4096 vertices over 8 bones, two weights each
// (bone transforms, weighted positions and normals, renormalised normals); reported per vertex.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "ts/shapeWriter.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsThread.h"

namespace
{
constexpr S32 NodeCount = 64;
// The Eigen loop blends key and key + 1, so it needs at least two keys per node.
constexpr S32 KeyCount = 4;
constexpr S32 VertexCount = 4096;
constexpr S32 BoneCount = 8;

// Row-major order lets the sixteen floats of MatrixF::m be mapped as they lie, with the
// translation in the last column, where the skin loop reads it as topRightCorner.
typedef Eigen::Matrix<float, 4, 4, Eigen::RowMajor> EigenMatrix;

// The angle in radians about the Y axis. Both node benchmarks take their keys from here, so a
// change reaches the two sides together. Node 8 at key 2 gives 0.05 * 1 + 0.3 * 2 = 0.65.
F32 keyAngle(S32 node, S32 key) { return 0.05f * F32(node % 7) + 0.3f * F32(key); }
// Along the chain each node sits one unit up its parent's Y axis, with small X and Z shifts. Node
// 8 at key 2 gives (0.2, 1, 0.03).
Point3F keyOffset(S32 node, S32 key) { return Point3F(0.1f * F32(key), 1.0f, 0.01f * F32(node % 5)); }

// The chain with its "bend" sequence, written and loaded as a ".dts" resource.
struct ChainFixture
{
   std::filesystem::path folder;
   Resource<TSShape> shape;
   TSShapeInstance* instance = nullptr;
   TSThread* thread = nullptr;

   ChainFixture()
   {
      StringTable::create();
      Con::init();
      ResourceManager::create();
      registerShapeResourceTypes();
      ShapeWriter::ShapeModel model;
      // The first node has no parent (-1). Each returned index becomes the next node's parent,
      // which links the nodes into one chain.
      S32 parent = -1;
      for (S32 n = 0; n < NodeCount; n++)
         parent = model.addNode("node" + std::to_string(n), parent);
      TSShape::Sequence bend;
      bend.nameIndex = model.addName("bend");
      bend.numKeyframes = KeyCount;
      bend.duration = 1.0f;
      bend.flags = TSShape::Sequence::Cyclic;
      // The keys are appended node by node, with a node's four keys side by side: key 3 of node 2
      // is entry 2 * 4 + 3 = 11. The Eigen loop lays out its own keys in the same order.
      for (S32 n = 0; n < NodeCount; n++)
      {
         bend.rotationMatters.set(U32(n));
         bend.translationMatters.set(U32(n));
         for (S32 key = 0; key < KeyCount; key++)
         {
            // A unit quaternion holds the sine and cosine of half the turn: an angle of 0.3 gives
            // half = 0.15, so y is about 0.149 and w about 0.989.
            const F32 half = keyAngle(n, key) / 2;
            model.nodeRotations.push_back(ShapeWriter::quat16(0, std::sin(half), 0, std::cos(half)));
            model.nodeTranslations.push_back(keyOffset(n, key));
         }
      }
      model.sequences.push_back(bend);
      model.addDetail("detail1", 0, 0, 1.0f);
      model.addWholeSubShape();

      // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
      char pattern[] = "/tmp/shapeAnimateBench.XXXXXX";
      if (!mkdtemp(pattern))
         std::abort();
      folder = pattern;
      // The temporary stream is destroyed at the end of this statement, which flushes and closes
      // the file before load() reads it.
      std::ofstream(folder / "chain.dts", std::ios::binary) << ShapeWriter::write(model, TSShape::MaxVersion);
      // The resource manager finds files by names relative to the working folder.
      std::filesystem::current_path(folder);
      gResourceManager->addPath(folder.c_str());
      shape = Resource<TSShape>(gResourceManager->load("chain.dts"));
      // A failed load shows up as a null shape. Stopping here keeps the instance below from being
      // built on it.
      if (!static_cast<TSShape*>(shape))
         std::abort();
      instance = new TSShapeInstance(shape, false);
      thread = instance->addThread();
   }
   // The fixture is a static in chain(), so the folder is removed when the program exits normally,
   // not after each benchmark.
   ~ChainFixture() { std::filesystem::remove_all(folder); }
};

ChainFixture& chain()
{
   // Built on the first call, so a run that filters out the engine's node benchmark never writes
   // or loads the shape. Later calls share the instance, and the thread goes on from the position
   // it had reached.
   static ChainFixture fixture;
   return fixture;
}

void NodeAnimation_Engine(benchmark::State& state)
{
   ChainFixture& f = chain();
   for (auto _ : state)
   {
      // The sequence lasts one second, so a step of 0.0137 is also 0.0137 of its length, the step
      // the Eigen loop takes. The sequence is cyclic, so the position can run on without a reset;
      // about 73 steps make one cycle.
      f.instance->advanceTime(0.0137f, f.thread);
      f.instance->animate();
      // The last node's matrix depends on every parent product before it, so it stands for the
      // whole chain's result.
      benchmark::DoNotOptimize(f.instance->getNodeTransforms()[NodeCount - 1].m[3]);
   }
   state.SetItemsProcessed(S64(state.iterations()) * NodeCount);
}

// The anchor: the same keys blended with Eigen's slerp and linear interpolation, each local
// transform multiplied onto its parent's.
void NodeAnimation_Eigen(benchmark::State& state)
{
   std::vector<Eigen::Quaternionf> rotations;
   std::vector<Eigen::Vector3f> translations;
   for (S32 n = 0; n < NodeCount; n++)
      for (S32 key = 0; key < KeyCount; key++)
      {
         rotations.emplace_back(Eigen::AngleAxisf(keyAngle(n, key), Eigen::Vector3f::UnitY()));
         const Point3F offset = keyOffset(n, key);
         translations.emplace_back(offset.x, offset.y, offset.z);
      }
   std::vector<Eigen::Affine3f> world(NodeCount);
   F32 position = 0;
   for (auto _ : state)
   {
      // The wrap keeps the position below 1: 0.995 + 0.0137 becomes about 0.0087.
      position = std::fmod(position + 0.0137f, 1.0f);
      // Four keys span three intervals here. Position 0.5 gives keyPosition 1.5, so key is 1 and t
      // is 0.5, halfway between keys 1 and 2.
      const F32 keyPosition = position * (KeyCount - 1);
      // The clamp keeps key + 1 within the node's own four entries. A key of 3 would pair the
      // node's last key with the next node's first one, or run past the end at the last node.
      const S32 key = std::min(S32(keyPosition), KeyCount - 2);
      const F32 t = keyPosition - F32(key);
      for (S32 n = 0; n < NodeCount; n++)
      {
         const size_t at = size_t(n * KeyCount + key);
         Eigen::Affine3f local = Eigen::Affine3f::Identity();
         local.linear() = rotations[at].slerp(t, rotations[at + 1]).toRotationMatrix();
         local.translation() = translations[at] * (1 - t) + translations[at + 1] * t;
         // Parents come before children in the array, so world[n - 1] already holds this
         // iteration's transform. The parent stands on the left: a point goes through the local
         // transform first.
         world[size_t(n)] = n == 0 ? local : world[size_t(n - 1)] * local;
      }
      benchmark::DoNotOptimize(world[NodeCount - 1].data());
   }
   state.SetItemsProcessed(S64(state.iterations()) * NodeCount);
}

// Vertices, normals, bones and weights shared by both skin loops.
struct SkinInput
{
   std::vector<Point3F> verts, norms;
   std::vector<MatrixF> initialTransforms, nodeTransforms;
   // vertexIndex, boneIndex and weight run in parallel, with one entry per pairing of a vertex and
   // a bone: 4096 * 2 = 8192 entries. nodeIndex has one entry per bone.
   std::vector<S32> vertexIndex, boneIndex, nodeIndex;
   std::vector<F32> weight;

   SkinInput()
   {
      // The fixed seed gives each SkinInput the same contents, so the two skin benchmarks work on
      // equal data although each builds its own.
      std::mt19937 random(77);
      std::uniform_real_distribution<F32> coordinate(-1.0f, 1.0f);
      std::uniform_real_distribution<F32> angle(-3.0f, 3.0f);
      for (S32 v = 0; v < VertexCount; v++)
      {
         verts.emplace_back(coordinate(random), coordinate(random), coordinate(random));
         // A z of 1 before normalising keeps the length at 1 or more, so the division is never by
         // zero.
         Point3F normal(coordinate(random), coordinate(random), 1.0f);
         normal.normalize();
         norms.push_back(normal);
         // Maps a coordinate from -1..1 to a share from 0.25 to 0.75; a coordinate of 0 gives 0.5.
         // The second bone gets 1 - share, so a vertex's weights add up to 1 and neither is
         // negligible.
         const F32 share = 0.25f + 0.5f * (coordinate(random) + 1) / 2;
         for (S32 w = 0; w < 2; w++)
         {
            vertexIndex.push_back(v);
            // The two bones of a vertex are three apart modulo 8 and so always differ: vertex 6
            // uses bones 6 and 1.
            boneIndex.push_back((v + w * 3) % BoneCount);
            weight.push_back(w == 0 ? share : 1 - share);
         }
      }
      for (S32 b = 0; b < BoneCount; b++)
      {
         initialTransforms.emplace_back(Point3F(angle(random), angle(random), angle(random)),
                                        Point3F(coordinate(random), coordinate(random), coordinate(random)));
         nodeTransforms.emplace_back(Point3F(angle(random), angle(random), angle(random)),
                                     Point3F(coordinate(random), coordinate(random), coordinate(random)));
         // Bone b follows node b. The Eigen loop relies on this when it multiplies node[b] by
         // initial[b] without a look-up.
         nodeIndex.push_back(b);
      }
   }
};

void SkinBlend_Engine(benchmark::State& state)
{
   // Declared before the mesh, so the arrays handed to it below outlive it.
   SkinInput input;
   TSSkinMesh mesh;
   mesh.initialVerts.set(input.verts.data(), VertexCount);
   mesh.initialNorms.set(input.norms.data(), VertexCount);
   mesh.initialTransforms.set(input.initialTransforms.data(), BoneCount);
   mesh.nodeIndex.set(input.nodeIndex.data(), BoneCount);
   mesh.vertexIndex.set(input.vertexIndex.data(), S32(input.vertexIndex.size()));
   mesh.boneIndex.set(input.boneIndex.data(), S32(input.boneIndex.size()));
   mesh.weight.set(input.weight.data(), S32(input.weight.size()));
   for (auto _ : state)
   {
      mesh.updateSkin(input.nodeTransforms.data(), BoneCount);
      benchmark::DoNotOptimize(mesh.verts[VertexCount - 1].x);
   }
   state.SetItemsProcessed(S64(state.iterations()) * VertexCount);
}

// The anchor: the same blend with Eigen's matrices and vectors.
void SkinBlend_Eigen(benchmark::State& state)
{
   SkinInput input;
   std::vector<Eigen::Vector3f> verts, norms;
   for (S32 v = 0; v < VertexCount; v++)
   {
      verts.emplace_back(input.verts[size_t(v)].x, input.verts[size_t(v)].y, input.verts[size_t(v)].z);
      norms.emplace_back(input.norms[size_t(v)].x, input.norms[size_t(v)].y, input.norms[size_t(v)].z);
   }
   std::vector<EigenMatrix> initial, node;
   for (S32 b = 0; b < BoneCount; b++)
   {
      initial.push_back(Eigen::Map<const EigenMatrix>(input.initialTransforms[size_t(b)].m));
      node.push_back(Eigen::Map<const EigenMatrix>(input.nodeTransforms[size_t(b)].m));
   }
   std::vector<Eigen::Vector3f> outVerts(VertexCount), outNorms(VertexCount);
   std::vector<EigenMatrix> bones(BoneCount);
   for (auto _ : state)
   {
      // The initial transform stands on the right and is applied first, followed by the node's
      // current transform.
      for (S32 b = 0; b < BoneCount; b++)
         bones[size_t(b)] = node[size_t(b)] * initial[size_t(b)];
      // The weighted loop below adds into both output arrays, so they must start from zero in
      // every iteration.
      for (auto& v : outVerts)
         v.setZero();
      for (auto& n : outNorms)
         n.setZero();
      for (size_t i = 0; i < input.weight.size(); i++)
      {
         const size_t v = size_t(input.vertexIndex[i]);
         const EigenMatrix& bone = bones[size_t(input.boneIndex[i])];
         outVerts[v] += input.weight[i] * (bone.topLeftCorner<3, 3>() * verts[v] + bone.topRightCorner<3, 1>());
         // Normals are directions, so they take the 3 x 3 part without the translation that
         // positions get.
         outNorms[v] += input.weight[i] * (bone.topLeftCorner<3, 3>() * norms[v]);
      }
      for (auto& n : outNorms)
         if (n.squaredNorm() > 0.01f)
            n.normalize();
      benchmark::DoNotOptimize(outVerts[VertexCount - 1].data());
   }
   state.SetItemsProcessed(S64(state.iterations()) * VertexCount);
}
} // namespace

BENCHMARK(NodeAnimation_Engine);
BENCHMARK(NodeAnimation_Eigen);
BENCHMARK(SkinBlend_Engine);
BENCHMARK(SkinBlend_Eigen);

BENCHMARK_MAIN();
