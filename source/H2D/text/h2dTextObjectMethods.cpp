// The text object's script methods: its font sizes.
#include "H2D/text/h2dTextObject.h"
#include "console/consoleConstructor.h"
#include "platform/platformString.h"

// Script bindings that convert string arguments to numbers and hand the work to the text object's
// method of the same name. The two counts after the return type are the fewest and most arguments
// accepted; they include the two entries ahead of the script's own, so those start at argv[2]. No
// range is checked at this level: the object receives the sizes as converted. The two adding calls
// pass the object's success flag back to the script.
ConsoleMethod(h2dTextObject, addFontSize, bool, 3, 3,
              "(S32 fontSize)\nAdds a font size to the text object. Additional font sizes can make the font look "
              "better at more display sizes and resolutions.@param fontSize The font size to add to the text "
              "object.\n@return Whether or not the creation of the font was successful.")
{
   return object->addFontSize(strToInt(argv[2]));
}

ConsoleMethod(h2dTextObject, removeFontSize, void, 3, 3,
              "(S32 fontSize)\nRemoves a font from the text object.\n@param fontSize The font size to remove from "
              "the text object.\n@return No return value.")
{
   object->removeFontSize(strToInt(argv[2]));
}

ConsoleMethod(h2dTextObject, removeAllFontSizes, void, 2, 2,
              "()\nRemoves all of the font sizes from the text object. Effectively, all fonts will be removed, so, "
              "nothing will be rendered until a font size is added.\n@return No return value.")
{
   object->removeAllFontSizes();
}

ConsoleMethod(h2dTextObject, addAutoFontSize, bool, 5, 5,
              "(S32 screenHeight, F32 cameraHeight, F32 characterHeight)\nAdds a font size based on a screen height, "
              "camera height, and character height. The resulting font size is automatically calculated.\n@param "
              "screenHeight The height of the screen to generate the font for.\n@param cameraHeight The height of "
              "the camera to generate the font for.\n@param characterHeight The height of the text in world units "
              "to generate the size for.\n@return Whether or not the font was created successfully.")
{
   // The screen height is a whole count, while the two world heights keep their fractions. The
   // fixed count of 5 guarantees that argv[4] exists.
   return object->addAutoFontSize(strToInt(argv[2]), strToFloat(argv[3]), strToFloat(argv[4]));
}
