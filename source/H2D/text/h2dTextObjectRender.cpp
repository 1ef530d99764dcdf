// The text object's drawing: the glyphs of the chosen font size as textured quads on the
// character boxes, clipped to the object when asked and snapped to whole world units, turned about
// the object's centre; and the editing cursor as a thin bar.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "H2D/text/h2dTextObject.h"
#include "dgl/gBitmap.h"
#include "gl/glEntryPoints.h"
#include "math/mMathFn.h"
#include "platformWin32/displayDevice.h"

#include <cmath>

namespace
{
struct Quad
{
   F32 x, y, w, h;
};

// The quad cut to the clip rectangle (x, y, width, height); false when nothing is left.
bool clipQuad(Quad& quad, const F32* clip)
{
   const F32 left = mMaxF(quad.x, clip[0]), top = mMaxF(quad.y, clip[1]);
   const F32 right = mMinF(quad.x + quad.w, clip[0] + clip[2]);
   const F32 bottom = mMinF(quad.y + quad.h, clip[1] + clip[3]);
   if (right <= left || bottom <= top)
      return false;
   quad = Quad{left, top, right - left, bottom - top};
   return true;
}

// A pixel count as an integer, truncated; 0 (the first font) for what is not a positive number,
// and held below sizes no font reaches.
S32 wholePixels(F32 pixels)
{
   return pixels >= 1.0f ? S32(mMinF(pixels, 1.0e6f)) : 0;
}
} // namespace

void h2dTextObject::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   if (mFontEntries.empty())
   {
      Parent::renderObject(viewRect, clipRect);
      return;
   }
   // The font size nearest above the line's height on screen, in pixels.
   const h2dSceneGraph* graph = getSceneGraph();
   const h2dSceneWindow* window = graph ? graph->getRenderingWindow() : nullptr;
   const S32 pixelSize = window ? wholePixels(mLineHeight / window->getCurrentCamera().viewScale[1] + 0.5f)
                                : wholePixels(viewRect.extent.x);
   GFont* font = chooseFont(pixelSize);

   setBlendOptions();
   const h2dVector& position = getPhysics().getRenderTickPosition();
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glTranslatef(position.x, position.y, 0.0f);
   glRotatef(getPhysics().getRenderTickRotation(), 0.0f, 0.0f, 1.0f);
   glTranslatef(-position.x, -position.y, 0.0f);
   if (mText.length() > 0)
      renderText(*font);
   if (mShowCursor)
      renderCursor(*font);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   Parent::renderObject(viewRect, clipRect);
}

void h2dTextObject::renderText(GFont& font)
{
   const UTF16* text = mText.getPtr();
   const U32 length = mText.length();
   // Every glyph is made before drawing, so that no sheet changes under the quads.
   for (U32 i = 0; i < length; i++)
      if (font.isValidChar(text[i]))
         font.getCharInfo(text[i]);

   const GlyphScale scale = glyphScale(font);
   // The object's own area, unturned like the glyphs: the projection turns both together. (Its
   // world bounding box would be the turned area's, and cut a turned line short.)
   const h2dVector& centre = getPhysics().getRenderTickPosition();
   const h2dVector& size = getPhysics().getSize();
   const F32 clip[4] = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
   // Direct3D samples texel corners where GL samples centres: half a texel lines them up.
   const F32 texelOffset = Video::isD3DActive() ? 0.5f : 0.0f;
   const GLint filter = mBilinearFilter ? GL_LINEAR : GL_NEAREST;

   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glBegin(GL_QUADS);
   S32 boundSheet = -1;
   for (U32 i = 0; i < length; i++)
   {
      const UTF16 c = text[i];
      if (c == '\t' || c == '\n' || !font.isValidChar(c))
         continue;
      const GFont::Glyph& glyph = font.getCharInfo(c);
      const GBitmap* sheet = font.getSheetBitmap(glyph.sheetIndex);
      if (glyph.width == 0 || glyph.height == 0 || !sheet)
         continue;
      if (S32(glyph.sheetIndex) != boundSheet)
      {
         glEnd();
         boundSheet = glyph.sheetIndex;
         glBindTexture(GL_TEXTURE_2D, font.getTextureHandle(glyph.sheetIndex).getGLName());
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
         glBegin(GL_QUADS);
      }

      const CharacterBox box = getCharacterBox(i);
      Quad quad{box.x + F32(glyph.xOrigin) * scale.x, box.y + (F32(font.getBaseline()) - F32(glyph.yOrigin)) * scale.y,
                F32(glyph.width) * scale.x, F32(glyph.height) * scale.y};
      // The parts of the glyph kept across (from offsetX to fractionX) and down.
      F32 offsetX = 0.0f, fractionX = 1.0f, fractionY = 1.0f;
      if (mHideOverflow)
      {
         const Quad whole = quad;
         if (!clipQuad(quad, clip))
            continue;
         fractionX = quad.w / whole.w;
         fractionY = quad.h / whole.h;
         // Cut at the left edge, the glyph keeps its right part.
         if (mFabsF(quad.x - clip[0]) < 0.0001f)
         {
            offsetX = 1.0f - fractionX;
            fractionX = 1.0f;
         }
      }
      if (mSnapToInteger)
      {
         quad.x = std::trunc(quad.x);
         quad.y = std::trunc(quad.y);
      }

      const F32 sheetWidth = F32(sheet->getWidth()), sheetHeight = F32(sheet->getHeight());
      const F32 s0 = (F32(glyph.x) + F32(glyph.width) * offsetX + texelOffset) / sheetWidth;
      const F32 s1 = (F32(glyph.x) + F32(glyph.width) * fractionX + texelOffset) / sheetWidth;
      const F32 t0 = (F32(glyph.y) + texelOffset) / sheetHeight;
      const F32 t1 = (F32(glyph.y) + F32(glyph.height) * fractionY + texelOffset) / sheetHeight;
      glTexCoord2f(s0, t0);
      glVertex2f(quad.x, quad.y);
      glTexCoord2f(s1, t0);
      glVertex2f(quad.x + quad.w, quad.y);
      glTexCoord2f(s1, t1);
      glVertex2f(quad.x + quad.w, quad.y + quad.h);
      glTexCoord2f(s0, t1);
      glVertex2f(quad.x, quad.y + quad.h);
   }
   glEnd();
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void h2dTextObject::renderCursor(GFont& font)
{
   const GlyphScale scale = glyphScale(font);
   const CharacterBox box = getCharacterBox(U32(mCursor));
   const F32 top = box.y + F32(font.getDescent()) * scale.y * 0.5f;
   const F32 bottom = top + F32(font.getBaseline()) * scale.y;
   // Blended, so that the blink of its alpha shows.
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(mCursorColour.red, mCursorColour.green, mCursorColour.blue, mCursorColour.alpha);
   glBegin(GL_QUADS);
   glVertex2f(box.x - 0.25f, top);
   glVertex2f(box.x + 0.25f, top);
   glVertex2f(box.x + 0.25f, bottom);
   glVertex2f(box.x - 0.25f, bottom);
   glEnd();
   glDisable(GL_BLEND);
}
