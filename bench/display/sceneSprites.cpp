// Drawing a frame of sprites through the scene: a scene graph of 2000 textured sprites in one
// layer (sorted by serial key), each queued into a registered quad batch and drawn by the
// batch's indexed draws, beside a plain GL batch of the same quads with the same texture made
// directly into the system's OpenGL library (Mesa, linked into this program): one vertex and
// texture-coordinate array drawn with glDrawArrays, blended with the function the scene's batch
// sets (GL keeps the blend function between frames, so a batch that left it alone would draw
// with whatever ran before it). Each frame ends with glFinish. The closing line gives the
// scene's time per frame over the plain batch's.
#include <vector>

#include "H2D/scene/h2dQuadBatch.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "glBench.h"
#include "sim/simBase.h"
#include "sim/simManager.h"

extern "C" void directEnableClientState(GLenum array) __asm__("glEnableClientState");
extern "C" void directDisableClientState(GLenum array) __asm__("glDisableClientState");
extern "C" void directVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) __asm__(
   "glVertexPointer");
extern "C" void directTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) __asm__(
   "glTexCoordPointer");
extern "C" void directDrawArrays(GLenum mode, GLint first, GLsizei count) __asm__("glDrawArrays");
extern "C" void directBindTexture(GLenum target, GLuint name) __asm__("glBindTexture");
extern "C" void directEnable(GLenum cap) __asm__("glEnable");
extern "C" void directDisable(GLenum cap) __asm__("glDisable");
extern "C" void directBlendFunc(GLenum source, GLenum destination) __asm__("glBlendFunc");
extern "C" void directFinish() __asm__("glFinish");

namespace
{
constexpr U32 SpriteCount = 2000;
constexpr F32 SpriteSize = 2.0f;
GLuint gTexture = 0;
h2dQuadBatch* gBatch = nullptr;

// A sprite that queues its world corners into the shared batch.
class BenchSprite : public h2dSceneObject
{
public:
   void renderObject(const RectF&, const RectF&) override
   {
      gBatch->queueQuad(getWorldCorners(), gTexture, 0.0f, 0.0f, 1.0f, 1.0f);
   }
};

// Sprite i's top-left corner on a 50-wide grid.
h2dVector spriteCorner(U32 i)
{
   return h2dVector(F32(i % 50) * SpriteSize - 50.0f, F32(i / 50) * SpriteSize - 40.0f);
}

void SceneFrame(benchmark::State& state)
{
   h2dSceneGraph* graph = new h2dSceneGraph;
   graph->registerObject();
   for (U32 i = 0; i < SpriteCount; i++)
   {
      BenchSprite* sprite = new BenchSprite;
      sprite->registerObject();
      sprite->getPhysics().setSize(h2dVector(SpriteSize, SpriteSize));
      sprite->getPhysics().setPosition(spriteCorner(i) + h2dVector(SpriteSize * 0.5f, SpriteSize * 0.5f));
      graph->addToScene(sprite, false);
   }
   const RectF view(-50.0f, -40.0f, 100.0f, 80.0f);
   for (auto _ : state)
   {
      graph->renderView(view, ~0u, ~0u, graph->getCurrentStats());
      directFinish();
   }
   state.counters["sprites"] = F64(graph->getCurrentStats().objectsActualRender);
   state.SetItemsProcessed(state.iterations() * SpriteCount);
   graph->deleteObject();
}

void PlainGLBatch(benchmark::State& state)
{
   // The same quads as {x, y, u, v} per corner, drawn as one array of quads.
   std::vector<F32> vertices;
   vertices.reserve(SpriteCount * 16);
   for (U32 i = 0; i < SpriteCount; i++)
   {
      const h2dVector c = spriteCorner(i);
      const F32 quad[16] = {c.x, c.y, 0, 0, c.x + SpriteSize, c.y, 1, 0,
                            c.x + SpriteSize, c.y + SpriteSize, 1, 1, c.x, c.y + SpriteSize, 0, 1};
      vertices.insert(vertices.end(), quad, quad + 16);
   }
   for (auto _ : state)
   {
      directEnable(GL_TEXTURE_2D);
      directEnable(GL_BLEND);
      directBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      directEnableClientState(GL_VERTEX_ARRAY);
      directEnableClientState(GL_TEXTURE_COORD_ARRAY);
      directVertexPointer(2, GL_FLOAT, 16, vertices.data());
      directTexCoordPointer(2, GL_FLOAT, 16, vertices.data() + 2);
      directBindTexture(GL_TEXTURE_2D, gTexture);
      directDrawArrays(GL_QUADS, 0, GLsizei(SpriteCount * 4));
      directDisableClientState(GL_VERTEX_ARRAY);
      directDisableClientState(GL_TEXTURE_COORD_ARRAY);
      directDisable(GL_TEXTURE_2D);
      directDisable(GL_BLEND);
      directFinish();
   }
   state.SetItemsProcessed(state.iterations() * SpriteCount);
}
} // namespace

BENCHMARK(PlainGLBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(SceneFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   GLBench::HiddenWindow window("bench_sceneSprites");
   if (!window.isOpen)
      return 1;
   if (!StringTable::isCreated())
      StringTable::create();
   Con::init();
   Sim::init();

   // One 2 x 2 white texture for both.
   const U8 texels[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
   glGenTextures(1, &gTexture);
   glBindTexture(GL_TEXTURE_2D, gTexture);
   glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrtho(-50.0, 50.0, 40.0, -40.0, 0.0, 32.0);

   h2dQuadBatch batch;
   gBatch = &batch;
   h2dQuadBatch::registerBatch(&batch);

   BenchPairs::RatioReporter reporter(
      {{"2000 sprites per frame", "scene", "SceneFrame", "plain GL batch", "PlainGLBatch"}});
   BenchPairs::runInRounds(reporter);

   h2dQuadBatch::unregisterBatch(&batch);
   glDeleteTextures(1, &gTexture);
   Sim::shutdown();
   Con::shutdown();
   return 0;
}
