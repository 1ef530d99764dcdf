// The draw batch: buckets of one state each holding runs of vertices (unclipped, clipped by a
// scissor rectangle, drawn in their clip rectangle's own viewport or in the viewport lines share),
// the pixel boxes the waiting draws cover, and the GL state drawing leaves behind, put back once
// the draws are done.
#include "dgl/coveredBoxes.h"
#include "dgl/dglBatch.h"
#include "dgl/uprightLinePixels.h"
#include "dgl/viewportArithmetic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gl/glEntryPoints.h"
#include "platform/platformWindowState.h"

namespace dglBatch
{
bool DrawState::operator==(const DrawState& other) const
{
   return texture == other.texture && environmentBlend == other.environmentBlend && primitive == other.primitive &&
          opaque == other.opaque && (!environmentBlend || environmentColor == other.environmentColor);
}
} // namespace dglBatch

namespace
{
using dglBatch::DrawState;
using dglBatch::PixelBox;
using dglBatch::Vertex;

// Past this many buckets the batch is drawn and starts again, which bounds the search for a
// bucket a draw may join. Past this many boxes it is drawn and handed to the renderer too: about
// a sixth of a screen of small controls, so that a renderer rasterising on threads of its own
// gets the frame in a few parts while the rest is gathered (and each part stays small enough
// that the renderer need not take fresh memory for it).
constexpr U32 MaxBuckets = 16;
constexpr U32 MaxBoxes = 512;

PixelBox boxOf(const RectI& rect)
{
   return {rect.point.x, rect.point.y, rect.point.x + rect.extent.x, rect.point.y + rect.extent.y};
}

// How a run of vertices is clipped to the clip rectangle it was made in: not at all (it lies
// inside), by the scissor, or by that rectangle's own viewport and projection, as unbatched
// drawing clips. Lines take the last way: where a line starts or ends exactly on a pixel centre,
// whether GL lights that pixel turns on the last bits of its window coordinates, which only the
// same viewport and projection reproduce. So do triangles with a corner off whole pixels (turned
// text, say): their edges can pass as near a pixel centre as those last bits. Where the renderer's
// arithmetic is known, lines whose pixels lie inside their clip rectangle are drawn instead in
// one viewport they all share, at the window coordinates their own viewport would give them:
// the same last bits, so the same pixels.
enum class Clipping : U8
{
   None,
   Scissor,
   OwnViewport,
   SharedViewport,
};

// Elements first to first + count: of the bucket's indices for triangles, of its vertices for
// lines.
struct Run
{
   Clipping clipping;
   RectI clip;
   U32 first;
   U32 count;
};

// Triangles are drawn by index, so that a quad's four corners are transformed once and not as
// the six corners of its two triangles; lines are drawn from the vertices as they are.
struct Bucket
{
   DrawState state;
   std::vector<Vertex> vertices;
   std::vector<U32> indices;
   std::vector<Run> runs;
};

// The GL state the drawing functions leave, as of the last draw handed over.
struct LeftState
{
   bool drew = false;
   bool blending = false;
   bool haveTexture = false;
   U32 texture = 0;
   bool environmentBlend = false;
   bool haveColor = false;
   ColorI color;
};

bool gActive = false;
// The batch's viewport, projection and scissor are set since it began or last let GL go.
bool gBatchStateSet = false;
// Lighting was on when the batch took GL: draws then keep their order (a flat draw moved before
// a textured one, which turns lighting off, would be lit).
bool gKeepOrder = false;
// Lines and triangles light pixels as GL starts out: no lighting, lines one pixel wide, filled
// polygons, nothing smoothed or stippled; and whether culling was on, all as of the check.
bool gPlainRasterState = false;
bool gCullingWasOn = false;
bool gGLStateChecked = false;
RectI gClip;
// The clip rectangle whose viewport and projection GL has, as far as the batch set them.
RectI gAppliedClip;
// The clip rectangle changed while batching; GL gets its viewport once batching stops.
bool gClipSetWhileActive = false;
// The viewport lines share (empty where they cannot), asked of GL once a batch draws lines.
RectI gSharedViewport;
bool gSharedViewportChecked = false;
// Face culling is off since the batch began or last let GL go: nothing drawing into the batch
// turns it back on, so GL need not hear it again.
bool gCullingOff = false;
std::vector<Bucket> gBuckets(MaxBuckets);
U32 gBucketCount = 0;
dglBatch::CoveredBoxes gBoxes;
// Reserved vertices: grown as needed and never cleared, so reserving costs no writes.
std::unique_ptr<Vertex[]> gReserved;
U32 gReservedCapacity = 0;
DrawState gReservedState;
LeftState gLeft;

void windowSize(S32& width, S32& height)
{
   width = height = 0;
   Platform::getWindowSize(width, height);
}

// The viewport and projection mapping window pixels (y down) inside the rectangle to GL.
void applyClipRect(const RectI& rect)
{
   S32 width, height;
   windowSize(width, height);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrtho(rect.point.x, rect.point.x + rect.extent.x, rect.extent.y, 0, 0, 1);
   glTranslatef(0, F32(-rect.point.y), 0);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glViewport(rect.point.x, height - rect.point.y - rect.extent.y, rect.extent.x, rect.extent.y);
   gAppliedClip = rect;
}

RectI windowRect()
{
   S32 width, height;
   windowSize(width, height);
   return RectI(0, 0, width, height);
}

// Sets the viewport, projection and scissor the run is drawn with: its own clip rectangle's, or
// the whole window's with the clip rectangle as scissor where the run needs one.
void setClipping(const Run& run)
{
   gBatchStateSet = true;
   const RectI& transform = run.clipping == Clipping::OwnViewport      ? run.clip
                            : run.clipping == Clipping::SharedViewport ? gSharedViewport
                                                                       : windowRect();
   if (transform != gAppliedClip)
      applyClipRect(transform);
   if (run.clipping != Clipping::Scissor)
   {
      glDisable(GL_SCISSOR_TEST);
      return;
   }
   glEnable(GL_SCISSOR_TEST);
   glScissor(run.clip.point.x, windowRect().extent.y - run.clip.point.y - run.clip.extent.y, run.clip.extent.x,
             run.clip.extent.y);
}

void applyDrawState(const DrawState& state)
{
   if (state.opaque)
      glDisable(GL_BLEND);
   else
      glEnable(GL_BLEND);
   if (state.texture == 0)
   {
      glDisable(GL_TEXTURE_2D);
      return;
   }
   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, state.texture);
   if (state.environmentBlend)
   {
      const ColorF color = state.environmentColor.toColorF();
      const GLfloat environmentColor[4] = {color.red, color.green, color.blue, color.alpha};
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, environmentColor);
   }
   else
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void beginArrays()
{
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The runs' elements: indices into the vertices when there are indices, else the vertices.
void drawRuns(const DrawState& state, GLenum primitive, const Vertex* vertices, const U32* indices, const Run* runs,
              U32 runCount)
{
   glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices->x);
   glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices->color);
   glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices->u);
   applyDrawState(state);
   for (U32 i = 0; i < runCount; i++)
   {
      if (gActive)
         setClipping(runs[i]);
      if (indices)
         glDrawElements(primitive, GLsizei(runs[i].count), GL_UNSIGNED_INT, indices + runs[i].first);
      else
         glDrawArrays(primitive, GLint(runs[i].first), GLsizei(runs[i].count));
   }
   if (state.environmentBlend)
   {
      const GLfloat clear[4] = {0, 0, 0, 0};
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, clear);
   }
}

void clearBoxes()
{
   S32 width, height;
   windowSize(width, height);
   gBoxes.clear(width, height);
}

void drawBuckets()
{
   if (gBucketCount == 0)
      return;
   // GL's viewport may have been set without this knowing since the last flush.
   gAppliedClip = RectI(0, 0, -1, -1);
   beginArrays();
   for (U32 i = 0; i < gBucketCount; i++)
   {
      const Bucket& bucket = gBuckets[i];
      const U32* indices = bucket.state.primitive == GL_TRIANGLES ? bucket.indices.data() : nullptr;
      drawRuns(bucket.state, bucket.state.primitive, bucket.vertices.data(), indices, bucket.runs.data(),
               U32(bucket.runs.size()));
      gBuckets[i].vertices.clear();
      gBuckets[i].indices.clear();
      gBuckets[i].runs.clear();
   }
   gBucketCount = 0;
   clearBoxes();
}

// Puts GL back as the drawing functions leave it unbatched: the state of the last draw, the
// clip rectangle's viewport and no client arrays.
void restoreLeftState()
{
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   if (gLeft.blending)
      glEnable(GL_BLEND);
   else
      glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   if (gLeft.haveTexture)
   {
      glDisable(GL_LIGHTING);
      glBindTexture(GL_TEXTURE_2D, gLeft.texture);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, gLeft.environmentBlend ? GL_BLEND : GL_MODULATE);
   }
   if (gLeft.haveColor)
      glColor4ub(gLeft.color.red, gLeft.color.green, gLeft.color.blue, gLeft.color.alpha);
   gLeft = LeftState();
}

void letGLGo()
{
   drawBuckets();
   if (gBatchStateSet)
      glDisable(GL_SCISSOR_TEST);
   if (gBatchStateSet || gClipSetWhileActive)
      applyClipRect(gClip);
   gBatchStateSet = false;
   gClipSetWhileActive = false;
   gCullingOff = false;
   if (gLeft.drew)
      restoreLeftState();
   gGLStateChecked = false;
}

// Draws a full batch and hands it to the renderer at once: a renderer that rasterises on
// threads of its own starts on it while the rest of the frame is gathered, instead of taking the
// whole frame when it ends.
void drawFullBatch()
{
   drawBuckets();
   glFlush();
}

Bucket& openBucket(const DrawState& state)
{
   if (gBucketCount == MaxBuckets)
      drawFullBatch();
   Bucket& bucket = gBuckets[gBucketCount++];
   bucket.state = state;
   return bucket;
}

// The newest bucket of the state that the draw may join, or a new one.
U32 bucketFor(const DrawState& state, const PixelBox& covered)
{
   if (gBucketCount > 0 && gBuckets[gBucketCount - 1].state == state)
      return gBucketCount - 1;
   if (!gKeepOrder)
   {
      for (U32 i = gBucketCount; i-- > 0;)
      {
         if (!(gBuckets[i].state == state))
            continue;
         // Joining bucket i draws this before every later bucket's draws: none may share a pixel.
         if (!gBoxes.laterBucketOverlaps(i, covered))
            return i;
         break;
      }
   }
   openBucket(state);
   return gBucketCount - 1;
}

void addRun(Bucket& bucket, Clipping clipping, U32 first, U32 count)
{
   if (!bucket.runs.empty())
   {
      Run& last = bucket.runs.back();
      const bool clipMatters = clipping == Clipping::Scissor || clipping == Clipping::OwnViewport;
      if (last.clipping == clipping && (!clipMatters || last.clip == gClip) &&
          last.first + last.count == first)
      {
         last.count += count;
         return;
      }
   }
   bucket.runs.push_back({clipping, gClip, first, count});
}

void noteLeftState(const DrawState& state)
{
   gLeft.drew = true;
   gLeft.blending = state.texture == 0;
   if (state.texture != 0)
   {
      gLeft.haveTexture = true;
      gLeft.texture = state.texture;
      gLeft.environmentBlend = state.environmentBlend;
   }
}

void checkGLState()
{
   if (gGLStateChecked)
      return;
   gKeepOrder = glIsEnabled(GL_LIGHTING) != 0;
   gCullingWasOn = glIsEnabled(GL_CULL_FACE) != 0;
   GLfloat lineWidth = 0;
   glGetFloatv(GL_LINE_WIDTH, &lineWidth);
   GLint polygonModes[2] = {0, 0};
   glGetIntegerv(GL_POLYGON_MODE, polygonModes);
   gPlainRasterState = !gKeepOrder && lineWidth == 1.0f && polygonModes[0] == GL_FILL && polygonModes[1] == GL_FILL &&
                       !glIsEnabled(GL_LINE_SMOOTH) && !glIsEnabled(GL_LINE_STIPPLE) &&
                       !glIsEnabled(GL_POLYGON_SMOOTH) && !glIsEnabled(GL_POLYGON_STIPPLE);
   gGLStateChecked = true;
}

// Draws the vertices at once in the caller's transform.
void drawNow(GLenum primitive, const Vertex* vertices, U32 count)
{
   const Run run = {Clipping::None, gClip, 0, count};
   beginArrays();
   drawRuns(gReservedState, primitive, vertices, nullptr, &run, 1);
   restoreLeftState();
}

struct VertexBounds
{
   F32 minX, minY, maxX, maxY;

   bool inside(const PixelBox& box, F32 margin = 0.0f) const
   {
      return minX - margin >= F32(box.left) && maxX + margin <= F32(box.right) && minY - margin >= F32(box.top) &&
             maxY + margin <= F32(box.bottom);
   }
   // The pixels the vertices can light, with a pixel of margin (lines light pixels their end
   // points only come near).
   PixelBox covered() const
   {
      return {S32(std::floor(minX)) - 1, S32(std::floor(minY)) - 1, S32(std::ceil(maxX)) + 1, S32(std::ceil(maxY)) + 1};
   }
};

VertexBounds boundsOf(const Vertex* vertices, U32 count)
{
   VertexBounds bounds = {vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
   for (U32 i = 1; i < count; i++)
   {
      bounds.minX = std::min(bounds.minX, vertices[i].x);
      bounds.maxX = std::max(bounds.maxX, vertices[i].x);
      bounds.minY = std::min(bounds.minY, vertices[i].y);
      bounds.maxY = std::max(bounds.maxY, vertices[i].y);
   }
   return bounds;
}

// Vertices and, for triangles, the indices of their corners into them.
struct Part
{
   std::vector<Vertex> vertices;
   std::vector<U32> indices;

   bool empty() const { return vertices.empty(); }
   void clear()
   {
      vertices.clear();
      indices.clear();
   }
   // Appends the vertices as they are, triangles taking them three by three.
   void addInOrder(const Vertex* from, U32 count, bool triangles)
   {
      const U32 base = U32(vertices.size());
      vertices.insert(vertices.end(), from, from + count);
      if (triangles)
         for (U32 i = 0; i < count; i++)
            indices.push_back(base + i);
   }
};

// A draw: the part inside the clip rectangle (or cut to it), the part the scissor clips, the
// part drawn in the clip rectangle's own viewport and the part drawn in the shared one, with the
// pixels they may cover.
struct Piece
{
   Part inside;
   Part cut;
   Part ownViewport;
   Part sharedViewport;
   PixelBox covered;

   void clear()
   {
      inside.clear();
      cut.clear();
      ownViewport.clear();
      sharedViewport.clear();
   }
   bool empty() const { return inside.empty() && cut.empty() && ownViewport.empty() && sharedViewport.empty(); }
};
Piece gPiece;

void place(Piece& piece)
{
   const PixelBox clip = boxOf(gClip);
   PixelBox& covered = piece.covered;
   covered = {std::max(covered.left, clip.left), std::max(covered.top, clip.top), std::min(covered.right, clip.right),
              std::min(covered.bottom, clip.bottom)};
   if (covered.left >= covered.right || covered.top >= covered.bottom || piece.empty())
      return;
   const U32 index = bucketFor(gReservedState, covered);
   Bucket& bucket = gBuckets[index];
   const bool lines = gReservedState.primitive != GL_TRIANGLES;
   const std::pair<const Part*, Clipping> parts[] = {{&piece.inside, Clipping::None},
                                                     {&piece.cut, Clipping::Scissor},
                                                     {&piece.ownViewport, Clipping::OwnViewport},
                                                     {&piece.sharedViewport, Clipping::SharedViewport}};
   for (const auto& [part, clipping] : parts)
   {
      if (part->empty())
         continue;
      const U32 base = U32(bucket.vertices.size());
      bucket.vertices.insert(bucket.vertices.end(), part->vertices.begin(), part->vertices.end());
      if (lines)
      {
         addRun(bucket, clipping, base, U32(part->vertices.size()));
         continue;
      }
      const U32 first = U32(bucket.indices.size());
      for (U32 index : part->indices)
         bucket.indices.push_back(base + index);
      addRun(bucket, clipping, first, U32(part->indices.size()));
   }
   gBoxes.cover(index, covered);
   if (gBoxes.size() >= MaxBoxes)
      drawFullBatch();
}

// The corners bottom-left, bottom-right, top-right, top-left, and their indices as GL's
// triangles.
void splitQuad(const Vertex* c, dglBatch::QuadSplit split, Part& out)
{
   const U32 base = U32(out.vertices.size());
   out.vertices.insert(out.vertices.end(), c, c + 4);
   static const U32 quadCorners[6] = {0, 1, 3, 1, 2, 3};
   static const U32 fanCorners[6] = {0, 1, 2, 0, 2, 3};
   const U32* corners = split == dglBatch::QuadSplit::Quad ? quadCorners : fanCorners;
   for (U32 i = 0; i < 6; i++)
      out.indices.push_back(base + corners[i]);
}

const RectI& sharedViewport()
{
   if (!gSharedViewportChecked)
   {
      gSharedViewport = dglViewportArithmetic::sharedViewport();
      gSharedViewportChecked = true;
   }
   return gSharedViewport;
}

// Lines lighting only pixels inside the clip rectangle (their ends at least half a pixel inside
// it), moved to the shared viewport at the window coordinates the clip rectangle's own viewport
// gives them, when the shared viewport gives those coordinates back exactly; false, adding
// nothing, otherwise.
bool addInSharedViewport(const Vertex* vertices, U32 count, const VertexBounds& bounds, Part& out)
{
   const RectI& shared = sharedViewport();
   if (shared.extent.x == 0 || !bounds.inside(boxOf(gClip), 0.5f))
      return false;
   const U32 base = U32(out.vertices.size());
   for (U32 i = 0; i < count; i++)
   {
      const Point2F position = dglViewportArithmetic::windowPosition(gClip, vertices[i].x, vertices[i].y);
      const Point2F there = dglViewportArithmetic::windowPosition(shared, position.x, position.y);
      if (there.x != position.x || there.y != position.y)
      {
         out.vertices.resize(base);
         return false;
      }
      Vertex moved = vertices[i];
      moved.x = position.x;
      moved.y = position.y;
      out.vertices.push_back(moved);
   }
   return true;
}

// Whether the boxes of the lines along the top, right, bottom and left side of the ring of
// pixels just inside the box light each of its pixels: its four corners, and along each side
// the pixels between them, which only that side's own line can light.
bool lightsWholeRing(const PixelBox& box, const PixelBox (&sides)[4])
{
   const S32 left = box.left, top = box.top, right = box.right - 1, bottom = box.bottom - 1;
   const auto lit = [&sides](S32 x, S32 y) {
      return std::any_of(sides, sides + 4, [&](const PixelBox& side) { return side.overlaps({x, y, x + 1, y + 1}); });
   };
   if (!lit(left, top) || !lit(right, top) || !lit(right, bottom) || !lit(left, bottom))
      return false;
   const auto spansRow = [&](const PixelBox& side, S32 y) {
      return side.top == y && side.left <= left + 1 && side.right >= right;
   };
   const auto spansColumn = [&](const PixelBox& side, S32 x) {
      return side.left == x && side.top <= top + 1 && side.bottom >= bottom;
   };
   return (right - left < 2 || (spansRow(sides[0], top) && spansRow(sides[2], bottom))) &&
          (bottom - top < 2 || (spansColumn(sides[1], right) && spansColumn(sides[3], left)));
}

// Every vertex on whole window pixels.
bool onWholePixels(const Vertex* vertices, U32 count)
{
   for (U32 i = 0; i < count; i++)
      if (vertices[i].x != std::floor(vertices[i].x) || vertices[i].y != std::floor(vertices[i].y))
         return false;
   return true;
}

// Corners on a rectangle with the texture coordinates following its sides: u along x, v
// along y, one colour.
bool isUpright(const Vertex* c)
{
   return c[0].x == c[3].x && c[1].x == c[2].x && c[0].y == c[1].y && c[2].y == c[3].y && c[0].u == c[3].u &&
          c[1].u == c[2].u && c[0].v == c[1].v && c[2].v == c[3].v &&
          std::equal(c[0].color, c[0].color + 4, c[1].color) && std::equal(c[0].color, c[0].color + 4, c[2].color) &&
          std::equal(c[0].color, c[0].color + 4, c[3].color);
}

// The coordinate at a on the side from (at0, value0) to (at1, value1).
F32 along(F32 at, F32 at0, F32 at1, F32 value0, F32 value1)
{
   if (at == at0)
      return value0;
   if (at == at1)
      return value1;
   return value0 + (value1 - value0) * ((at - at0) / (at1 - at0));
}

// The upright quad cut to the box; false when nothing is left.
bool cutUpright(const Vertex* c, const PixelBox& box, Vertex* out)
{
   const F32 x0 = c[0].x, x1 = c[1].x, y0 = c[0].y, y1 = c[3].y;
   const F32 left = std::max(std::min(x0, x1), F32(box.left)), right = std::min(std::max(x0, x1), F32(box.right));
   const F32 top = std::max(std::min(y0, y1), F32(box.top)), bottom = std::min(std::max(y0, y1), F32(box.bottom));
   if (left >= right || top >= bottom)
      return false;
   // Each corner keeps the side it was on.
   const F32 newX0 = x0 <= x1 ? left : right, newX1 = x0 <= x1 ? right : left;
   const F32 newY0 = y0 <= y1 ? top : bottom, newY1 = y0 <= y1 ? bottom : top;
   const F32 u0 = along(newX0, x0, x1, c[0].u, c[1].u), u1 = along(newX1, x0, x1, c[0].u, c[1].u);
   const F32 v0 = along(newY0, y0, y1, c[0].v, c[3].v), v1 = along(newY1, y0, y1, c[0].v, c[3].v);
   for (U32 i = 0; i < 4; i++)
      out[i] = c[i];
   out[0].x = out[3].x = newX0;
   out[1].x = out[2].x = newX1;
   out[0].y = out[1].y = newY0;
   out[2].y = out[3].y = newY1;
   out[0].u = out[3].u = u0;
   out[1].u = out[2].u = u1;
   out[0].v = out[1].v = v0;
   out[2].v = out[3].v = v1;
   return true;
}
} // namespace

namespace dglBatch
{
Vertex* reserve(const DrawState& state, U32 count)
{
   if (count > gReservedCapacity)
   {
      gReservedCapacity = std::max(count, gReservedCapacity * 2);
      gReserved.reset(new Vertex[gReservedCapacity]);
   }
   gReservedState = state;
   return gReserved.get();
}

void commit(U32 count)
{
   if (count == 0)
      return;
   noteLeftState(gReservedState);
   const Vertex* vertices = gReserved.get();
   if (!gActive)
   {
      drawNow(gReservedState.primitive, vertices, count);
      return;
   }
   checkGLState();
   const VertexBounds bounds = boundsOf(vertices, count);
   Piece& piece = gPiece;
   piece.clear();
   piece.covered = bounds.covered();
   const bool triangles = gReservedState.primitive == GL_TRIANGLES;
   if (!triangles)
   {
      if (!addInSharedViewport(vertices, count, bounds, piece.sharedViewport))
         piece.ownViewport.addInOrder(vertices, count, false);
      place(piece);
      return;
   }
   Part& part = !onWholePixels(vertices, count) ? piece.ownViewport
                : bounds.inside(boxOf(gClip))   ? piece.inside
                                                : piece.cut;
   part.addInOrder(vertices, count, true);
   place(piece);
}

Vertex* reserveQuads(const DrawState& state, U32 quadCount)
{
   return reserve(state, quadCount * 4);
}

void commitQuads(U32 quadCount, QuadSplit split)
{
   if (quadCount == 0)
      return;
   noteLeftState(gReservedState);
   const Vertex* corners = gReserved.get();
   if (!gActive)
   {
      if (split == QuadSplit::Quad)
         drawNow(GL_QUADS, corners, quadCount * 4);
      else
         for (U32 i = 0; i < quadCount; i++)
            drawNow(GL_TRIANGLE_FAN, corners + i * 4, 4);
      return;
   }
   Piece& piece = gPiece;
   piece.clear();
   checkGLState();
   const PixelBox clip = boxOf(gClip);
   piece.covered = {S32_MAX, S32_MAX, S32_MIN, S32_MIN};
   for (U32 i = 0; i < quadCount; i++)
   {
      const Vertex* quad = corners + i * 4;
      const VertexBounds bounds = boundsOf(quad, 4);
      if (!onWholePixels(quad, 4))
         splitQuad(quad, split, piece.ownViewport);
      else if (bounds.inside(clip))
         splitQuad(quad, split, piece.inside);
      else if (isUpright(quad))
      {
         // Cut to the clip rectangle: the texture coordinates at every pixel stay as they were.
         Vertex cutQuad[4];
         if (!cutUpright(quad, clip, cutQuad))
            continue;
         splitQuad(cutQuad, split, piece.inside);
      }
      else
         splitQuad(quad, split, piece.cut);
      piece.covered.unite(bounds.covered());
   }
   place(piece);
}

bool ringLightsWhole(const RectI& rect)
{
   if (!gActive || rect.extent.x < 2 || rect.extent.y < 2)
      return false;
   checkGLState();
   if (!gPlainRasterState || (gCullingWasOn && !gCullingOff) || sharedViewport().extent.x == 0)
      return false;
   // drawRect's corners at pixel centres, its sides in its order.
   const F32 left = F32(rect.point.x) + 0.5f, top = F32(rect.point.y) + 0.5f;
   const F32 right = left + F32(rect.extent.x - 1), bottom = top + F32(rect.extent.y - 1);
   const VertexBounds bounds = {left, top, right, bottom};
   if (!bounds.inside(boxOf(gClip), 0.5f))
      return false;
   const Point2F corners[4] = {dglViewportArithmetic::windowPosition(gClip, left, top),
                               dglViewportArithmetic::windowPosition(gClip, right, top),
                               dglViewportArithmetic::windowPosition(gClip, right, bottom),
                               dglViewportArithmetic::windowPosition(gClip, left, bottom)};
   PixelBox sides[4];
   for (U32 i = 0; i < 4; i++)
   {
      const Point2F& from = corners[i];
      const Point2F& to = corners[(i + 1) % 4];
      if (!uprightLinePixels(from.x, from.y, to.x, to.y, sides[i]))
         return false;
   }
   return lightsWholeRing(boxOf(rect), sides);
}

void setCurrentColor(const ColorI& color)
{
   gLeft.haveColor = true;
   gLeft.color = color;
}

void setClipRect(const RectI& rect)
{
   gClip = rect;
   if (gActive)
      gClipSetWhileActive = true;
   else
      applyClipRect(rect);
}

const RectI& getClipRect()
{
   return gClip;
}

void begin()
{
   // Nothing waits while the batch is off; the boxes' grid takes the window's size.
   if (!gActive)
      clearBoxes();
   gActive = true;
   gClipSetWhileActive = false;
   gCullingOff = false;
   gGLStateChecked = false;
   gSharedViewportChecked = false;
}

void end()
{
   if (!gActive)
      return;
   letGLGo();
   gActive = false;
}

bool isActive()
{
   return gActive;
}

void disableCulling()
{
   if (gActive && gCullingOff)
      return;
   glDisable(GL_CULL_FACE);
   gCullingOff = gActive;
}

void flushForDirectGL()
{
   if (gActive)
      letGLGo();
}
} // namespace dglBatch
