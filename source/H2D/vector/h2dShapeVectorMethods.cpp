// The shape vector's script methods.
#include "H2D/base/h2dArguments.h"
#include "H2D/vector/h2dShapeVector.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"

namespace
{
const char* colourResult(const ColorF& colour)
{
   // Channels from 0 to 1 take 7 characters each, so four of them with three spaces and the
   // terminator need 32 bytes. The rest is room for larger values, since nothing here clamps them.
   char* buffer = Con::getReturnBuffer(64);
   strFormat(buffer, 64, "%0.5f %0.5f %0.5f %0.5f", colour.red, colour.green, colour.blue, colour.alpha);
   return buffer;
}
} // namespace

// Both factors travel in one string argument, which is why the argument count is fixed at 3 and
// the numbers are counted inside argv[2].
ConsoleMethod(h2dShapeVector, setPolyScale, void, 3, 3,
              "(widthScale / [heightScale]) - Sets the polygon scale.\n@param widthScale The width scale.\n"
              "@param heightScale The height scale (the width scale when absent).\n@return No return value.")
{
   const U32 count = h2dStringElementCount(argv[2]);
   // An empty list leaves the scale as it was.
   if (count == 0)
   {
      Con::warnf("h2dShapeVector::setPolyScale() - Invalid number of parameters!");
      return;
   }
   const F32 scaleX = strToFloat(h2dStringElement(argv[2], 0));
   // "0.5" gives 0.5 on both axes, "0.5 0.25" narrows to half and flattens to a quarter. The range
   // (0, 1] is not tested here, and loadStream refuses a saved scale outside it.
   const F32 scaleY = count == 2 ? strToFloat(h2dStringElement(argv[2], 1)) : scaleX;
   object->setPolyScale(scaleX, scaleY);
}

ConsoleMethod(h2dShapeVector, setPolyPrimitive, void, 3, 3,
              "(vertexCount) Sets a regular polygon primitive.\n@param vertexCount The number of corners.\n"
              "@return No return value.")
{
   object->setPolyPrimitive(U32(strToInt(argv[2])));
}

ConsoleMethod(h2dShapeVector, setPolyCustom, void, 4, 4,
              "(poly-count, poly-Definition$) Sets Custom Polygon.\n@param poly-count The number of points.\n"
              "@param poly-Definition$ The points as \"x y\" pairs from -1 to +1.\n@return No return value.")
{
   // The whole point list is one quoted argument, and the count must agree with it: a triangle is
   // 3 with six numbers, such as "-1 1 1 1 0 -1".
   object->setPolyCustom(U32(strToInt(argv[2])), argv[3]);
}

ConsoleMethod(h2dShapeVector, getPoly, const char*, 2, 2, "() Gets Polygon.\n@return The points as \"x y\" pairs.")
{
   // The text carries no point count, so a script handing it back to setPolyCustom must pass half
   // the number of elements as the count.
   return object->getPoly();
}

ConsoleMethod(h2dShapeVector, setLineColour, void, 3, 3,
              "(R / G / B / [A]) Sets the Rendering Line Colour (identical to setLineColor).\n"
              "@param RGBA The colour's channels from 0 to 1.\n@return No return value.")
{
   // A text of three numbers also sets the alpha to 1, so an earlier setLineAlpha is undone. Set
   // the colour first and the alpha after it.
   object->setLineColourString(argv[2]);
}

ConsoleMethod(h2dShapeVector, setLineColor, void, 3, 3,
              "(R / G / B / [A]) - Sets the Rendering Line Color(identical to setLineColour).\n"
              "@param RGBA The colour's channels from 0 to 1.\n@return No return value.")
{
   object->setLineColourString(argv[2]);
}

ConsoleMethod(h2dShapeVector, getLineColor, const char*, 2, 2,
              "() Gets the Rendering Line Color.\n@return The colour as \"R G B A\".")
{
   return colourResult(object->getLineColour());
}

ConsoleMethod(h2dShapeVector, setLineAlpha, void, 3, 3,
              "(alpha) Sets the Rendering Line Alpha (transparency).\n@param alpha From 0 to 1.\n"
              "@return No return value.")
{
   // Replaces the alpha alone and keeps red, green and blue.
   object->setLineAlpha(strToFloat(argv[2]));
}

ConsoleMethod(h2dShapeVector, setFillColour, void, 3, 3,
              "(R / G / B / [A]) Sets the Rendering Fill Colour (identical to setFillColor).\n"
              "@param RGBA The colour's channels from 0 to 1.\n@return No return value.")
{
   object->setFillColourString(argv[2]);
}

ConsoleMethod(h2dShapeVector, setFillColor, void, 3, 3,
              "(R / G / B / [A]) - Sets the Rendering Fill Color (identical to setFillColour).\n"
              "@param RGBA The colour's channels from 0 to 1.\n@return No return value.")
{
   // The fill colour is kept whatever the fill mode, but renderObject uses it only while that mode
   // is on, and it starts off.
   object->setFillColourString(argv[2]);
}

ConsoleMethod(h2dShapeVector, getFillColor, const char*, 2, 2,
              "() Gets the Rendering Fill Color.\n@return The colour as \"R G B A\".")
{
   return colourResult(object->getFillColour());
}

ConsoleMethod(h2dShapeVector, setFillAlpha, void, 3, 3,
              "(alpha) Sets the Rendering Fill Alpha (transparency).\n@param alpha From 0 to 1.\n"
              "@return No return value.")
{
   object->setFillAlpha(strToFloat(argv[2]));
}

ConsoleMethod(h2dShapeVector, setFillMode, void, 3, 3,
              "(fillMode?) Sets the Rendering Fill Mode.\n@param fillMode Whether the interior is drawn.\n"
              "@return No return value.")
{
   // Switches the interior only; the outline is drawn in either mode, after the fill and so over
   // its edge.
   object->setFillMode(strToBool(argv[2]));
}

ConsoleMethod(h2dShapeVector, getFillMode, bool, 2, 2, "() Gets the Rendering Fill Mode.\n@return The fill mode.")
{
   return object->getFillMode();
}
