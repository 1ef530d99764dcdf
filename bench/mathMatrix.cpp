// 4x4 matrix product, affine inverse and quaternion-to-matrix through the engine's math function
// table, filled for the processor as the program's start-up fills it, beside Eigen's row-major
// Matrix4f product, affine Transform inverse and Quaternionf::toRotationMatrix on the same inputs.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <random>
#include <vector>

#include "core/stringTable.h"
#include "math/mMathInit.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "platform/platformCPU.h"
#include "support/pairedRounds.h"

namespace
{
typedef Eigen::Matrix<float, 4, 4, Eigen::RowMajor> EigenMatrix;

// Enough inputs to keep the work honest, few enough to stay in the first-level cache.
constexpr U32 Count = 256;

// Affine transforms (random rotation, scale and translation) and unit quaternions, made once
// and shared by both sides.
struct Inputs
{
   std::vector<MatrixF> matrices;
   std::vector<Quaternion> quats;

   Inputs() : matrices(Count), quats(Count)
   {
      // The processor's routines, as the program's start-up installs them.
      if (!StringTable::isCreated())
         StringTable::create();
      Processor::init();
      Math::init();
      std::mt19937 random(2024);
      std::uniform_real_distribution<F32> angle(-3.14f, 3.14f);
      std::uniform_real_distribution<F32> offset(-100.0f, 100.0f);
      std::uniform_real_distribution<F32> scale(0.5f, 2.0f);
      for (U32 i = 0; i < Count; i++)
      {
         matrices[i].set(Point3F(angle(random), angle(random), angle(random)),
                         Point3F(offset(random), offset(random), offset(random)));
         matrices[i].scale(Point3F(scale(random), scale(random), scale(random)));
         quats[i].setEuler(Point3F(angle(random), angle(random), angle(random)));
      }
   }
};

const Inputs& inputs()
{
   static const Inputs shared;
   return shared;
}

std::vector<EigenMatrix> eigenMatrices()
{
   std::vector<EigenMatrix> out(Count);
   for (U32 i = 0; i < Count; i++)
      out[i] = Eigen::Map<const EigenMatrix>(inputs().matrices[i].m);
   return out;
}

void BM_MatrixMul_Engine(benchmark::State& state)
{
   const std::vector<MatrixF>& in = inputs().matrices;
   std::vector<MatrixF> out(Count);
   for (auto _ : state)
   {
      for (U32 i = 0; i < Count; i++)
         Math::matrixMul(in[i], in[(i + 1) % Count], out[i]);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * Count);
}

void BM_MatrixMul_Eigen(benchmark::State& state)
{
   const std::vector<EigenMatrix> in = eigenMatrices();
   std::vector<EigenMatrix> out(Count);
   for (auto _ : state)
   {
      for (U32 i = 0; i < Count; i++)
         out[i].noalias() = in[i] * in[(i + 1) % Count];
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * Count);
}

void BM_MatrixInverse_Engine(benchmark::State& state)
{
   const std::vector<MatrixF>& in = inputs().matrices;
   std::vector<MatrixF> out(Count);
   for (auto _ : state)
   {
      for (U32 i = 0; i < Count; i++)
      {
         out[i] = in[i];
         out[i].inverse();
      }
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * Count);
}

// The affine inverse: the 3x3 part inverted and the translation moved through it.
void BM_MatrixInverse_Eigen(benchmark::State& state)
{
   typedef Eigen::Transform<float, 3, Eigen::Affine, Eigen::RowMajor> EigenAffine;
   const std::vector<EigenMatrix> matrices = eigenMatrices();
   std::vector<EigenAffine> in(Count);
   for (U32 i = 0; i < Count; i++)
      in[i].matrix() = matrices[i];
   std::vector<EigenAffine> out(Count);
   for (auto _ : state)
   {
      for (U32 i = 0; i < Count; i++)
         out[i] = in[i].inverse(Eigen::Affine);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * Count);
}

void BM_QuatToMatrix_Engine(benchmark::State& state)
{
   const std::vector<Quaternion>& in = inputs().quats;
   std::vector<MatrixF> out(Count);
   for (auto _ : state)
   {
      for (U32 i = 0; i < Count; i++)
         in[i].setMatrix(out[i]);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * Count);
}

// The same 4x4 result: Eigen's rotation in the upper-left block, no translation, bottom row
// 0 0 0 1.
void BM_QuatToMatrix_Eigen(benchmark::State& state)
{
   std::vector<Eigen::Quaternionf> in(Count);
   for (U32 i = 0; i < Count; i++)
   {
      const Quaternion& q = inputs().quats[i];
      in[i] = Eigen::Quaternionf(q.w, q.x, q.y, q.z);
   }
   std::vector<EigenMatrix> out(Count);
   for (auto _ : state)
   {
      for (U32 i = 0; i < Count; i++)
      {
         out[i].setIdentity();
         out[i].topLeftCorner<3, 3>() = in[i].toRotationMatrix();
      }
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * Count);
}
} // namespace

BENCHMARK(BM_MatrixMul_Engine);
BENCHMARK(BM_MatrixMul_Eigen);
BENCHMARK(BM_MatrixInverse_Engine);
BENCHMARK(BM_MatrixInverse_Eigen);
BENCHMARK(BM_QuatToMatrix_Engine);
BENCHMARK(BM_QuatToMatrix_Eigen);

int main(int argc, char** argv)
{
   return BenchPairs::runPairsMain(
      argc, argv,
      {{"4 x 4 multiply", "engine", "BM_MatrixMul_Engine", "Eigen", "BM_MatrixMul_Eigen"},
       {"affine inverse", "engine", "BM_MatrixInverse_Engine", "Eigen", "BM_MatrixInverse_Eigen"},
       {"quaternion to matrix", "engine", "BM_QuatToMatrix_Engine", "Eigen", "BM_QuatToMatrix_Eigen"}});
}
