// The script methods of SimXMLDocument.
#include <cstdlib>
#include <cstring>

#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "persistence/simXMLDocument.h"
#include "platform/platformString.h"

namespace
{
// Texts of these results are cut at 255 bytes.
constexpr U32 ShortTextLength = 255;

// A text copied into a return buffer, cut at ShortTextLength bytes; a character of several
// bytes that the cut would split is left out whole, so the result stays UTF-8.
const char* returnShortText(const char* text)
{
   // Reads at most 255 bytes. A shorter text is returned whole.
   U32 length = U32(strnlen(text, ShortTextLength));
   // At the limit, text[255] is either the terminator or the first byte cut off, so reading it is
   // valid. While it is a continuation byte (10xxxxxx) the cut moves back: with 254 ASCII bytes
   // and then the two-byte C3 A9, text[255] is A9, the length drops to 254 and the character is
   // left out. A text of exactly 255 bytes has the terminator there and stays whole.
   if (length == ShortTextLength)
      while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
         length--;
   return Con::getReturnCopy(text, length);
}
} // namespace

// The two numbers after the return type are the least and most argument counts. They include two
// leading entries, so 2 means no script arguments and the first script argument is argv[2].
ConsoleMethod(SimXMLDocument, reset, void, 2, 2, "() Set this to default state at construction.")
{
   object->reset();
}

ConsoleMethod(SimXMLDocument, loadFile, S32, 3, 3, "(string fileName) Load file from given filename.")
{
   return object->loadFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, saveFile, S32, 3, 3, "(string fileName) Save file to given filename.")
{
   return object->saveFile(argv[2]) ? 1 : 0;
}

ConsoleMethod(SimXMLDocument, parse, S32, 3, 3,
              "(string txtXML) Create document from XML string.\n@return 1 when the text is a well-formed "
              "document, else 0 (getErrorDesc tells why).")
{
   return object->parse(argv[2]) ? 1 : 0;
}

// Does the same as reset, including the return to the default encoding.
ConsoleMethod(SimXMLDocument, clear, void, 2, 2, "() Clear contents of XML document.")
{
   object->reset();
}

// Copied, as with the other text results, because the pointer can lead into the document, which a
// later call may change or delete.
ConsoleMethod(SimXMLDocument, getErrorDesc, const char*, 2, 2, "() Get current error description.")
{
   return returnShortText(object->getErrorDesc());
}

ConsoleMethod(SimXMLDocument, clearError, void, 2, 2, "() Clear error description.")
{
   object->clearError();
}

ConsoleMethod(SimXMLDocument, pushFirstChildElement, bool, 3, 3,
              "(string name) Push first child element with given name onto stack.")
{
   return object->pushFirstChildElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushChildElement, bool, 3, 3,
              "(int index) Push the child element at the given index onto stack.")
{
   // Text that is no number converts to 0 and so picks the first child element; a negative index
   // gives false.
   return object->pushChildElement(std::atoi(argv[2]));
}

// On false the top entry is empty rather than removed, so a script that loops over siblings still
// calls popElement once after the loop.
ConsoleMethod(SimXMLDocument, nextSiblingElement, bool, 3, 3,
              "(string name) Set top element on stack to next element with given name.")
{
   return object->nextSiblingElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, elementValue, const char*, 2, 2, "() Get element value if it exists.")
{
   return returnShortText(object->elementValue());
}

ConsoleMethod(SimXMLDocument, popElement, void, 2, 2, "() Pop last element off of stack.")
{
   object->popElement();
}

// Values longer than 255 bytes are cut here, while getText and getData return theirs without this
// cut.
ConsoleMethod(SimXMLDocument, attribute, const char*, 3, 3, "(string attribute) Get attribute value if it exists.")
{
   return returnShortText(object->attribute(argv[2]));
}

ConsoleMethod(SimXMLDocument, attributeF32, F64, 3, 3, "(string attribute) Get attribute value if it exists.")
{
   // The value is narrowed to F32 before it is returned as F64, so "0.1" comes back as about
   // 0.100000001. A missing attribute reads as "" and gives 0.
   return F32(std::atof(object->attribute(argv[2])));
}

ConsoleMethod(SimXMLDocument, attributeS32, S32, 3, 3, "(string attribute) Get attribute value if it exists.")
{
   // Reads leading digits only: "12px" gives 12 and "3.9" gives 3. A missing attribute gives 0 as
   // well, so attributeExists is needed to tell it from a stored 0.
   return std::atoi(object->attribute(argv[2]));
}

ConsoleMethod(SimXMLDocument, attributeExists, bool, 3, 3,
              "(string attribute) Get true if named attribute exists.")
{
   return object->attributeExists(argv[2]);
}

ConsoleMethod(SimXMLDocument, firstAttribute, const char*, 2, 2,
              "() Obtain the name of the current element's first attribute.")
{
   // This moves the object's cursor as well as giving the name. A script walks all attributes by
   // calling nextAttribute until it returns "".
   return Con::getReturnCopy(object->firstAttribute());
}

ConsoleMethod(SimXMLDocument, lastAttribute, const char*, 2, 2,
              "() Obtain the name of the current element's last attribute.")
{
   return Con::getReturnCopy(object->lastAttribute());
}

ConsoleMethod(SimXMLDocument, nextAttribute, const char*, 2, 2,
              "() Get the name of the next attribute for the current element after a call to firstAttribute().")
{
   return Con::getReturnCopy(object->nextAttribute());
}

ConsoleMethod(SimXMLDocument, prevAttribute, const char*, 2, 2,
              "() Get the name of the previous attribute for the current element after a call to lastAttribute().")
{
   // Works from wherever the cursor stands, so it also steps back after nextAttribute, as long as
   // the cursor has not run off either end.
   return Con::getReturnCopy(object->prevAttribute());
}

ConsoleMethod(SimXMLDocument, setAttribute, void, 4, 4,
              "(string attributeName, string attributeValue) Set attribute of top stack element to given value.")
{
   object->setAttribute(argv[2], argv[3]);
}

ConsoleMethod(SimXMLDocument, setObjectAttributes, void, 3, 3,
              "(string attributeValue) Set attribute of top stack element to given value.\n"
              "Writes the named object's fields as Property elements under the top element.")
{
   // The argument is the name of the object to look up. When no such object is found, or the stack
   // has no top element, nothing is written.
   object->setObjectAttributes(argv[2]);
}

ConsoleMethod(SimXMLDocument, pushNewElement, void, 3, 3,
              "(string name) Create new element as child of current stack element and push new element on to "
              "stack.")
{
   // Gives no result to the script: at the depth limit only a console error tells that nothing was
   // pushed.
   object->pushNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addNewElement, void, 3, 3,
              "(string name) Create new element as child of current stack element and push new element on to "
              "stack.\nWith two or more elements on the stack the new element is a sibling of the top, which it "
              "replaces.")
{
   // Suits a run of siblings: pushNewElement opens the first one under its parent, and each
   // addNewElement then replaces it on the stack, so a single popElement returns to the parent.
   object->addNewElement(argv[2]);
}

ConsoleMethod(SimXMLDocument, addHeader, void, 2, 2, "() Add XML header to document.")
{
   object->addHeader();
}

ConsoleMethod(SimXMLDocument, addComment, void, 3, 3,
              "(string comment) Add the given comment as a child of current stack element.")
{
   object->addComment(argv[2]);
}

ConsoleMethod(SimXMLDocument, readComment, const char*, 3, 3,
              "(S32 index) Returns the comment at the specified index.")
{
   // The index counts all child nodes, and "" is also the result for a node that is no comment, so
   // "" does not mean that the children have ended. The call clears the attribute cursor too.
   return Con::getReturnCopy(object->readComment(std::atoi(argv[2])));
}

ConsoleMethod(SimXMLDocument, addText, void, 3, 3,
              "(string text) Add the given text as a child of current stack element.")
{
   object->addText(argv[2]);
}

ConsoleMethod(SimXMLDocument, getText, const char*, 2, 2, "() Gets the text from the current stack element.")
{
   // Finds a text only when it is the element's first child; a CDATA section in that place is read
   // with getData instead.
   return Con::getReturnCopy(object->getText());
}

ConsoleMethod(SimXMLDocument, removeText, void, 2, 2, "() Remove any text on the current stack element.")
{
   // Removes at most one node per call, the one getText would read.
   object->removeText();
}

ConsoleMethod(SimXMLDocument, addData, void, 3, 3,
              "(string text) Add the given text as a child of current stack element.\nThe text is kept as a "
              "CDATA section.")
{
   object->addData(argv[2]);
}

ConsoleMethod(SimXMLDocument, getData, const char*, 2, 2, "() Gets the text from the current stack element.")
{
   // Gives "" when the first child is plain text, even if a CDATA section follows it.
   return Con::getReturnCopy(object->getData());
}
