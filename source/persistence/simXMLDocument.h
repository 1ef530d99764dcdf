// SimXMLDocument: the script object through which scripts read and write XML documents over
// TinyXML: loading and parsing, a stack of elements to walk the document with, an attribute
// cursor, texts, CDATA sections and comments, an object's fields as elements, and saving in
// the engine's layout under the preference folder. Whatever a document's encoding, scripts
// read and write its texts in UTF-8, the engine's text; it is saved in the encoding it was
// read in.
#pragma once

#include "sim/simObject.h"
#include "core/vector.h"
#include "persistence/xmlText.h"

class TiXmlAttribute;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

class SimXMLDocument : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(SimXMLDocument, SimObject);

   SimXMLDocument();
   ~SimXMLDocument() override;

   bool onAdd() override;
   void onRemove() override;

   // Clears the document, the element stack and the attribute cursor.
   void reset();
   // Loads from the preference folder's copy of the file when the resource manager knows it,
   // else from the name as given; false (with the document's error) when it fails.
   bool loadFile(const char* fileName);
   // Saves under the preference folder, through the resource manager's writable-path test.
   bool saveFile(const char* fileName);
   // Resets, then parses the text; false (with the document's error) when it is malformed.
   bool parse(const char* text);
   // "No document", the document's error, or "".
   const char* getErrorDesc() const;
   void clearError();

   bool pushFirstChildElement(const char* name);
   bool pushChildElement(S32 index);
   bool nextSiblingElement(const char* name);
   const char* elementValue() const;
   void popElement();

   const char* attribute(const char* name) const;
   bool attributeExists(const char* name) const;
   const char* firstAttribute();
   const char* lastAttribute();
   const char* nextAttribute();
   const char* prevAttribute();
   void setAttribute(const char* name, const char* value);
   void setObjectAttributes(const char* objectName);

   void pushNewElement(const char* name);
   void addNewElement(const char* name);
   void addHeader();
   void addComment(const char* comment);
   const char* readComment(S32 index);
   void addText(const char* text);
   const char* getText() const;
   void removeText();
   void addData(const char* text);
   const char* getData() const;

   TiXmlDocument* getDocument() const { return mDocument; }
   // The encoding the document was read in, and is saved in; UTF-8 for a new document.
   const XmlEncoding::Encoding& getEncoding() const { return mForm.encoding; }
   U32 getStackSize() const { return mElementStack.size(); }

private:
   // The top element, none for an empty stack or an empty top.
   TiXmlElement* top() const;
   // The top element, or the document when the stack is empty; none for an empty top.
   TiXmlNode* parent() const;
   // The top's first child when it is a node of that kind, else none.
   TiXmlNode* firstChildOfKind(int kind) const;
   // False, with a console error, when a new element would nest deeper than documents may.
   bool hasRoomForElement(const char* method) const;
   // Parses text into the document, reporting a failure on the console.
   bool parseText(const char* text, const char* origin);

   TiXmlDocument* mDocument;
   XmlText::TextForm mForm;
   Vector<TiXmlElement*> mElementStack;
   const TiXmlAttribute* mCurrentAttribute;
};
