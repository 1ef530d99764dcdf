// Console types: the text conversion of typed engine storage behind persistent fields and bound
// variables. Each type is one static ConsoleBaseType that parses texts into its storage and
// formats the storage back into text; types are named everywhere through their id variables
// (TypeS32, TypeBool, ...), numbered in construction order.
#pragma once

#include "platform/types.h"

// The names of an enumerated field's values: count pairs of (value, name).
struct EnumTable
{
   struct Enums
   {
      S32 index;
      const char* label;
   };

   S32 size;
   const Enums* table;
};

class ConsoleBaseType
{
public:
   ConsoleBaseType(const ConsoleBaseType&) = delete;
   ConsoleBaseType& operator=(const ConsoleBaseType&) = delete;
   virtual ~ConsoleBaseType() = default;

   // Parses argc texts into the storage at dataPtr.
   virtual void setData(void* dataPtr, S32 argc, const char** argv, const EnumTable* table, U32 flag) = 0;
   // The storage's value as text; valid until the next return buffer is handed out.
   virtual const char* getData(void* dataPtr, const EnumTable* table, U32 flag) = 0;
   // The short name shown in documentation ("int", "ColorF", ...).
   virtual const char* getTypeClassName() = 0;
   virtual bool isDatablock() { return false; }
   // Adjusts a text before it is set; by default the text itself.
   virtual const char* prepData(const char* data, char* buffer, U32 bufferSize);

   S32 getTypeID() const { return mTypeID; }
   S32 getTypeSize() const { return mTypeSize; }
   const char* getTypeName() const { return mTypeName; }
   const char* getInspectorFieldType() const { return mInspectorFieldType; }
   void setInspectorFieldType(const char* type) { mInspectorFieldType = type; }
   ConsoleBaseType* getNext() const { return mNext; }

   // Builds the table of types by id (Con::init).
   static void initialize();
   // The type of that id; none for an id no type has, or before initialize.
   static ConsoleBaseType* getType(S32 typeID);
   // The type whose id variable has that name ("TypeS32"), or none.
   static ConsoleBaseType* findTypeByName(const char* typeName);
   static ConsoleBaseType* getListHead() { return smListHead; }
   // Number of types constructed.
   static S32 getTypeCount() { return smTypeCount; }

protected:
   // Takes the next id, writes it to the type's id variable and links the type into the list.
   ConsoleBaseType(S32 size, S32* idPtr, const char* typeName);

private:
   static ConsoleBaseType* smListHead;
   static S32 smTypeCount;

   ConsoleBaseType* mNext;
   S32 mTypeID;
   S32 mTypeSize;
   const char* mTypeName;
   const char* mInspectorFieldType = nullptr;
};

namespace Con
{
// Parses argc texts into element index of the storage through the type of that id. An unknown
// type id is reported and stores nothing.
void setData(S32 type, void* dataPtr, S32 index, S32 argc, const char** argv, const EnumTable* table = nullptr,
             U32 flag = 0);
// Element index of the storage as text through the type of that id; "" for an unknown type.
const char* getData(S32 type, void* dataPtr, S32 index, const EnumTable* table = nullptr, U32 flag = 0);
} // namespace Con

// ---- Declaring types -------------------------------------------------------------------------
// A header declares the id variable with DefineConsoleType(TypeName). One source file defines
// the type with ConsoleType(className, TypeName, size) followed by the bodies of
// ConsoleGetType(TypeName) and ConsoleSetType(TypeName); the class is ConsoleTypeTypeName. A
// type defined with ConsolePrepType also gives the body of ConsolePrepData(TypeName).

#define DefineConsoleType(type) extern S32 type;

#define ConsoleTypeClass(type, ...)                                                                           \
   S32 type = -1;                                                                                             \
   namespace                                                                                                  \
   {                                                                                                          \
   class ConsoleType##type : public ConsoleBaseType                                                           \
   {                                                                                                          \
   public:                                                                                                    \
      ConsoleType##type(S32 size, S32* idPtr, const char* typeName) : ConsoleBaseType(size, idPtr, typeName)  \
      {                                                                                                       \
      }                                                                                                       \
      /* Runs only as the program exits: kept with the other code that runs then alone. */                    \
      [[gnu::cold]] ~ConsoleType##type() override = default;                                                  \
      void setData(void* dataPtr, S32 argc, const char** argv, const EnumTable* table, U32 flag) override;    \
      const char* getData(void* dataPtr, const EnumTable* table, U32 flag) override;                          \
      const char* getTypeClassName() override;                                                                \
      __VA_ARGS__                                                                                             \
   };                                                                                                         \
   }

#define ConsoleTypeInstance(className, type, size)                                                            \
   const char* ConsoleType##type::getTypeClassName()                                                          \
   {                                                                                                          \
      return className;                                                                                       \
   }                                                                                                          \
   static ConsoleType##type gConsoleType##type##Instance(size, &type, #type)

// A type with the standard operations.
#define ConsoleType(className, type, size)                                                                    \
   ConsoleTypeClass(type)                                                                                     \
   ConsoleTypeInstance(className, type, size)

// A type that also prepares texts before they are set.
#define ConsolePrepType(className, type, size)                                                                \
   ConsoleTypeClass(type, const char* prepData(const char* data, char* buffer, U32 bufferSize) override;)     \
   ConsoleTypeInstance(className, type, size)

#define ConsoleGetType(type)                                                                                  \
   const char* ConsoleType##type::getData([[maybe_unused]] void* dataPtr,                                     \
                                          [[maybe_unused]] const EnumTable* table,                            \
                                          [[maybe_unused]] U32 flag)

#define ConsoleSetType(type)                                                                                  \
   void ConsoleType##type::setData([[maybe_unused]] void* dataPtr, [[maybe_unused]] S32 argc,                 \
                                   [[maybe_unused]] const char** argv,                                        \
                                   [[maybe_unused]] const EnumTable* table, [[maybe_unused]] U32 flag)

#define ConsolePrepData(type)                                                                                 \
   const char* ConsoleType##type::prepData(const char* data, char* buffer, U32 bufferSize)

// ---- The general types -----------------------------------------------------------------------

DefineConsoleType(TypeString)
DefineConsoleType(TypeCaseString)
DefineConsoleType(TypeFilename)
DefineConsoleType(TypeS8)
DefineConsoleType(TypeS32)
DefineConsoleType(TypeS32Vector)
DefineConsoleType(TypeF32)
DefineConsoleType(TypeF32Vector)
DefineConsoleType(TypeBool)
DefineConsoleType(TypeBoolVector)
DefineConsoleType(TypeEnum)
DefineConsoleType(TypeFlag)
DefineConsoleType(TypeColorF)
DefineConsoleType(TypeColorI)
DefineConsoleType(TypeSimObjectPtr)
DefineConsoleType(TypeSimObjectName)
