// Drawing a tile layer: outside a window every tile over the layer's area; in a window the
// tiles under the view, panned, wrapped and clipped to the layer; turned layers tile by tile
// where their quads meet the view. In a window and when turned, the editor overlays (icons,
// grid, cursor, collision bounds) are drawn too, and tiles with a script are reported to the
// tile map once; the report runs as an event after the frame, never while drawing.
#include "H2D/base/h2dGeometry.h"
#include "H2D/images/h2dAnimationController.h"
#include "H2D/images/h2dImageMapDatablock.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "H2D/scene/h2dTexturedQuad.h"
#include "H2D/tiles/h2dActiveTile.h"
#include "H2D/tiles/h2dTileGrid.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "platform/platformString.h"
#include "sim/simBase.h"
#include "sim/simEvents.h"

namespace
{
// Debug mode 5: collision bounds.
constexpr U32 CollisionBoundsBit = 0x20;

using Corners = h2dVector[4];

// Emits only the two vertices, so the caller must be between glBegin(GL_LINES) and glEnd.
void line(const h2dVector& from, const h2dVector& to)
{
   glVertex2f(from.x, from.y);
   glVertex2f(to.x, to.y);
}

// Draws frame of the image map over the corners, without flips.
void drawFrame(const h2dImageMapDatablock& imageMap, U32 frame, const Corners& c)
{
   // The frame is clamped first because both the texture coordinates and the texture handle are
   // looked up with it.
   imageMap.clampFrame(frame);
   const h2dOutputFrame& info = imageMap.getFrameInfo(frame);
   glBindTexture(GL_TEXTURE_2D, imageMap.getFrameTextureHandle(frame).getGLName());
   h2dDrawTexturedQuad(c, info.texLeft, info.texTop, info.texRight, info.texBottom);
}

// Whether the quad meets the view rectangle: a corner inside it, an edge through it, or one of
// its corners inside the quad (both taken into the layer's own axes).
bool quadMeetsView(const Corners& c, const RectF& view, const h2dMatrix& inverseRotation)
{
   const h2dVector viewMin(view.point.x, view.point.y);
   const h2dVector viewMax(view.point.x + view.extent.x, view.point.y + view.extent.y);
   // The modulo closes the outline: for i = 3 the edge runs from c[3] back to c[0].
   for (U32 i = 0; i < 4; ++i)
      if (h2dPointInBox(c[i], viewMin, viewMax) || h2dLineRectIntersect(c[i], c[(i + 1) % 4], viewMin, viewMax))
         return true;
   // This covers a view lying wholly inside one large tile, where no tile corner is in the view
   // and no edge crosses it. After the inverse rotation the tile is an upright box, so c[0] and
   // c[2] are enough to describe it; the view corners get the same rotation to stay comparable.
   const h2dVector boxA = c[0].transform(inverseRotation), boxB = c[2].transform(inverseRotation);
   const h2dVector viewCorners[4] = {viewMin, h2dVector(viewMax.x, viewMin.y), viewMax, h2dVector(viewMin.x, viewMax.y)};
   for (const h2dVector& corner : viewCorners)
      if (h2dPointInBox(corner.transform(inverseRotation), boxA, boxB))
         return true;
   return false;
}
} // namespace

// Lives for one renderObject call and holds references to that call's layer and rectangles. The
// usual path is begin(), then drawTile() for each cell, then the grid and drawCollisionBounds().
// It is filled by a braced list in field order, so a field added or moved here needs the same
// change in renderObject.
struct h2dTileLayerRender
{
   h2dTileLayer& layer;
   // Tested against the quads of a turned layer, and handed to active tiles.
   const RectF& viewRect;
   // Receives renderObject's clipRect. In a window it decides which cells are visited; active
   // tiles get it as their second rectangle.
   const RectF& viewArea;
   // The window and rotated renderers draw the overlays and report scripts.
   bool overlays = false;
   // Scene and layer bits are joined, so a debug mode set on either one is enough.
   U32 debugBits = 0;
   // Half a tile step along each axis, for the icons' quarter quads.
   h2dVector halfX, halfY;
   // Stays null unless the icon map is usable; custom data, script and cursor icons are then all
   // left out.
   const h2dImageMapDatablock* icons = nullptr;

   void begin()
   {
      layer.setBlendOptions();
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      debugBits = layer.getSceneGraph()->getDebugMask() | layer.getDebugModes();
      // The list holds pointers to tile bodies and is refilled by drawTileOverlays during this
      // draw, so it has to start empty.
      layer.mCollisionDebugList.clear();
      overlays = true;
      const h2dImageMapDatablock* iconMap = layer.mTileIcons.getValidImageMap();
      // At least one frame is required because drawTile uses the frame count minus one as an
      // index.
      icons = iconMap && iconMap->getTexturesLoaded() && iconMap->getFrameCount() > 0 ? iconMap : nullptr;
   }

   // Takes the cell twice: x and y are the wrapped slot, used to report scripts, while column and
   // row are the cell before wrapping, used for the cursor. A tile repeated by wrapping is thus
   // drawn at several places but the cursor marks just one of them.
   void drawTile(h2dTileLayer::cTileObject* tile, U32 x, U32 y, S64 column, S64 row, const Corners& c,
                 const RectF& activeViewRect)
   {
      if (tile)
      {
         drawNode(*tile, c, activeViewRect);
         if (overlays)
            drawTileOverlays(*tile, x, y, c);
      }
      // Tested outside the tile branch, so the cursor also shows on an empty cell, and drawn after
      // the tile so that it lies on top.
      if (overlays && icons && layer.mCursorIconActive && layer.mCursorBlinkState && column == layer.mCursorX &&
          row == layer.mCursorY)
      {
         // An active tile has just drawn with its own code, perhaps with texturing off, so it is
         // turned on again for the icon.
         glEnable(GL_TEXTURE_2D);
         // With four or more frames the cursor is frame 3; with two frames it is frame 1.
         drawFrame(*icons, icons->getFrameCount() < 4 ? icons->getFrameCount() - 1 : 3, c);
      }
   }

   // Works out the texture and its four edges by node kind, then draws one quad. An early return
   // skips only the picture: drawTile still adds the overlays for that tile.
   void drawNode(const h2dTileLayer::cTileObject& tile, const Corners& c, const RectF& activeViewRect)
   {
      const h2dTileMap::cRootTileNode* node = tile.mNode;
      F32 left = 0, top = 0, right = 0, bottom = 0;
      if (node->mKind == h2dTileMap::StaticNode)
      {
         const h2dTileMap::cStaticTileNode* staticNode = static_cast<const h2dTileMap::cStaticTileNode*>(node);
         const h2dImageMapDatablock* imageMap = staticNode->mImageMap.getValidImageMap();
         if (!imageMap || imageMap->getFrameCount() == 0)
            return;
         U32 frame = staticNode->mFrame;
         imageMap->clampFrame(frame);
         const h2dOutputFrame& info = imageMap->getFrameInfo(frame);
         glBindTexture(GL_TEXTURE_2D, imageMap->getFrameTextureHandle(frame).getGLName());
         left = info.texLeft, top = info.texTop, right = info.texRight, bottom = info.texBottom;
      }
      else if (node->mKind == h2dTileMap::AnimatedNode)
      {
         const h2dAnimationController* controller =
            static_cast<const h2dTileMap::cAnimationTileNode*>(node)->mController;
         // With nothing playing and no animation set there is no frame to ask a texture for.
         if (!controller->isAnimationActive() && !controller->getAnimation())
            return;
         glBindTexture(GL_TEXTURE_2D, controller->getFrameTextureHandle().getGLName());
         // The controller's coordinates are in the order left, top, right, bottom.
         const F32* coords = controller->getTexCoords();
         left = coords[0], top = coords[1], right = coords[2], bottom = coords[3];
      }
      else
      {
         // The object pointer is null once the active tile has been deleted from script. Active
         // tiles draw themselves and return before the flips, so mFlipX and mFlipY have no effect
         // on them here.
         if (h2dActiveTile* activeTile = static_cast<const h2dTileMap::cActiveTileNode*>(node)->mActiveTile)
            activeTile->render(viewRect, activeViewRect, c);
         return;
      }
      // Mirroring swaps texture edges and leaves the corners alone: edges 0.25 and 0.5 become 0.5
      // and 0.25, so the image runs backwards over the same quad.
      if (tile.mFlipX)
         std::swap(left, right);
      if (tile.mFlipY)
         std::swap(top, bottom);
      h2dDrawTexturedQuad(c, left, top, right, bottom);
   }

   void drawTileOverlays(h2dTileLayer::cTileObject& tile, U32 x, U32 y, const Corners& c)
   {
      if (tile.mCustomData[0] && layer.mCustomIconActive && icons)
      {
         // The upper right quarter: for a tile at (0, 0) of size 2 the corners are (1, 0), (2, 0),
         // (2, 1) and (1, 1). The script icon below takes the upper left one, so both can be seen
         // together.
         const Corners quarter = {c[0] + halfX, c[1], c[1] + halfY, c[0] + halfX + halfY};
         glEnable(GL_TEXTURE_2D);
         drawFrame(*icons, 0, quarter);
      }
      if (tile.mScript[0])
      {
         if (!tile.mScriptActioned)
         {
            // Set before the report, so a tile drawn again, in a later frame or as a wrapped copy
            // in this one, does not report twice.
            tile.mScriptActioned = true;
            reportScript(tile, x, y);
         }
         if (layer.mScriptIconActive && icons)
         {
            const Corners quarter = {c[0], c[0] + halfX, c[0] + halfX + halfY, c[0] + halfY};
            glEnable(GL_TEXTURE_2D);
            drawFrame(*icons, 1, quarter);
         }
      }
      if (tile.mCollisionActive && (debugBits & CollisionBoundsBit))
      {
         // The body is moved to where the tile is drawn, since panning and wrapping shift it. The
         // centre is the mean of two opposite corners: (0, 0) and (2, 4) give (1, 2).
         tile.mPhysics.setPosition((c[0] + c[2]) * 0.5f);
         tile.mPhysics.setRotation(layer.getPhysics().getRenderTickRotation());
         layer.mCollisionDebugList.push_back(&tile.mPhysics);
      }
   }

   // "onTileScript" on the tile map, queued to run once this frame's drawing is over.
   void reportScript(const h2dTileLayer::cTileObject& tile, U32 x, U32 y)
   {
      // The event is sent to the map, so a layer without one has nobody to report to.
      h2dTileMap* map = layer.getOwningMap();
      if (!map)
         return;
      char layerId[64], position[64];
      strFormat(layerId, sizeof(layerId), "%d", S32(layer.getId()));
      strFormat(position, sizeof(position), "%d %d", S32(x), S32(y));
      const char* argv[] = {"onTileScript", map->getIdString(), layerId, position, tile.mScript};
      // The handler is script and may change or clear tiles; run at once, it could remove slots
      // the drawing loops are still walking through.
      Sim::postEvent(map, new SimConsoleEvent(5, argv, true), Sim::CurrentTime);
   }

   void drawCollisionBounds(U8 green)
   {
      if (debugBits & CollisionBoundsBit)
      {
         glDisable(GL_TEXTURE_2D);
         glColor4ub(0, green, 0, 255);
         glDisable(GL_BLEND);
         for (const h2dPhysics* body : layer.mCollisionDebugList)
            body->renderCollisionBounds();
      }
      // Emptied even when the bounds are not drawn, so no pointer to a tile's body is kept after
      // the draw.
      layer.mCollisionDebugList.clear();
   }

   // Every tile over the layer's area; the pan is not used.
   void plain()
   {
      layer.setBlendOptions();
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      const h2dVector* corners = layer.getWorldCorners();
      // The tile size comes from the area divided by the count, not from mTileSizeX, so the tiles
      // fill the layer exactly: an area 100 wide with 4 columns gives 25 each. Taking corners 0
      // and 2 as opposite ends of an upright box relies on the layer not being turned.
      const F32 width = (corners[2].x - corners[0].x) / F32(layer.mTileCountX);
      const F32 height = (corners[2].y - corners[0].y) / F32(layer.mTileCountY);
      for (U32 row = 0; row < layer.mTileCountY; ++row)
         for (U32 column = 0; column < layer.mTileCountX; ++column)
         {
            const F32 x = corners[0].x + F32(column) * width, y = corners[0].y + F32(row) * height;
            const Corners c = {h2dVector(x, y), h2dVector(x + width, y), h2dVector(x + width, y + height),
                               h2dVector(x, y + height)};
            // Nothing wraps here, so slot and cell are the same numbers. begin() has not run, so
            // overlays is false and no icon or script report follows.
            drawTile(layer.slot(column, row), column, row, column, row, c, viewArea);
         }
   }

   // The tiles under the view area, clipped to the visible part of the layer by a projection
   // and viewport of their own.
   void inWindow(h2dSceneWindow& window)
   {
      // Kept so that the viewport can be put back after the layer has set its own.
      const RectI oldViewport = dgl::getViewport();
      const h2dVector* corners = layer.getWorldCorners();
      const h2dVector a = window.sceneToWindowPoint(corners[0]), b = window.sceneToWindowPoint(corners[2]);
      const h2dVector va = window.sceneToWindowPoint(h2dVector(viewArea.point.x, viewArea.point.y));
      const h2dVector vb = window.sceneToWindowPoint(
         h2dVector(viewArea.point.x + viewArea.extent.x, viewArea.point.y + viewArea.extent.y));
      RectF visible(a.x, a.y, b.x - a.x, b.y - a.y);
      visible.intersect(RectF(va.x, va.y, vb.x - va.x, vb.y - va.y));
      RectI local(S32(visible.point.x), S32(visible.point.y), S32(visible.extent.x), S32(visible.extent.y));
      // Leaves before any matrix is pushed or the list is touched, so there is nothing to restore.
      if (!local.intersect(RectI(window.canvasToLocal(oldViewport.point), oldViewport.extent)))
         return;
      const RectI canvasRect(window.localToCanvas(local.point), local.extent);
      // The scene rectangle is worked out again from the whole-pixel one. An edge at 10.7 was cut
      // to pixel 10, so the projection must start at the scene point of pixel 10 too, or the tiles
      // would be shifted and stretched against the viewport.
      const h2dVector sceneMin = window.windowToScenePoint(h2dVector(F32(local.point.x), F32(local.point.y)));
      const h2dVector sceneMax = window.windowToScenePoint(
         h2dVector(F32(local.point.x + local.extent.x), F32(local.point.y + local.extent.y)));
      const h2dVector shake = window.getFrameShakeOffset();

      glMatrixMode(GL_PROJECTION);
      // From here on the function must run to its end, where the matrix is popped; a return in
      // between would leave the layer's projection in force.
      glPushMatrix();
      glLoadIdentity();
      const F64 left = F64(sceneMin.x) + shake.x, top = F64(sceneMin.y) + shake.y;
      // The larger y is passed as the bottom, so y grows downwards on screen. The frame's shake
      // moves both edges alike and so shifts the picture without scaling it.
      glOrtho(left, left + (sceneMax.x - sceneMin.x), top + (sceneMax.y - sceneMin.y), top, 0.0, 32.0);
      dgl::setViewport(canvasRect);
      glMatrixMode(GL_MODELVIEW);

      begin();
      const F32 sizeX = layer.mTileSizeX, sizeY = layer.mTileSizeY;
      halfX = h2dVector(sizeX * 0.5f, 0.0f);
      halfY = h2dVector(0.0f, sizeY * 0.5f);
      S64 startX = 0, startY = 0;
      F32 fractionX = 0, fractionY = 0;
      // Splits the view's start, measured from the layer's edge with the pan added, into a whole
      // tile and a fraction. With the view at 70, the layer at 0, a pan of 10 and tiles of 32, 80
      // / 32 = 2.5 gives cell 2 and fraction 0.5; the offset is 16 and the first tile is drawn
      // from 54.
      h2dSplitTileCell((F64(viewArea.point.x) - corners[0].x + layer.mRenderPan[0]) / sizeX, startX, fractionX);
      h2dSplitTileCell((F64(viewArea.point.y) - corners[0].y + layer.mRenderPan[1]) / sizeY, startY, fractionY);
      const F32 offsetX = fractionX * sizeX, offsetY = fractionY * sizeY;
      // The hidden part of the first tile counts too: a view of 100 with an offset of 16 spans 116
      // / 32 = 3.625 tiles, not 3.125.
      const S64 columns = h2dTileStepCount((F64(viewArea.extent.x) + offsetX) / sizeX);
      const S64 rows = h2dTileStepCount((F64(viewArea.extent.y) + offsetY) / sizeY);
      const F32 firstX = viewArea.point.x - offsetX, firstY = viewArea.point.y - offsetY;
      const h2dTileLoop loopX = h2dTileLoopRange(startX, columns, layer.mTileCountX, layer.mWrapX,
                                                 h2dTileLayer::MaxVisibleTiles);
      const h2dTileLoop loopY = h2dTileLoopRange(startY, rows, layer.mTileCountY, layer.mWrapY,
                                                 h2dTileLayer::MaxVisibleTiles);
      for (S64 j = loopY.first; j < loopY.end; ++j)
      {
         const F32 y = firstY + F32(j) * sizeY;
         // The cell may lie outside the grid when the layer wraps, so it is turned into a slot
         // index before the lookup, while the position still comes from j.
         const U32 wrappedY = h2dWrapTileIndex(startY + j, layer.mTileCountY);
         for (S64 i = loopX.first; i < loopX.end; ++i)
         {
            const F32 x = firstX + F32(i) * sizeX;
            const U32 wrappedX = h2dWrapTileIndex(startX + i, layer.mTileCountX);
            const Corners c = {h2dVector(x, y), h2dVector(x + sizeX, y), h2dVector(x + sizeX, y + sizeY),
                               h2dVector(x, y + sizeY)};
            drawTile(layer.slot(wrappedX, wrappedY), wrappedX, wrappedY, startX + i, startY + j, c, viewArea);
         }
      }
      if (layer.mGridActive)
      {
         glDisable(GL_TEXTURE_2D);
         glColor4f(0.0f, 0.0f, 0.5f, 1.0f);
         glDisable(GL_BLEND);
         // Held to the same limit as the tile loops, so very small tiles cannot make the number of
         // lines grow without bound.
         const S64 gridColumns = std::min<S64>(columns, h2dTileLayer::MaxVisibleTiles);
         const S64 gridRows = std::min<S64>(rows, h2dTileLayer::MaxVisibleTiles);
         glBegin(GL_LINES);
         for (S64 i = 0; i < gridColumns; ++i)
            line(h2dVector(firstX + F32(i) * sizeX, firstY), h2dVector(firstX + F32(i) * sizeX, firstY + F32(gridRows) * sizeY));
         for (S64 j = 0; j < gridRows; ++j)
            line(h2dVector(firstX, firstY + F32(j) * sizeY), h2dVector(firstX + F32(gridColumns) * sizeX, firstY + F32(j) * sizeY));
         glEnd();
      }
      drawCollisionBounds(255);
      // Textures are modulated by the current colour, so it goes back to white lest the grid or
      // bounds colour tint what is drawn next.
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      glDisable(GL_TEXTURE_2D);
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      dgl::setViewport(oldViewport);
   }

   // The tiles along the turned layer's edges whose quads meet the view rectangle.
   void rotated()
   {
      begin();
      const h2dVector* corners = layer.getWorldCorners();
      const F32 sizeX = layer.mTileSizeX, sizeY = layer.mTileSizeY;
      h2dVector stepX = corners[1] - corners[0], stepY = corners[3] - corners[0];
      // Both lengths are taken before the vectors are scaled, because normalise() changes them in
      // place. An edge of (60, 80) is 100 long and, for tiles of 10, becomes the step (6, 8).
      const F32 edgeX = stepX.len(), edgeY = stepY.len();
      stepX.normalise(sizeX);
      stepY.normalise(sizeY);
      halfX = stepX * 0.5f;
      halfY = stepY * 0.5f;
      S64 startX = 0, startY = 0;
      F32 fractionX = 0, fractionY = 0;
      // Only the pan goes in here, not the view's position: the whole layer is walked and each
      // quad is tested against the view.
      h2dSplitTileCell(F64(layer.mRenderPan[0]) / sizeX, startX, fractionX);
      h2dSplitTileCell(F64(layer.mRenderPan[1]) / sizeY, startY, fractionY);
      const F32 offsetX = fractionX * sizeX, offsetY = fractionY * sizeY;
      // Moved back along the turned axes by the part of the first tile that the pan has pushed
      // over the edge.
      const h2dVector base = corners[0] - (stepX * fractionX + stepY * fractionY);
      // Without an offset no partly shown tile adds a column, so one step is taken off: an edge of
      // 100 with tiles of 10 holds 10 columns, but touches 11 once the pan shifts them by 5.
      const S64 columns = h2dTileStepCount((F64(edgeX) + offsetX + 0.5) / sizeX) - (mIsZero(offsetX) ? 1 : 0);
      const S64 rows = h2dTileStepCount((F64(edgeY) + offsetY + 0.5) / sizeY) - (mIsZero(offsetY) ? 1 : 0);
      const h2dMatrix& inverse = layer.getPhysics().getInverseRotationMatrix();
      const h2dTileLoop loopX = h2dTileLoopRange(startX, columns, layer.mTileCountX, layer.mWrapX,
                                                 h2dTileLayer::MaxVisibleTiles);
      const h2dTileLoop loopY = h2dTileLoopRange(startY, rows, layer.mTileCountY, layer.mWrapY,
                                                 h2dTileLayer::MaxVisibleTiles);
      for (S64 j = loopY.first; j < loopY.end; ++j)
      {
         const U32 wrappedY = h2dWrapTileIndex(startY + j, layer.mTileCountY);
         for (S64 i = loopX.first; i < loopX.end; ++i)
         {
            const U32 wrappedX = h2dWrapTileIndex(startX + i, layer.mTileCountX);
            // Computed from the base each time instead of adding steps up, so rounding errors do
            // not build up across the layer.
            const h2dVector origin = base + stepX * F32(i) + stepY * F32(j);
            const Corners c = {origin, origin + stepX, origin + stepX + stepY, origin + stepY};
            h2dTileLayer::cTileObject* tile = layer.slot(wrappedX, wrappedY);
            // A tile outside the view is passed as null: it is not drawn and its script is not
            // reported until it comes into view, yet the cursor can still be drawn on its cell.
            const bool shown = tile && quadMeetsView(c, viewRect, inverse);
            drawTile(shown ? tile : nullptr, wrappedX, wrappedY, startX + i, startY + j, c, viewArea);
         }
      }
      if (layer.mGridActive)
      {
         glColor4f(0.0f, 0.0f, 0.5f, 1.0f);
         glDisable(GL_TEXTURE_2D);
         glDisable(GL_BLEND);
         const S64 gridColumns = std::min<S64>(columns, h2dTileLayer::MaxVisibleTiles);
         const S64 gridRows = std::min<S64>(rows, h2dTileLayer::MaxVisibleTiles);
         glBegin(GL_LINES);
         for (S64 i = 0; i < gridColumns; ++i)
            line(base + stepX * F32(i), base + stepX * F32(i) + stepY * F32(gridRows));
         for (S64 j = 0; j < gridRows; ++j)
            line(base + stepY * F32(j), base + stepY * F32(j) + stepX * F32(gridColumns));
         glEnd();
      }
      drawCollisionBounds(255);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      glDisable(GL_TEXTURE_2D);
      glMatrixMode(GL_MODELVIEW);
   }
};

void h2dTileLayer::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   h2dSceneGraph* graph = getSceneGraph();
   // The graph is needed beyond this point, both for its debug mask in begin() and for the window
   // being rendered.
   if (!hasPlaceableTiles() || !graph)
      return;
   h2dTileLayerRender render{*this, viewRect, clipRect, false, 0, h2dVector(), h2dVector(), nullptr};
   // Rotation is tested before the window, so a turned layer takes the rotated path, overlays
   // included, even when no window is rendering.
   if (!mIsZero(getPhysics().getRenderTickRotation()))
      render.rotated();
   else if (h2dSceneWindow* window = graph->getRenderingWindow())
      render.inWindow(*window);
   else
   {
      // Outside a window: the tiles alone, without overlays.
      render.plain();
      glDisable(GL_TEXTURE_2D);
      return;
   }
   // Reached by the window and rotated paths alone; the plain path has already returned.
   Parent::renderObject(viewRect, clipRect);
}
