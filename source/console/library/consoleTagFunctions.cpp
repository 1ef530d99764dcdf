// Script functions over tagged strings: texts that begin with the byte 1, the tag number and a
// space before the text itself.
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "platform/platformString.h"

namespace
{
constexpr char TagMarker = 1;
}

ConsoleFunctionGroupBegin(TaggedStrings, "Functions dealing with tagging/detagging strings.");

ConsoleFunction(detag, const char*, 2, 2,
                "( tagID ) Use the detag function to convert a tag to a string.\n"
                "@return The text of a tagged string without its tag, or any other text unchanged.")
{
   // An empty argument also leaves here, since its first byte is the terminator and not the
   // marker.
   if (argv[1][0] != TagMarker)
      return argv[1];
   // Only the first space separates tag and text; later ones belong to the text. The marker
   // followed by "12 Hello there" gives "Hello there".
   const char* space = strFindChar(argv[1], ' ');
   // A marker without any space has no text part, so the result is empty.
   return space ? space + 1 : "";
}

ConsoleFunction(getTag, const char*, 2, 2,
                "( taggedString ) Use the getTag function to retrieve the tag ID associated with a previously "
                "tagged string.\n"
                "@return The tag number of a tagged string, or any other text unchanged.")
{
   if (argv[1][0] != TagMarker)
      return argv[1];
   // Steps over the marker byte, so that the result starts with the tag number.
   const char* tag = argv[1] + 1;
   const char* space = strFindChar(tag, ' ');
   // The marker followed by "12 Hello" gives a copy of "12". With no space, the whole rest counts
   // as the tag and needs no copy, as it already ends in the right place.
   return space ? Con::getReturnCopy(tag, U32(space - tag)) : tag;
}

ConsoleFunctionGroupEnd(TaggedStrings);
