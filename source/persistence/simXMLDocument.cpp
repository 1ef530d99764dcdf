// The XML document object: its document, element stack and attribute cursor.
#include "persistence/simXMLDocument.h"

#include <cstring>
#include <tinyxml.h>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/escapes.h"
#include "console/library/scriptPathExpansion.h"
#include "sim/simBase.h"
#include "core/fileStream.h"
#include "core/memory.h"
#include "core/resManager.h"
#include "core/wholeRead.h"
#include "persistence/xmlText.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

// Lets scripts build, load, walk and save an XML tree held by TinyXML. The object owns the tree;
// the element stack and attribute cursor only point into it, so both are dropped whenever the tree
// is cleared or deleted. Work happens at the stack's last entry: pushes go down,
// nextSiblingElement moves sideways in place and popElement goes back up. Loading and parsing fill
// the tree and record the form it was read in, which saveFile uses to render it. The tree exists
// only between onAdd and onRemove; outside that, calls find no document and change nothing.
IMPLEMENT_CONSOLE_CLASS(SimXMLDocument);

namespace
{
constexpr U32 FileNameBufferSize = 1024;
}

SimXMLDocument::SimXMLDocument() : mDocument(nullptr), mCurrentAttribute(nullptr) {}

SimXMLDocument::~SimXMLDocument()
{
   // Covers an object destroyed without onRemove; after onRemove the pointer is null and this does
   // nothing.
   delete mDocument;
}

bool SimXMLDocument::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // onRemove leaves a null pointer, so an object that is added again gets a fresh document here.
   if (!mDocument)
      mDocument = new TiXmlDocument;
   return true;
}

void SimXMLDocument::onRemove()
{
   Parent::onRemove();
   // The stack and the cursor point into the document, so they are emptied before it is deleted.
   mElementStack.clear();
   mCurrentAttribute = nullptr;
   delete mDocument;
   // The destructor deletes this pointer too, and other methods test it for null before use.
   mDocument = nullptr;
}

TiXmlElement* SimXMLDocument::top() const
{
   return mElementStack.empty() ? nullptr : mElementStack.last();
}

TiXmlNode* SimXMLDocument::parent() const
{
   // An empty stack and an empty top differ here. With no entries, work goes to the document
   // itself; after nextSiblingElement has run out of siblings the result is null, so nothing is
   // found or added at the document's level.
   if (mElementStack.empty())
      return mDocument;
   return mElementStack.last();
}

bool SimXMLDocument::hasRoomForElement(const char* method) const
{
   if (mElementStack.size() < XmlText::MaxDepth)
      return true;
   Con::errorf("SimXMLDocument::%s - elements nest at most %u deep.", method, XmlText::MaxDepth);
   return false;
}

void SimXMLDocument::reset()
{
   if (mDocument)
      mDocument->Clear();
   // Back to the default form, so a document built next is not saved in the encoding of the last
   // one read.
   mForm = XmlText::TextForm();
   // Clear has deleted the elements, so pointers to them or their attributes must not stay.
   mElementStack.clear();
   mCurrentAttribute = nullptr;
}

// Needs a document, which both callers test for first. The reason for a failure comes from problem
// when XmlText::parse fills it, otherwise from TinyXML's own error with its row and column.
bool SimXMLDocument::parseText(const char* text, const char* origin)
{
   std::string problem;
   if (XmlText::parse(*mDocument, text, mForm, problem))
      return true;
   if (!problem.empty())
      Con::errorf("SimXMLDocument - %s: %s.", origin, problem.c_str());
   else
      Con::errorf("SimXMLDocument - %s: %s (line %d, column %d)", origin, mDocument->ErrorDesc(),
                  mDocument->ErrorRow(), mDocument->ErrorCol());
   return false;
}

bool SimXMLDocument::loadFile(const char* fileName)
{
   // Runs before any test, so a load that fails also loses the old contents.
   reset();
   if (!mDocument || !fileName)
      return false;
   char expanded[FileNameBufferSize];
   Con::expandOldScriptFilename(expanded, sizeof(expanded), fileName);
   const char* prefsPath = getPrefsPath(expanded);
   const char* path = prefsPath && *prefsPath && gResourceManager && gResourceManager->find(prefsPath) ? prefsPath
                                                                                                        : fileName;

   FileStream stream;
   if (!stream.open(path, FileStream::Read))
   {
      mDocument->SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
      return false;
   }
   U32 size = 0;
   char* text = WholeRead::readRest(stream, size, "SimXMLDocument::loadFile - the document");
   stream.close();
   bool read = text != nullptr;
   bool parsed = read && parseText(text, path);
   Memory::free(text);
   // parseText did not run, so the reason for getErrorDesc is recorded here.
   if (!read)
      mDocument->SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
   return parsed;
}

bool SimXMLDocument::saveFile(const char* fileName)
{
   if (!mDocument || !fileName || !gResourceManager)
      return false;
   char expanded[FileNameBufferSize];
   Con::expandOldScriptFilename(expanded, sizeof(expanded), fileName);
   // XML documents are always saved under the preference folder.
   const char* path = getPrefsPath(expanded);
   if (!path || !*path)
      return false;
   // The whole document is made before the file is opened: a document that cannot be saved
   // in its encoding leaves the file as it was.
   std::string bytes, problem;
   if (!XmlText::render(*mDocument, mForm, bytes, problem))
   {
      Con::errorf("SimXMLDocument::saveFile - %s cannot be saved: %s.", path, problem.c_str());
      return false;
   }
   FileStream stream;
   if (!gResourceManager->openFileForWrite(stream, path))
   {
      Con::errorf("Unable to open file '%s for writing.", path);
      return false;
   }
   // Writing can still fail after the file was opened, so the result is kept, the stream closed,
   // and the failure then reported and returned.
   bool written = stream.write(U32(bytes.size()), bytes.data());
   stream.close();
   if (!written)
      Con::errorf("SimXMLDocument::saveFile - writing %s failed.", path);
   return written;
}

bool SimXMLDocument::parse(const char* text)
{
   reset();
   // A null text fails only after the reset, so the old contents are gone either way.
   return mDocument && text && parseText(text, "parse");
}

const char* SimXMLDocument::getErrorDesc() const
{
   if (!mDocument)
      return "No document";
   return mDocument->Error() ? mDocument->ErrorDesc() : "";
}

void SimXMLDocument::clearError()
{
   if (mDocument)
      mDocument->ClearError();
}

bool SimXMLDocument::pushFirstChildElement(const char* name)
{
   // The cursor belongs to the element that was on top, so it is cleared even when no child is
   // found. The stack itself changes only on success.
   mCurrentAttribute = nullptr;
   TiXmlNode* node = parent();
   TiXmlElement* element = node ? node->FirstChildElement(name) : nullptr;
   if (!element)
      return false;
   mElementStack.push_back(element);
   return true;
}

// The index counts elements only, from 0: with the children comment, a, b, index 1 pushes b. An
// index past the last element leaves the stack as it was.
bool SimXMLDocument::pushChildElement(S32 index)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* node = parent();
   if (!node || index < 0)
      return false;
   TiXmlElement* element = node->FirstChildElement();
   for (S32 i = 0; element && i < index; i++)
      element = element->NextSiblingElement();
   if (!element)
      return false;
   mElementStack.push_back(element);
   return true;
}

bool SimXMLDocument::nextSiblingElement(const char* name)
{
   mCurrentAttribute = nullptr;
   if (mElementStack.empty())
      return false;
   // A reference into the stack, so the assignment replaces the top entry. When no sibling is left
   // the entry stays as null and keeps its place, and a popElement is still needed to return to
   // the level above.
   TiXmlElement*& slot = mElementStack.last();
   slot = slot ? slot->NextSiblingElement(name) : nullptr;
   return slot != nullptr;
}

const char* SimXMLDocument::elementValue() const
{
   TiXmlElement* element = top();
   return element ? element->Value() : "";
}

void SimXMLDocument::popElement()
{
   if (!mElementStack.empty())
      mElementStack.pop_back();
}

const char* SimXMLDocument::attribute(const char* name) const
{
   TiXmlElement* element = top();
   const char* value = element ? element->Attribute(name) : nullptr;
   // A missing element, a missing attribute and an empty value all give ""; attributeExists tells
   // the last one apart.
   return value ? value : "";
}

bool SimXMLDocument::attributeExists(const char* name) const
{
   TiXmlElement* element = top();
   return element && element->Attribute(name);
}

const char* SimXMLDocument::firstAttribute()
{
   TiXmlElement* element = top();
   mCurrentAttribute = element ? element->FirstAttribute() : nullptr;
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::lastAttribute()
{
   TiXmlElement* element = top();
   mCurrentAttribute = element ? element->LastAttribute() : nullptr;
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::nextAttribute()
{
   if (!top() || !mCurrentAttribute)
      return "";
   // Stepping past the end clears the cursor. With attributes a and b, firstAttribute gives a,
   // then nextAttribute gives b and then "", after which prevAttribute also gives "" until
   // firstAttribute or lastAttribute sets the cursor again.
   mCurrentAttribute = mCurrentAttribute->Next();
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

const char* SimXMLDocument::prevAttribute()
{
   if (!top() || !mCurrentAttribute)
      return "";
   mCurrentAttribute = mCurrentAttribute->Previous();
   return mCurrentAttribute ? mCurrentAttribute->Name() : "";
}

void SimXMLDocument::setAttribute(const char* name, const char* value)
{
   if (TiXmlElement* element = top())
      element->SetAttribute(name, value);
}

// Each call appends its Property elements after the children already there, so a second call on
// the same element adds a second set.
void SimXMLDocument::setObjectAttributes(const char* objectName)
{
   TiXmlElement* element = top();
   SimObject* object = objectName && *objectName ? Sim::findObject(objectName) : nullptr;
   if (!element || !object)
      return;
   element->SetAttribute("Name", object->getName() ? object->getName() : "");

   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      // Fields with a negative type and array fields are passed over.
      if (field.type < 0 || field.elementCount != 1)
         continue;
      const char* value = Con::getData(field.type, reinterpret_cast<U8*>(object) + field.offset, 0, field.table,
                                       field.flags);
      // The object is asked about the plain value first, and again below about the escaped text
      // that is actually stored.
      if (!value || !object->writeField(field.fieldName, value))
         continue;
      // The escaped form of any length: four bytes per byte at most.
      char* escaped = static_cast<char*>(Memory::alloc(U32(std::strlen(value)) * 4 + 1));
      expandEscape(escaped, value);
      if (object->writeField(field.fieldName, escaped))
      {
         ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
         TiXmlElement property("Property");
         property.SetAttribute("name", field.fieldName);
         property.SetAttribute("type", type ? type->getTypeName() : "TypeString");
         property.SetAttribute("data", escaped);
         // InsertEndChild stores a copy, so the local element may go out of scope.
         element->InsertEndChild(property);
      }
      Memory::free(escaped);
   }
}

void SimXMLDocument::pushNewElement(const char* name)
{
   TiXmlNode* node = parent();
   // Tested before the node is allocated. After a refusal the stack is unchanged, so later calls
   // still act on the old top.
   if (!node || !hasRoomForElement("pushNewElement"))
      return;
   TiXmlElement* element = node->LinkEndChild(new TiXmlElement(name))->ToElement();
   mElementStack.push_back(element);
}

void SimXMLDocument::addNewElement(const char* name)
{
   if (!mDocument || !hasRoomForElement("addNewElement"))
      return;
   if (mElementStack.size() >= 2)
   {
      // The entry under the top becomes the parent: with root and a on the stack, adding b links
      // it under root and leaves root and b.
      TiXmlElement* below = mElementStack[mElementStack.size() - 2];
      if (!below)
         return;
      mElementStack.last() = below->LinkEndChild(new TiXmlElement(name))->ToElement();
      return;
   }
   // With no entry or a single one, the new element is linked to the document itself and the stack
   // grows by one.
   mElementStack.push_back(mDocument->LinkEndChild(new TiXmlElement(name))->ToElement());
}

void SimXMLDocument::addHeader()
{
   // Appended like any other child, so it has to be called before elements are added for the
   // declaration to come first.
   if (mDocument)
      mDocument->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "yes"));
}

void SimXMLDocument::addComment(const char* comment)
{
   // A child of the current element, as the script method's usage says.
   if (TiXmlNode* node = parent())
      node->LinkEndChild(new TiXmlComment(comment));
}

const char* SimXMLDocument::readComment(S32 index)
{
   mCurrentAttribute = nullptr;
   TiXmlNode* node = parent();
   if (!node || index < 0)
      return "";
   // This index counts nodes of every kind, unlike pushChildElement's: with the children a,
   // comment, b, only index 1 gives the comment, and 0 and 2 give "".
   TiXmlNode* child = node->FirstChild();
   for (S32 i = 0; child && i < index; i++)
      child = child->NextSibling();
   return child && XmlText::getKind(child) == XmlText::Comment ? child->Value() : "";
}

void SimXMLDocument::addText(const char* text)
{
   // Uses top rather than parent, so with an empty stack no text is added to the document.
   if (TiXmlElement* element = top())
      element->LinkEndChild(new TiXmlText(text));
}

TiXmlNode* SimXMLDocument::firstChildOfKind(int kind) const
{
   TiXmlElement* element = top();
   TiXmlNode* child = element ? element->FirstChild() : nullptr;
   // Only the very first child is looked at: a text that follows a comment or an element is not
   // found.
   return child && XmlText::getKind(child) == kind ? child : nullptr;
}

const char* SimXMLDocument::getText() const
{
   TiXmlNode* text = firstChildOfKind(XmlText::Text);
   return text ? text->Value() : "";
}

void SimXMLDocument::removeText()
{
   // A node found here means that top is not null. RemoveChild deletes that one node; later texts
   // of the element stay.
   if (TiXmlNode* text = firstChildOfKind(XmlText::Text))
      top()->RemoveChild(text);
}

void SimXMLDocument::addData(const char* text)
{
   if (TiXmlElement* element = top())
   {
      TiXmlText* data = new TiXmlText(text);
      // The flag is what makes this node a CDATA section, the kind that getData asks for.
      data->SetCDATA(true);
      element->LinkEndChild(data);
   }
}

const char* SimXMLDocument::getData() const
{
   TiXmlNode* data = firstChildOfKind(XmlText::Data);
   return data ? data->Value() : "";
}
