// h2dShapeVector: a scene object that draws a polygon without a texture, a closed outline in a
// line colour and optionally its interior in a fill colour. The polygon is kept in object space
// (-1 to +1 across the object's area) and follows the object's size, flips and placement.
#pragma once

#include "H2D/scene/h2dSceneObject.h"
#include "math/mPoint2.h"

class h2dShapeVector : public h2dSceneObject
{
public:
   DECLARE_CONSOLE_CLASS(h2dShapeVector, h2dSceneObject);
   [[gnu::cold]] static void declareFields();

   void copyTo(SimObject* object) override;
   void setFlip(bool flipX, bool flipY) override;
   void setSize(const h2dVector& size) override;
   // Nothing at all, overlays included, while there are no points.
   void renderObject(const RectF& viewRect, const RectF& clipRect) override;
   bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseId) override;
   bool loadStream(Stream& stream, h2dSceneGraph* graph, const Vector<h2dSceneObject*>& loadedObjects,
                   bool copying) override;

   // A regular polygon of vertexCount corners (1: the centre, 4: the axis-aligned square).
   void setPolyPrimitive(U32 vertexCount);
   // vertexCount pairs "x y ..." each within -1..+1; anything else is refused with a warning.
   void setPolyCustom(U32 vertexCount, const char* definition);
   // Shrink factors in (0, 1].
   void setPolyScale(F32 scaleX, F32 scaleY);
   // "%0.5f %0.5f " per point; the empty string without points.
   const char* getPoly() const;
   // Three or four numbers: red, green, blue and an optional alpha (1 when absent).
   void setLineColourString(const char* text);
   void setFillColourString(const char* text);

   void setLineColour(const ColorF& colour) { mLineColour = colour; }
   void setFillColour(const ColorF& colour) { mFillColour = colour; }
   void setLineAlpha(F32 alpha) { mLineColour.alpha = alpha; }
   void setFillAlpha(F32 alpha) { mFillColour.alpha = alpha; }
   void setFillMode(bool fill) { mFillMode = fill; }
   const ColorF& getLineColour() const { return mLineColour; }
   const ColorF& getFillColour() const { return mFillColour; }
   bool getFillMode() const { return mFillMode; }
   const Vector<Point2F>& getPoints() const { return mPoints; }
   // The points in world units relative to the object's position, flips and scale applied.
   const Vector<Point2F>& getDrawPoints() const { return mDrawPoints; }

private:
   static bool setPolyListField(ConsoleObject* object, const char* data);
   static bool setLineColorField(ConsoleObject* object, const char* data);
   static bool setFillColorField(ConsoleObject* object, const char* data);
   // Parses a colour text for the named setter's message; false after the warning.
   static bool parseColour(const char* text, const char* setterName, ColorF& colour);
   // Rebuilds the draw points from the points, scale, size and flips.
   void updateDrawPoints();

   ColorF mLineColour{1.0f, 1.0f, 1.0f, 1.0f};
   ColorF mFillColour{0.5f, 0.5f, 0.5f, 1.0f};
   bool mFillMode = false;
   Point2F mPolyScale{1.0f, 1.0f};
   Vector<Point2F> mPoints;
   Vector<Point2F> mDrawPoints;
};
