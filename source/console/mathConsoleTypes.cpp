// The nine math console types: each wraps the text form of its math value, so that parsing and
// formatting live in one place beside the math library.
#include "console/mathConsoleTypes.h"

#include "console/console.h"
#include "console/stringStack.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"
#include "math/mRect.h"
#include "math/mathTextForms.h"

namespace
{
// One class serves all the math types. mForm selects the entry of gMathTextForms whose functions
// do the parsing and formatting, so the instances differ only in form, value size, id and name.
class MathConsoleType : public ConsoleBaseType
{
public:
   MathConsoleType(MathTextFormId form, S32 size, S32* idPtr, const char* typeName)
      : ConsoleBaseType(size, idPtr, typeName), mForm(form)
   {
   }

   void setData(void* dataPtr, S32 argc, const char** argv, const EnumTable*, U32) override
   {
      // A non-null result is a message about the given text and is printed to the console; null
      // means there is nothing to report.
      if (const char* message = gMathTextForms[mForm].setData(dataPtr, argc, argv))
         Con::printf("%s", message);
   }

   const char* getData(void* dataPtr, const EnumTable*, U32) override
   {
      // Taken from the console's return buffer, since a local array would be gone when the caller
      // reads the text.
      char* buffer = Con::getReturnBuffer(MathTextBufferSize);
      gMathTextForms[mForm].getData(dataPtr, buffer, MathTextBufferSize);
      return buffer;
   }

   const char* getTypeClassName() override { return gMathTextForms[mForm].className; }

private:
   MathTextFormId mForm;
};
} // namespace

// Defines the global type id and the static instance that receives its address. The id must come
// first, as the instance refers to it; #type turns the same identifier into the type's name.
#define MathConsoleTypeInstance(type, form, valueType)                                                        \
   S32 type = -1;                                                                                             \
   static MathConsoleType gConsoleType##type##Instance(form, sizeof(valueType), &type, #type)

MathConsoleTypeInstance(TypePoint2I, MathTextPoint2I, Point2I);
MathConsoleTypeInstance(TypePoint2F, MathTextPoint2F, Point2F);
MathConsoleTypeInstance(TypePoint3F, MathTextPoint3F, Point3F);
MathConsoleTypeInstance(TypePoint4F, MathTextPoint4F, Point4F);
MathConsoleTypeInstance(TypeRectI, MathTextRectI, RectI);
MathConsoleTypeInstance(TypeRectF, MathTextRectF, RectF);
// Position and rotation both work on a whole MatrixF, so their value size is the same and only the
// text form tells them apart.
MathConsoleTypeInstance(TypeMatrixPosition, MathTextMatrixPosition, MatrixF);
MathConsoleTypeInstance(TypeMatrixRotation, MathTextMatrixRotation, MatrixF);
MathConsoleTypeInstance(TypeBox3F, MathTextBox3F, Box3F);
