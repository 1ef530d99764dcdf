// The scene object's blending script methods: the blend switch, the source and destination
// factors by name, and the blend colour under both spellings of its name.
#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dUtility.h"
#include "H2D/scene/h2dBlendFactorNames.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"

namespace
{
using FactorLookup = S32 (*)(const char*);

// The factor of the name, or the fallback after the warning when the table has no such name.
// The single-factor setters fall back on the factor they had: an unknown one would reach the GL
// blend function as an invalid enumerant.
U32 factorOr(FactorLookup lookup, const char* name, U32 fallback, const char* refusal)
{
   // The lookup answers in a signed type so that a negative number can mean "no such name". Zero
   // counts as a found factor, since GL_ZERO has that value, so the test below must stay "less
   // than zero" and not become "not positive".
   const S32 value = lookup(name);
   if (value < 0)
   {
      // The caller's text is the format string itself, so each refusal passed in needs exactly one
      // %s, which takes the rejected name.
      Con::warnf(refusal, name);
      return fallback;
   }
   return U32(value);
}

// Both spellings of the setter end here. One argument is parsed as a whole colour; three or four
// are read as separate channels, alpha being 1.0 when left out. Two arguments, or a single one
// that does not parse, lead to the warning and leave the object's colour as it was.
void setBlendColour(h2dSceneObject* object, S32 argc, const char** argv)
{
   // Script arguments start at argv[2], so three channels arrive with argc 5 and give 3 here.
   // argv[5] exists only when this count is 4, which is why alpha is read conditionally.
   const S32 argCount = argc - 2;
   ColorF colour;
   if (argCount == 1 && h2dParseColour(argv[2], colour))
      object->setBlendColor(colour);
   else if (argCount == 3 || argCount == 4)
      object->setBlendColor(ColorF(strToFloat(argv[2]), strToFloat(argv[3]), strToFloat(argv[4]),
                                   argCount == 4 ? strToFloat(argv[5]) : 1.0f));
   else
      Con::warnf("h2dSceneObject::setBlendColour() - Invalid Number of parameters!");
}

const char* getBlendColour(h2dSceneObject* object)
{
   const ColorF& colour = object->getBlendColor();
   return h2dFormatResult("%f %f %f %f", colour.red, colour.green, colour.blue, colour.alpha);
}
} // namespace

ConsoleMethod(h2dSceneObject, setBlendingStatus, void, 3, 3, "(bool blendStatus?) Whether the object blends.")
{
   // The object takes switch and factors in one call, so the present factors are handed back to it
   // unchanged.
   object->setBlending(strToBool(argv[2]), object->getSrcBlendFactor(), object->getDstBlendFactor());
}

ConsoleMethod(h2dSceneObject, getBlendingStatus, bool, 2, 2, "() Whether the object blends.")
{
   return object->getBlendingEnabled();
}

ConsoleMethod(h2dSceneObject, setSrcBlendFactor, void, 3, 3, "(srcBlendFactor) The source blend factor by name.")
{
   // The current factor is the fallback, so after an unknown name the call below sets the same
   // three values the object already had.
   const U32 factor = factorOr(&h2dGetSrcBlendFactorValue, argv[2], object->getSrcBlendFactor(),
                                      "h2dSceneObject::setSrcBlendFactor() - Invalid srcBlendFactor '%s'; kept!");
   object->setBlending(object->getBlendingEnabled(), factor, object->getDstBlendFactor());
}

ConsoleMethod(h2dSceneObject, setDstBlendFactor, void, 3, 3, "(dstBlendFactor) The destination blend factor by name.")
{
   const U32 factor = factorOr(&h2dGetDstBlendFactorValue, argv[2], object->getDstBlendFactor(),
                                      "h2dSceneObject::setDstBlendFactor() - Invalid dstBlendFactor '%s'; kept!");
   object->setBlending(object->getBlendingEnabled(), object->getSrcBlendFactor(), factor);
}

ConsoleMethod(h2dSceneObject, getSrcBlendFactor, const char*, 2, 2, "() The source blend factor's name.")
{
   return h2dGetSrcBlendFactorName(object->getSrcBlendFactor());
}

ConsoleMethod(h2dSceneObject, getDstBlendFactor, const char*, 2, 2, "() The destination blend factor's name.")
{
   return h2dGetDstBlendFactorName(object->getDstBlendFactor());
}

ConsoleMethod(h2dSceneObject, setBlending, void, 3, 5,
              "(bool blendStatus?, [srcBlendFactor = GL_SRC_ALPHA], [dstBlendFactor = GL_ONE_MINUS_SRC_ALPHA]) "
              "The blend switch and factors.")
{
   // The GL enumerant values of the two defaults, for straight alpha blending: source times alpha
   // plus destination times one minus alpha.
   constexpr U32 SourceAlpha = 0x0302, OneMinusSourceAlpha = 0x0303;
   // A left-out factor means the default, not the factor in force: calling this with the switch
   // alone also replaces factors set earlier by setSrcBlendFactor or setDstBlendFactor. An unknown
   // name ends at the same default, but with a warning.
   const U32 source = argc > 3 ? factorOr(&h2dGetSrcBlendFactorValue, argv[3], SourceAlpha,
                                          "h2dSceneObject::setBlending() - Invalid srcBlendFactor '%s', "
                                          "defaulting to SRC_ALPHA!")
                               : SourceAlpha;
   // With argc 4 only the source was given, so argv[4] must not be read and the destination takes
   // its default.
   const U32 destination = argc > 4 ? factorOr(&h2dGetDstBlendFactorValue, argv[4], OneMinusSourceAlpha,
                                               "h2dSceneObject::setBlending() - Invalid dstBlendFactor '%s', "
                                               "defaulting to ONE_MINUS_SRC_ALPHA!")
                                    : OneMinusSourceAlpha;
   object->setBlending(strToBool(argv[2]), source, destination);
}

ConsoleMethod(h2dSceneObject, getBlending, const char*, 2, 2, "() The blend switch and the two factors' names.")
{
   // The three fields stand in the order setBlending takes them, with the switch written as 1 or
   // 0.
   return h2dFormatResult("%d %s %s", object->getBlendingEnabled() ? 1 : 0,
                          h2dGetSrcBlendFactorName(object->getSrcBlendFactor()),
                          h2dGetDstBlendFactorName(object->getDstBlendFactor()));
}

// The limits of 3 and 6 let one to four arguments through; the helper then refuses a count of two.
ConsoleMethod(h2dSceneObject, setBlendColour, void, 3, 6,
              "(float red, float green, float blue, [float alpha = 1.0]) The colour the object blends with.")
{
   setBlendColour(object, argc, argv);
}

ConsoleMethod(h2dSceneObject, setBlendColor, void, 3, 6,
              "(float red, float green, float blue, [float alpha = 1.0]) The colour the object blends with.")
{
   setBlendColour(object, argc, argv);
}

ConsoleMethod(h2dSceneObject, setBlendAlpha, void, 3, 3, "(float alpha) The blend colour's alpha alone.")
{
   // A copy is changed and handed back through the setter, which keeps red, green and blue as they
   // were. The alpha is passed on as read, without clamping here.
   ColorF colour = object->getBlendColor();
   colour.alpha = strToFloat(argv[2]);
   object->setBlendColor(colour);
}

ConsoleMethod(h2dSceneObject, getBlendColour, const char*, 2, 2, "() The blend colour: red green blue alpha.")
{
   return getBlendColour(object);
}

ConsoleMethod(h2dSceneObject, getBlendColor, const char*, 2, 2, "() The blend colour: red green blue alpha.")
{
   return getBlendColour(object);
}

ConsoleMethod(h2dSceneObject, getBlendAlpha, F64, 2, 2, "() The blend colour's alpha.")
{
   return object->getBlendColor().alpha;
}
