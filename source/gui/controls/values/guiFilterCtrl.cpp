// GuiFilterCtrl: the knots, the spline through them, the mouse, the drawing and the script
// methods.
#include "gui/controls/values/guiFilterCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "platform/platformString.h"

IMPLEMENT_CONSOLE_CLASS(GuiFilterCtrl);

namespace
{
// controlPoints below two leave no span for the knots: refused, keeping the count it has.
bool setControlPointsField(ConsoleObject*, const char* data)
{
   if (data && strToInt(data) < GuiFilterCtrl::MinKnots)
   {
      Con::errorf("GuiFilterCtrl: controlPoints %s is fewer than %d; the count is unchanged.", data,
                  GuiFilterCtrl::MinKnots);
      return false;
   }
   return true;
}
} // namespace

GuiFilterCtrl::GuiFilterCtrl()
{
   mFilter.setSize(U32(mControlPoints));
   identity();
}

void GuiFilterCtrl::declareFields()
{
   Parent::declareFields();
   addProtectedField("controlPoints", TypeS32, FieldOffset(mControlPoints, GuiFilterCtrl), setControlPointsField,
                     defaultProtectedGetFn);
   addField("filter", TypeF32Vector, FieldOffset(mFilter, GuiFilterCtrl));
}

void GuiFilterCtrl::identity()
{
   const S32 n = S32(mFilter.size());
   for (S32 i = 0; i < n; i++)
      mFilter[i] = n < MinKnots ? 0.0f : F32(i) / F32(n - 1);
}

bool GuiFilterCtrl::setKnots(const Vector<F32>& knots)
{
   if (knots.size() < U32(MinKnots))
   {
      Con::errorf("GuiFilterCtrl: a filter needs %d knots at least; it keeps its %u.", MinKnots, mFilter.size());
      return false;
   }
   mFilter = knots;
   mControlPoints = S32(knots.size());
   markDirty();
   return true;
}

bool GuiFilterCtrl::followControlPoints()
{
   if (S32(mFilter.size()) == mControlPoints)
      return false;
   mFilter.setSize(U32(std::max(mControlPoints, MinKnots)));
   identity();
   return true;
}

F32 GuiFilterCtrl::filterValue(F32 t) const
{
   const S32 n = S32(mFilter.size());
   if (n < MinKnots)
      return 0.0f;
   const F32 s = std::clamp(t, 0.0f, 1.0f) * F32(n - 1);
   const S32 i = std::min(S32(std::floor(s)), n - 2);
   const F32 u = s - F32(i);
   const F32 p1 = mFilter[i];
   const F32 p2 = mFilter[i + 1];
   const F32 p0 = i == 0 ? p1 + (p1 - p2) : mFilter[i - 1];
   const F32 p3 = i + 2 == n ? p2 + (p2 - p1) : mFilter[i + 2];
   const F32 value = 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u * u +
                             (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u * u);
   return std::clamp(value, 0.0f, 1.0f);
}

bool GuiFilterCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   followControlPoints();
   return true;
}

void GuiFilterCtrl::preRender()
{
   if (followControlPoints())
      markDirty();
}

void GuiFilterCtrl::setKnotAt(const Point2I& localPoint, bool pickKnot)
{
   const S32 n = S32(mFilter.size());
   const S32 height = getExtent().y;
   if (n < MinKnots || height <= 0)
      return;
   if (pickKnot)
   {
      const F32 spacing = F32(getExtent().x - 4) / F32(n - 1);
      const S32 knot = spacing > 0.0f ? S32((spacing / 2.0f + F32(localPoint.x)) / spacing) : 0;
      mDragKnot = std::clamp(knot, 0, n - 1);
   }
   if (mDragKnot >= n)
      return;
   mFilter[mDragKnot] = 1.0f - F32(std::min(height, std::max(0, localPoint.y))) / F32(height);
   markDirty();
}

void GuiFilterCtrl::onMouseDown(const GuiEventRecord& event)
{
   lockMouse();
   setFirstResponder();
   setKnotAt(canvasToLocal(event.mousePoint), true);
}

void GuiFilterCtrl::onMouseDragged(const GuiEventRecord& event)
{
   lockMouse();
   setFirstResponder();
   setKnotAt(canvasToLocal(event.mousePoint), false);
}

void GuiFilterCtrl::onMouseUp(const GuiEventRecord&)
{
   unlockMouse();
   if (mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

void GuiFilterCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, getExtent());
   dgl::drawRectFill(bounds, ColorI(255, 255, 255));
   dgl::drawRect(bounds, ColorI(0, 0, 0));
   const Point2I inner = offset + Point2I(2, 2);
   const S32 width = getExtent().x - 4, height = getExtent().y - 4;
   const ColorI diagonal = ColorF(0.9f, 0.9f, 0.9f).toColorI();
   dgl::drawLine(inner.x, inner.y + height, inner.x + width, inner.y, diagonal);

   const ColorI curve = ColorF(0.4f, 0.4f, 0.4f).toColorI();
   glColor4ub(curve.red, curve.green, curve.blue, curve.alpha);
   glBegin(GL_LINE_STRIP);
   for (S32 i = 0; i < width; i++)
   {
      const F32 v = filterValue(F32(i) / F32(width));
      glVertex2i(inner.x + i, inner.y + S32((1.0f - v) * F32(height)));
   }
   glEnd();

   const S32 n = S32(mFilter.size());
   for (S32 k = 0; n >= MinKnots && k < n; k++)
   {
      const S32 x = inner.x - 2 + S32(F32(width) / F32(n - 1) * F32(k));
      const S32 y = inner.y - 2 + S32(F32(height) - F32(height) * mFilter[k]);
      dgl::drawRectFill(RectI(x, y, 5, 5), ColorI(255, 0, 0));
   }
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2, "() Every knot's value, each followed by a space.")
{
   constexpr U32 Size = 512;
   char* buffer = Con::getReturnBuffer(Size);
   U32 used = 0;
   buffer[0] = 0;
   for (F32 knot : object->getKnots())
   {
      const S32 written = std::snprintf(buffer + used, Size - used, "%1.5f ", F64(knot));
      if (written < 0 || used + U32(written) >= Size)
         break;
      used += U32(written);
   }
   return buffer;
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 20, "(f1, f2, ...) Sets the knots: one list of values, or a value per argument.")
{
   Vector<F32> knots;
   if (argc == 3)
   {
      char text[1024];
      strFormat(text, sizeof(text), "%s", argv[2]);
      for (char* piece = std::strtok(text, " "); piece; piece = std::strtok(nullptr, " "))
         knots.push_back(strToFloat(piece));
   }
   else
      for (S32 i = 2; i < argc; i++)
         knots.push_back(strToFloat(argv[i]));
   object->setKnots(knots);
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2, "() Puts every knot on the diagonal.")
{
   object->identity();
}
