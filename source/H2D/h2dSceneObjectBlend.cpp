// The blend state scene objects draw with: the object's own factors and colour, or plain opaque
// drawing when its blending is off; and the names scripts give the blend factors.
#include "H2D/h2dSceneObject.h"

#include "platform/platformString.h"
#include "platformWin32/glEntryPoints.h"

namespace
{
struct BlendFactorName
{
   const char* name;
   U32 value;
};

// The OpenGL blend factor values a source may use, and those a destination may use.
constexpr BlendFactorName SourceFactors[] = {
   {"ZERO", 0},
   {"ONE", 1},
   {"DST_COLOR", 0x0306},
   {"ONE_MINUS_DST_COLOR", 0x0307},
   {"SRC_ALPHA", 0x0302},
   {"ONE_MINUS_SRC_ALPHA", 0x0303},
   {"DST_ALPHA", 0x0304},
   {"ONE_MINUS_DST_ALPHA", 0x0305},
   {"SRC_ALPHA_SATURATE", 0x0308},
};
constexpr BlendFactorName DestinationFactors[] = {
   {"ZERO", 0},
   {"ONE", 1},
   {"SRC_COLOR", 0x0300},
   {"ONE_MINUS_SRC_COLOR", 0x0301},
   {"SRC_ALPHA", 0x0302},
   {"ONE_MINUS_SRC_ALPHA", 0x0303},
   {"DST_ALPHA", 0x0304},
   {"ONE_MINUS_DST_ALPHA", 0x0305},
};

template <size_t N>
S32 factorValue(const BlendFactorName (&table)[N], const char* name)
{
   for (const BlendFactorName& entry : table)
      if (strCompareNoCase(entry.name, name) == 0)
         return S32(entry.value);
   return -1;
}

template <size_t N>
const char* factorName(const BlendFactorName (&table)[N], U32 value)
{
   for (const BlendFactorName& entry : table)
      if (entry.value == value)
         return entry.name;
   return "";
}
} // namespace

S32 h2dSceneObject::getSrcBlendFactorValue(const char* name)
{
   return factorValue(SourceFactors, name);
}

S32 h2dSceneObject::getDstBlendFactorValue(const char* name)
{
   return factorValue(DestinationFactors, name);
}

const char* h2dSceneObject::getSrcBlendFactorName(U32 value)
{
   return factorName(SourceFactors, value);
}

const char* h2dSceneObject::getDstBlendFactorName(U32 value)
{
   return factorName(DestinationFactors, value);
}

void h2dSceneObject::setBlendOptions() const
{
   if (!mBlendingEnabled)
   {
      resetBlendOptions();
      return;
   }
   const F32 colour[4] = {mBlendColor.red, mBlendColor.green, mBlendColor.blue, mBlendColor.alpha};
   glEnable(GL_BLEND);
   glBlendFunc(GLenum(mSrcBlendFactor), GLenum(mDstBlendFactor));
   glColor4fv(colour);
}

void h2dSceneObject::resetBlendOptions()
{
   glDisable(GL_BLEND);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
