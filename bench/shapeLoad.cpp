// Loading a shape file (header, three-stream buffer, sequences, material list, the counting and
// copying assembly passes, the index checks and the set-up) beside the anchor of reading the
// same file's bytes into memory. The shape is written by the tests' shape writer: 64 objects of
// a 24 x 24 vertex grid each, about 1.6 MB.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/stringTable.h"
#include "ts/shapeWriter.h"
#include "ts/tsShape.h"

namespace
{
constexpr S32 ObjectCount = 64;
constexpr S32 GridSide = 24;

ShapeWriter::MeshModel grid(F32 offset)
{
   std::vector<Point3F> verts;
   std::vector<U16> indices;
   for (S32 y = 0; y < GridSide; y++)
      for (S32 x = 0; x < GridSide; x++)
         verts.push_back(Point3F(F32(x) + offset, F32(y), F32((x * y) % 5)));
   for (S32 y = 0; y + 1 < GridSide; y++)
      for (S32 x = 0; x + 1 < GridSide; x++)
      {
         U16 corner = U16(y * GridSide + x);
         for (U16 index : {corner, U16(corner + 1), U16(corner + GridSide), U16(corner + 1), U16(corner + GridSide + 1),
                           U16(corner + GridSide)})
            indices.push_back(index);
      }
   return ShapeWriter::meshOf(verts, indices, TSDrawPrimitive::Triangles, 0);
}

struct Fixture
{
   std::string path;
   size_t size = 0;

   Fixture()
   {
      StringTable::create();
      Con::init();
      ShapeWriter::ShapeModel model = ShapeWriter::cube();
      for (S32 i = 0; i < ObjectCount; i++)
         model.addObject("grid" + std::to_string(i), 0, {grid(F32(i))});
      model.addWholeSubShape();
      std::string bytes = ShapeWriter::write(model, TSShape::MaxVersion);
      size = bytes.size();
      char pattern[] = "/tmp/shapeLoadBench.XXXXXX";
      int fd = mkstemp(pattern);
      if (fd < 0)
         std::abort();
      close(fd);
      path = pattern;
      std::ofstream(path, std::ios::binary) << bytes;
   }
   ~Fixture() { std::remove(path.c_str()); }
};

Fixture& fixture()
{
   static Fixture instance;
   return instance;
}

void ShapeFileLoad(benchmark::State& state)
{
   Fixture& f = fixture();
   for (auto _ : state)
   {
      FileStream stream;
      TSShape shape;
      if (!stream.open(f.path.c_str(), FileStream::Read) || !shape.read(stream))
         state.SkipWithError("shape load failed");
      benchmark::DoNotOptimize(shape.meshes.begin());
   }
   state.SetBytesProcessed(S64(state.iterations()) * S64(f.size));
}

// The anchor: the same file read whole into memory.
void FileBytesIntoMemory(benchmark::State& state)
{
   Fixture& f = fixture();
   for (auto _ : state)
   {
      std::vector<char> bytes(f.size);
      FILE* file = std::fopen(f.path.c_str(), "rb");
      if (!file || std::fread(bytes.data(), 1, f.size, file) != f.size)
         state.SkipWithError("read failed");
      if (file)
         std::fclose(file);
      benchmark::DoNotOptimize(bytes.data());
   }
   state.SetBytesProcessed(S64(state.iterations()) * S64(f.size));
}
} // namespace

BENCHMARK(ShapeFileLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FileBytesIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
