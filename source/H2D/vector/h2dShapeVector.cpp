// The shape vector's polygon (regular primitives, custom point lists, the scale and the draw
// points that follow the object's size and flips), its colours and fields, and copying.
#include "H2D/vector/h2dShapeVector.h"

#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dPoint2FVectorType.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(h2dShapeVector);

void h2dShapeVector::declareFields()
{
   Parent::declareFields();
   // Reading uses the stored member directly, but writing goes through a setter, so a polygon is
   // checked and its draw points are rebuilt. FillMode below has nothing derived from it and is a
   // plain field.
   addProtectedField("PolyList", TypePoint2FVector, FieldOffset(mPoints, h2dShapeVector),
                     &h2dShapeVector::setPolyListField, &defaultProtectedGetFn);
   addProtectedField("LineColor", TypeColorF, FieldOffset(mLineColour, h2dShapeVector),
                     &h2dShapeVector::setLineColorField, &defaultProtectedGetFn);
   addProtectedField("FillColor", TypeColorF, FieldOffset(mFillColour, h2dShapeVector),
                     &h2dShapeVector::setFillColorField, &defaultProtectedGetFn);
   addField("FillMode", TypeBool, FieldOffset(mFillMode, h2dShapeVector));
}

bool h2dShapeVector::setPolyListField(ConsoleObject* object, const char* data)
{
   // The halved count leaves the checking to setPolyCustom: five numbers give 2 vertices, which
   // need four, and are refused, while a single number gives 0 and is refused as well.
   static_cast<h2dShapeVector*>(object)->setPolyCustom(h2dStringElementCount(data) / 2, data);
   return false;
}

bool h2dShapeVector::setLineColorField(ConsoleObject* object, const char* data)
{
   static_cast<h2dShapeVector*>(object)->setLineColourString(data);
   return false;
}

bool h2dShapeVector::setFillColorField(ConsoleObject* object, const char* data)
{
   static_cast<h2dShapeVector*>(object)->setFillColourString(data);
   return false;
}

// Has to run after every change to the points, scale, size or flips, since the draw points are a
// stored product of all four. With half size (10, 5), scale (0.5, 1) and a flip in x, the point
// (1, -1) becomes (-5, -5).
void h2dShapeVector::updateDrawPoints()
{
   if (mPoints.empty())
      return;
   const h2dVector& halfSize = getPhysics().getHalfSize();
   const F32 signX = getFlipX() ? -1.0f : 1.0f;
   const F32 signY = getFlipY() ? -1.0f : 1.0f;
   mDrawPoints.setSize(mPoints.size());
   for (U32 i = 0; i < mPoints.size(); ++i)
      mDrawPoints[i].set(halfSize.x * mPolyScale.x * mPoints[i].x * signX,
                         halfSize.y * mPolyScale.y * mPoints[i].y * signY);
}

void h2dShapeVector::setPolyPrimitive(U32 vertexCount)
{
   if (vertexCount == 0)
   {
      Con::warnf("h2dShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!");
      return;
   }
   mPoints.clear();
   if (vertexCount == 1)
      mPoints.push_back(Point2F(0.0f, 0.0f));
   else if (vertexCount == 4)
   {
      // The square is written out with its corners at the edges of the object. The circle formula
      // below would put them at about 0.707 and leave the object's area half filled.
      mPoints.push_back(Point2F(-1.0f, -1.0f));
      mPoints.push_back(Point2F(1.0f, -1.0f));
      mPoints.push_back(Point2F(1.0f, 1.0f));
      mPoints.push_back(Point2F(-1.0f, 1.0f));
   }
   else
   {
      const F32 pi = 3.1415927f;
      const F32 count = F32(vertexCount);
      for (U32 i = 0; i < vertexCount; ++i)
      {
         // Spaces the vertices evenly on the unit circle, starting half a step past one full step.
         // Three vertices get the angles pi, 5/3 pi and 7/3 pi, so the first lies at (-1, 0) and
         // the other two at x = 0.5. Two vertices give a line from (0, -1) to (0, 1).
         const F32 angle = pi / count + 2.0f * pi * F32(i + 1) / count;
         mPoints.push_back(Point2F(mCosF(angle), mSinF(angle)));
      }
   }
   updateDrawPoints();
}

void h2dShapeVector::setPolyCustom(U32 vertexCount, const char* definition)
{
   if (vertexCount == 0)
   {
      Con::warnf("h2dShapeVector::setPolyCustom() - Vertex count must be greater than zero!");
      return;
   }
   const U32 found = h2dStringElementCount(definition);
   if (found != vertexCount * 2)
   {
      Con::warnf("h2dShapeVector::setPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!", S32(found),
                 S32(vertexCount * 2));
      return;
   }
   // Points are collected apart from the member, so a bad coordinate anywhere in the list leaves
   // the old polygon whole.
   Vector<Point2F> points;
   for (U32 i = 0; i < vertexCount; ++i)
   {
      // Each vertex takes two words, so vertex 1 starts at word 2.
      const h2dVector point = h2dParseVector(definition, i * 2);
      // Written so that a coordinate that is not a number is refused as well.
      if (!(point.x >= -1.0f && point.x <= 1.0f && point.y >= -1.0f && point.y <= 1.0f))
      {
         Con::warnf("h2dShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    point.x, point.y);
         return;
      }
      points.push_back(Point2F(point.x, point.y));
   }
   mPoints = points;
   updateDrawPoints();
}

void h2dShapeVector::setPolyScale(F32 scaleX, F32 scaleY)
{
   // The negated form also refuses a scale that is not a number, as every comparison with one is
   // false.
   if (!(scaleX > 0.0f && scaleY > 0.0f))
   {
      Con::warnf("h2dShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '%f,%f'.", scaleX,
                 scaleY);
      return;
   }
   // A scale of at most one keeps points within -1 to +1 inside the object's half size.
   if (scaleX > 1.0f || scaleY > 1.0f)
   {
      Con::warnf("h2dShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '%f,%f'.", scaleX,
                 scaleY);
      return;
   }
   mPolyScale.set(scaleX, scaleY);
   updateDrawPoints();
}

const char* h2dShapeVector::getPoly() const
{
   // A coordinate takes at most nine characters with its space, as in "-1.00000 ", so a point
   // takes 18, and one byte is left for the terminator. Three points need 55 bytes.
   const U32 size = mPoints.size() * 18 + 1;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = '\0';
   U32 used = 0;
   for (const Point2F& point : mPoints)
   {
      const S32 written = strFormat(buffer + used, size - used, "%0.5f %0.5f ", point.x, point.y);
      if (written < 0 || used + U32(written) >= size)
      {
         // Only points loaded from a stream can lie outside -1..+1 and need more room.
         Con::warnf("h2dShapeVector::getPoly() - Error writing to buffer!");
         break;
      }
      used += U32(written);
   }
   return buffer;
}

// Fewer than three elements leave the colour as it was. With three, alpha becomes 1, so "1 0 0" is
// opaque red; elements after the fourth are ignored. The setter's name only serves the warning.
bool h2dShapeVector::parseColour(const char* text, const char* setterName, ColorF& colour)
{
   const U32 count = h2dStringElementCount(text);
   if (count < 3)
   {
      Con::warnf("h2dShapeVector::%s() - Invalid Number of Elements! (%s)", setterName, text);
      return false;
   }
   const F32 red = strToFloat(h2dStringElement(text, 0));
   const F32 green = strToFloat(h2dStringElement(text, 1));
   const F32 blue = strToFloat(h2dStringElement(text, 2));
   const F32 alpha = count >= 4 ? strToFloat(h2dStringElement(text, 3)) : 1.0f;
   colour = ColorF(red, green, blue, alpha);
   return true;
}

void h2dShapeVector::setLineColourString(const char* text)
{
   parseColour(text, "setLineColourString", mLineColour);
}

void h2dShapeVector::setFillColourString(const char* text)
{
   parseColour(text, "setFillColourString", mFillColour);
}

void h2dShapeVector::setFlip(bool flipX, bool flipY)
{
   // The parent goes first because the draw points are computed from the flips it stores.
   Parent::setFlip(flipX, flipY);
   updateDrawPoints();
}

void h2dShapeVector::setSize(const h2dVector& size)
{
   // The new half size must be in place before the draw points are scaled by it.
   Parent::setSize(size);
   updateDrawPoints();
}

void h2dShapeVector::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   h2dShapeVector* target = dynamic_cast<h2dShapeVector*>(object);
   if (!target)
      return;
   target->mFillMode = mFillMode;
   target->mFillColour = mFillColour;
   target->mLineColour = mLineColour;
   // The points travel as text through the target's own setter, which checks them and builds draw
   // points for the target's size. They arrive rounded to five decimals, 0.8660254 as 0.86603. An
   // empty polygon is skipped, since the setter would refuse it with a warning.
   if (!mPoints.empty())
      target->setPolyCustom(mPoints.size(), getPoly());
}
