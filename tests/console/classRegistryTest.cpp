// Tests of the class registry: representatives and their namespaces, field lists with groups,
// protected, deprecated and validated fields, network class ids, creation by name (with the
// script-class fallback) and by id, and enumerateConsoleClasses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console/consoleNamespace.h"
#include "console/consoleObject.h"
#include "support/consoleTestSupport.h"
#include "console/consoleTypes.h"
#include "sim/simObject.h"

using namespace ConsoleTest;

namespace
{
// Goes up and down with the validators' lifetimes, so a test can tell whether declaring the fields
// again left extra ones behind.
S32 gLiveValidators = 0;

class CountingValidator : public TypeValidator
{
public:
   CountingValidator() { gLiveValidators++; }
   ~CountingValidator() override { gLiveValidators--; }
   // typePtr is the address of the field's own storage, not of the object, and is read as an S32,
   // so this validator fits only fields of that type. It changes the value in place: 50 becomes
   // 10, while 10 and less stay.
   void validateType(ConsoleObject*, void* typePtr) override
   {
      S32* value = static_cast<S32*>(typePtr);
      if (*value > 10)
         *value = 10;
   }
};

// Returning false refuses the value. Only the first character is looked at, so "-5" is refused,
// "5" is taken, and so is an empty text, whose first character is the terminator.
bool refuseNegative(ConsoleObject*, const char* data)
{
   return data[0] != '-';
}

// Ignores the stored text, so that a test can tell this callback from the default one, which gives
// the text back.
const char* showBracketed(ConsoleObject*, const char*)
{
   return "[label]";
}

// Carries one field of each kind that the registry handles. The tests reach records by index, and
// the group markers take places of their own: count is record 1, the closing marker is record 3
// and limited is record 7. A field added or moved here shifts those numbers.
class RegistryBase : public ConsoleObject
{
public:
   DECLARE_CONSOLE_CLASS(RegistryBase, ConsoleObject);

   S32 count = 3;
   F32 speed = 0;
   S32 numbers[4] = {};
   StringTableEntry label = nullptr;
   S32 limited = 0;

   static void declareFields()
   {
      // Called first, so that inherited records come before the class's own. A child class reaches
      // these declarations through the same call.
      Parent::declareFields();
      addGroup("Misc Stuff", "Miscellaneous fields.");
      addField("count", TypeS32, FieldOffset(count, RegistryBase));
      addField("speed", TypeF32, FieldOffset(speed, RegistryBase), "How fast it goes.");
      endGroup("Misc Stuff");
      // The 4 is the element count of the array, where the declaration of speed has its
      // description.
      addField("numbers", TypeS32, FieldOffset(numbers, RegistryBase), 4);
      addDeprecatedField("oldField");
      addProtectedField("label", TypeString, FieldOffset(label, RegistryBase), refuseNegative, showBracketed,
                        "A protected label.");
      // A new validator is made each time this runs, including when RegistryChild runs it for its
      // own list. The registry takes charge of it and deletes it together with the record that
      // holds it.
      addFieldV("limited", TypeS32, FieldOffset(limited, RegistryBase), new CountingValidator);
   }
};
IMPLEMENT_CONSOLE_CLASS(RegistryBase);

// Adds a single field to the inherited ones, so its list is one longer than its parent's.
class RegistryChild : public RegistryBase
{
public:
   DECLARE_CONSOLE_CLASS(RegistryChild, RegistryBase);

   bool enabled = false;

   static void declareFields()
   {
      Parent::declareFields();
      addField("enabled", TypeBool, FieldOffset(enabled, RegistryChild));
   }
};
IMPLEMENT_CONSOLE_CLASS(RegistryChild);

// Declares no fields of its own and inherits none.
class RegistryEmpty : public ConsoleObject
{
public:
   DECLARE_CONSOLE_CLASS(RegistryEmpty, ConsoleObject);
};
IMPLEMENT_CONSOLE_CLASS(RegistryEmpty);

// Datablock classes of network class group 3, which no engine class uses, constructed in the
// order RegGamma, RegAlpha, RegBeta.
constexpr U32 TestNetGroup = 3;

// The group is given as a mask with one bit per group, here 1 << 3 = 8. The classes differ in name
// alone, so name order is what can set their ids apart.
#define TEST_DATABLOCK(className)                                                                             \
   class className : public ConsoleObject                                                                     \
   {                                                                                                          \
   public:                                                                                                    \
      DECLARE_CONSOLE_CLASS(className, ConsoleObject);                                                        \
   };                                                                                                         \
   IMPLEMENT_CONSOLE_CLASS_WITH(className, 1 << TestNetGroup, AbstractClassRep::NetClassTypeDataBlock)

TEST_DATABLOCK(RegGamma);
TEST_DATABLOCK(RegAlpha);
TEST_DATABLOCK(RegBeta);

class ClassRegistry : public ::testing::Test
{
protected:
   void SetUp() override { startConsole(); }
};

std::vector<std::string> splitTabs(const std::string& text)
{
   std::vector<std::string> parts;
   // Without this, an empty text would give one empty part instead of none.
   if (text.empty())
      return parts;
   size_t start = 0;
   for (;;)
   {
      size_t tab = text.find('\t', start);
      // At the last part tab is npos; the length is then still larger than what is left, and
      // substr stops at the end of the text.
      parts.push_back(text.substr(start, tab - start));
      if (tab == std::string::npos)
         return parts;
      start = tab + 1;
   }
}
} // namespace

// ---- Representatives and namespaces ------------------------------------------------------------

TEST_F(ClassRegistry, ClassNamesAreFoundWithTheirExactCase)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep("RegistryBase");
   ASSERT_EQ(rep, &RegistryBase::smClassRep);
   EXPECT_STREQ(rep->getClassName(), "RegistryBase");
   // Class names are told apart by letter case, unlike the namespace names looked up further down.
   // A null name is answered with null too.
   EXPECT_EQ(AbstractClassRep::findClassRep("registrybase"), nullptr);
   EXPECT_EQ(AbstractClassRep::findClassRep("NoSuchClass"), nullptr);
   EXPECT_EQ(AbstractClassRep::findClassRep(nullptr), nullptr);
   EXPECT_TRUE(AbstractClassRep::isInitialized());

   // The class's namespace is found without regard to letter case and knows its class.
   Namespace* ns = Namespace::find(StringTable::insert("REGISTRYBASE"), nullptr, false);
   ASSERT_NE(ns, nullptr);
   EXPECT_EQ(ns, rep->getNameSpace());
   EXPECT_EQ(ns->mClassRep, rep);
}

TEST_F(ClassRegistry, ParentsLinkTheirNamespacesAndAncestry)
{
   AbstractClassRep* base = &RegistryBase::smClassRep;
   AbstractClassRep* child = &RegistryChild::smClassRep;
   EXPECT_EQ(child->getParentClass(), base);
   // ConsoleObject has no representative of its own, so a class directly below it is the top of
   // the registered ancestry.
   EXPECT_EQ(base->getParentClass(), nullptr);
   EXPECT_EQ(child->getNameSpace()->mParent, base->getNameSpace());
   // The test runs from a class up to its ancestors and includes the class itself; it does not
   // hold the other way round or between siblings.
   EXPECT_TRUE(child->isClass(base));
   EXPECT_TRUE(child->isClass(child));
   EXPECT_FALSE(base->isClass(child));
   EXPECT_FALSE(child->isClass(&RegistryEmpty::smClassRep));

   RegistryChild object;
   EXPECT_EQ(object.getClassRep(), child);
   EXPECT_STREQ(object.getClassName(), "RegistryChild");
   // An object of the bare base class has no representative to ask, so its getters must answer
   // null, or an empty list, without following it.
   ConsoleObject plain;
   EXPECT_EQ(plain.getClassRep(), nullptr);
   EXPECT_EQ(plain.getClassName(), nullptr);
   EXPECT_TRUE(plain.getFieldList().empty());
}

TEST_F(ClassRegistry, NetworkTypesAndGroupsComeFromTheImplementMacro)
{
   EXPECT_EQ(RegistryBase::smClassRep.getClassGroupMask(), 0u);
   EXPECT_EQ(RegistryBase::smClassRep.getClassType(), AbstractClassRep::NetClassTypeNone);
   EXPECT_EQ(RegistryBase::smClassRep.getNetEventDir(), 0);
   // An id of -1 stands for none, and a class with an empty group mask has none in any group.
   for (U32 group = 0; group < AbstractClassRep::NetClassGroupsCount; group++)
      EXPECT_EQ(RegistryBase::smClassRep.getClassId(group), -1);
   EXPECT_EQ(RegAlpha::smClassRep.getClassGroupMask(), 1u << TestNetGroup);
   EXPECT_EQ(RegAlpha::smClassRep.getClassType(), AbstractClassRep::NetClassTypeDataBlock);
}

// ---- Field lists -------------------------------------------------------------------------------

TEST_F(ClassRegistry, FieldsAndMarkersAreListedInDeclarationOrder)
{
   // What one record should hold. A null group name or description means that the record must have
   // none; the markers and the deprecated field have an element count of 0.
   struct Expected
   {
      const char* name;
      S32 type;
      S32 elementCount;
      const char* groupName;
      const char* docs;
   };
   const Expected expected[] = {
      {"Misc_Stuff_begingroup", AbstractClassRep::StartGroupFieldType, 0, "Misc Stuff", "Miscellaneous fields."},
      {"count", TypeS32, 1, nullptr, nullptr},
      {"speed", TypeF32, 1, nullptr, "How fast it goes."},
      {"Misc_Stuff_endgroup", AbstractClassRep::EndGroupFieldType, 0, "Misc Stuff", nullptr},
      {"numbers", TypeS32, 4, nullptr, nullptr},
      {"oldField", AbstractClassRep::DeprecatedFieldType, 0, nullptr, nullptr},
      {"label", TypeString, 1, nullptr, "A protected label."},
      {"limited", TypeS32, 1, nullptr, nullptr},
   };
   const AbstractClassRep::FieldList& fields = RegistryBase::smClassRep.getFieldList();
   ASSERT_EQ(fields.size(), arrayLength(expected));
   for (U32 i = 0; i < fields.size(); i++)
   {
      SCOPED_TRACE(expected[i].name);
      const AbstractClassRep::Field& field = fields[i];
      // The pointer comparison shows that the name is interned. The text comparison adds the
      // spelling, because interning ignores letter case and keeps the form it saw first.
      EXPECT_EQ(field.fieldName, StringTable::insert(expected[i].name));
      EXPECT_STREQ(field.fieldName, expected[i].name);
      EXPECT_EQ(field.type, expected[i].type);
      EXPECT_EQ(field.elementCount, expected[i].elementCount);
      EXPECT_EQ(field.groupName, expected[i].groupName ? StringTable::insert(expected[i].groupName) : nullptr);
      EXPECT_EQ(field.docs, expected[i].docs ? StringTable::insert(expected[i].docs) : nullptr);
      EXPECT_FALSE(field.groupExpand);
      EXPECT_EQ(field.flags, 0u);
      EXPECT_EQ(field.table, nullptr);
   }
   // Index 1, because the group's opening marker is record 0.
   EXPECT_EQ(fields[1].offset, FieldOffset(count, RegistryBase));
}

TEST_F(ClassRegistry, EveryFieldIsFoundByNameAsTheFirstOfItsNameInTheList)
{
   U32 checked = 0;
   // Checks the lookup against a plain search from the front of the list, for the registered
   // classes. Where a name occurs more than once, the earliest record has to win.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      const AbstractClassRep::FieldList& fields = rep->getFieldList();
      for (const AbstractClassRep::Field& field : fields)
      {
         const AbstractClassRep::Field* first = nullptr;
         for (const AbstractClassRep::Field& earlier : fields)
            if (earlier.fieldName == field.fieldName)
            {
               first = &earlier;
               break;
            }
         EXPECT_EQ(rep->findField(field.fieldName), first) << rep->getClassName() << "." << field.fieldName;
         checked++;
      }
      // Letter case does not matter: names are interned without it.
      if (!fields.empty())
      {
         // The first record is used because no earlier one can share its name, so the expected
         // answer is known without a search.
         std::string upper = fields[0].fieldName;
         for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
         EXPECT_EQ(rep->findField(StringTable::insert(upper.c_str())), &fields[0]) << rep->getClassName();
      }
      EXPECT_EQ(rep->findField(StringTable::insert("noSuchFieldAnywhere")), nullptr);
      EXPECT_EQ(rep->findField(nullptr), nullptr);
   }
   // The engine's own classes are registered, so the walk saw real field lists.
   EXPECT_GT(checked, 0u);
}

TEST_F(ClassRegistry, FieldCallbacksDefaultToStoringAndShowingTheText)
{
   RegistryBase object;
   const AbstractClassRep::Field* count = object.findField(StringTable::insert("count"));
   ASSERT_NE(count, nullptr);
   // The callback just says whether the text may be stored. The same "-5" is accepted here and
   // refused for label, so the difference comes from the callback and not from the text.
   EXPECT_TRUE(count->setDataFn(&object, "-5"));
   EXPECT_STREQ(count->getDataFn(&object, "stored"), "stored");
   EXPECT_EQ(count->validator, nullptr);

   const AbstractClassRep::Field* label = object.findField(StringTable::insert("label"));
   ASSERT_NE(label, nullptr);
   EXPECT_FALSE(label->setDataFn(&object, "-5"));
   EXPECT_TRUE(label->setDataFn(&object, "5"));
   EXPECT_STREQ(label->getDataFn(&object, "stored"), "[label]");

   const AbstractClassRep::Field* limited = object.findField(StringTable::insert("limited"));
   ASSERT_NE(limited, nullptr);
   ASSERT_NE(limited->validator, nullptr);
   object.limited = 50;
   // The validator wants the address of the value, which is the object's address plus the field's
   // offset. The 50 set above is cut to 10 there.
   limited->validator->validateType(&object, reinterpret_cast<U8*>(&object) + limited->offset);
   EXPECT_EQ(object.limited, 10);

   EXPECT_EQ(object.findField(StringTable::insert("nothing")), nullptr);
}

TEST_F(ClassRegistry, FieldOffsetsAddressTheObjectsStorageThroughItsConsoleType)
{
   RegistryBase object;
   U8* base = reinterpret_cast<U8*>(&object);
   const AbstractClassRep::Field* count = object.findField(StringTable::insert("count"));
   const char* text = "42";
   // Values arrive as an array of texts with a count, so a single one is passed by the address of
   // its pointer. The 0 before the count is the element index.
   Con::setData(count->type, base + count->offset, 0, 1, &text);
   EXPECT_EQ(object.count, 42);

   const AbstractClassRep::Field* numbers = object.findField(StringTable::insert("numbers"));
   const char* seven = "7";
   // Index 3 is the last of the four elements. That numbers[2] stays 0 shows that the offset is
   // counted in whole elements.
   Con::setData(numbers->type, base + numbers->offset, 3, 1, &seven);
   EXPECT_EQ(object.numbers[3], 7);
   EXPECT_EQ(object.numbers[2], 0);

   const AbstractClassRep::Field* speed = object.findField(StringTable::insert("speed"));
   // 2.5 can be held exactly in a float, so the text is not subject to rounding.
   object.speed = 2.5f;
   EXPECT_STREQ(Con::getData(speed->type, base + speed->offset, 0), "2.5");
}

TEST_F(ClassRegistry, ChildrenListInheritedFieldsFirst)
{
   const AbstractClassRep::FieldList& baseFields = RegistryBase::smClassRep.getFieldList();
   const AbstractClassRep::FieldList& childFields = RegistryChild::smClassRep.getFieldList();
   // Eight inherited records and enabled make nine.
   ASSERT_EQ(childFields.size(), baseFields.size() + 1);
   for (U32 i = 0; i < baseFields.size(); i++)
      EXPECT_EQ(childFields[i].fieldName, baseFields[i].fieldName);
   // Names are interned without case: another class may have interned "Enabled" first.
   EXPECT_EQ(childFields.last().fieldName, StringTable::insert("enabled"));
   EXPECT_EQ(childFields.last().offset, FieldOffset(enabled, RegistryChild));
   // Each class owns its own validator.
   EXPECT_NE(childFields[7].validator, baseFields[7].validator);
   // A child's field must not show up in the parent's lookup.
   EXPECT_EQ(RegistryBase::smClassRep.findField(StringTable::insert("enabled")), nullptr);
}

TEST_F(ClassRegistry, ChildrenShareTheRecordsTheyInheritWithoutAValidator)
{
   const AbstractClassRep::FieldList& baseFields = RegistryBase::smClassRep.getFieldList();
   const AbstractClassRep::FieldList& childFields = RegistryChild::smClassRep.getFieldList();
   for (U32 i = 0; i < baseFields.size(); i++)
   {
      SCOPED_TRACE(baseFields[i].fieldName);
      // Only limited, record 7, has a validator, so it is the one record the child holds
      // separately. The other seven are compared by address: an equal copy would not pass.
      if (baseFields[i].validator)
         EXPECT_NE(&childFields[i], &baseFields[i]);
      else
         EXPECT_EQ(&childFields[i], &baseFields[i]);
   }
   // Found by name, a shared record is the same one the parent's list holds.
   StringTableEntry count = StringTable::insert("count");
   EXPECT_EQ(RegistryChild::smClassRep.findField(count), RegistryBase::smClassRep.findField(count));
   EXPECT_EQ(RegistryChild::smClassRep.findField(count), &childFields[1]);
}

TEST_F(ClassRegistry, AClassThatDeclaresNothingHasNoFields)
{
   EXPECT_TRUE(RegistryEmpty::smClassRep.getFieldList().empty());
   EXPECT_TRUE(RegAlpha::smClassRep.getFieldList().empty());
}

// ---- Network class ids -------------------------------------------------------------------------

TEST_F(ClassRegistry, ClassIdsFollowNameOrder)
{
   // The ids follow the names and not the order of construction, which was RegGamma, RegAlpha,
   // RegBeta. Numbering by construction would give RegGamma the 0.
   EXPECT_EQ(RegAlpha::smClassRep.getClassId(TestNetGroup), 0);
   EXPECT_EQ(RegBeta::smClassRep.getClassId(TestNetGroup), 1);
   EXPECT_EQ(RegGamma::smClassRep.getClassId(TestNetGroup), 2);
   EXPECT_EQ(RegAlpha::smClassRep.getClassId(0), -1);
   EXPECT_EQ(AbstractClassRep::getNetClassCount(TestNetGroup, AbstractClassRep::NetClassTypeDataBlock), 3u);
   // The ids 0 to 2 need two bits, as one bit tells only two classes apart. Where there are no
   // classes, the size is 0 bits.
   EXPECT_EQ(AbstractClassRep::getNetClassBitSize(TestNetGroup, AbstractClassRep::NetClassTypeDataBlock), 2u);
   EXPECT_EQ(AbstractClassRep::getNetClassCount(TestNetGroup, AbstractClassRep::NetClassTypeObject), 0u);
   EXPECT_EQ(AbstractClassRep::getNetClassBitSize(TestNetGroup, AbstractClassRep::NetClassTypeObject), 0u);
   EXPECT_EQ(AbstractClassRep::getNetClassCount(7, 0), 0u);
}

TEST_F(ClassRegistry, ObjectsAreCreatedByClassId)
{
   // Id 1 is RegBeta, the second by name.
   ConsoleObject* beta = ConsoleObject::create(TestNetGroup, AbstractClassRep::NetClassTypeDataBlock, 1);
   ASSERT_NE(beta, nullptr);
   EXPECT_EQ(beta->getClassRep(), &RegBeta::smClassRep);
   delete beta;

   // Three classes have the ids 0 to 2, so 3 is the first one past the end. The calls after it
   // vary the type and the group in the same way, and each has to give null.
   EXPECT_EQ(ConsoleObject::create(TestNetGroup, AbstractClassRep::NetClassTypeDataBlock, 3), nullptr);
   EXPECT_EQ(ConsoleObject::create(TestNetGroup, AbstractClassRep::NetClassTypeEvent, 0), nullptr);
   EXPECT_EQ(ConsoleObject::create(4, 0, 0), nullptr);
   EXPECT_EQ(ConsoleObject::create(0, 3, 0), nullptr);
   // U32_MAX has the same bits as -1, the value that means no id, and must not match a class by
   // way of that.
   EXPECT_EQ(ConsoleObject::create(TestNetGroup, AbstractClassRep::NetClassTypeDataBlock, U32_MAX), nullptr);
}

TEST_F(ClassRegistry, InitializingAgainKeepsFieldListsIdsAndValidators)
{
   const AbstractClassRep::Field* before = &RegistryBase::smClassRep.getFieldList()[7];
   TypeValidator* validator = before->validator;
   // Initializing again runs the declarations again and so makes new validators. The count and the
   // pointer are noted first, to show that the extra ones went and the original stayed in use.
   S32 live = gLiveValidators;
   AbstractClassRep::initialize();
   // The records declared again are dropped with their validators.
   EXPECT_EQ(gLiveValidators, live);
   // Still 8 and not 16: the second run does not append to the list.
   EXPECT_EQ(RegistryBase::smClassRep.getFieldList().size(), 8u);
   EXPECT_EQ(RegistryBase::smClassRep.getFieldList()[7].validator, validator);
   EXPECT_EQ(RegBeta::smClassRep.getClassId(TestNetGroup), 1);
   EXPECT_EQ(RegistryChild::smClassRep.getNameSpace()->mParent, RegistryBase::smClassRep.getNameSpace());
}

// ---- Creating by name --------------------------------------------------------------------------

TEST_F(ClassRegistry, RegisteredClassesAreCreatedByName)
{
   ConsoleObject* object = ConsoleObject::create("RegistryChild");
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->getClassRep(), &RegistryChild::smClassRep);
   // The default of 3 shows that the inherited members were constructed. The cast relies on the
   // class check just above.
   EXPECT_EQ(static_cast<RegistryChild*>(object)->count, 3);
   delete object;

   // Another letter case names no class, only the class's namespace, whose first registered
   // parent class is made; a class without a registered parent gives nothing.
   Capture capture;
   object = ConsoleObject::create("registrychild");
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->getClassRep(), &RegistryBase::smClassRep);
   delete object;
   EXPECT_EQ(ConsoleObject::create("registryempty"), nullptr);
   EXPECT_EQ(ConsoleObject::create("NeitherClassNorNamespace"), nullptr);
   EXPECT_EQ(ConsoleObject::create(nullptr), nullptr);
}

TEST_F(ClassRegistry, AScriptClassCreatesItsFirstRegisteredParentClass)
{
   // The first name is the parent and the second the child, so the chain runs from RegistryEnemy
   // over RegistryScriptMid to SimObject. The middle one is only a namespace, so the search has to
   // go on past it.
   ASSERT_TRUE(Con::linkNamespaces("SimObject", "RegistryScriptMid"));
   ASSERT_TRUE(Con::linkNamespaces("RegistryScriptMid", "RegistryEnemy"));
   ConsoleObject* created = ConsoleObject::create("RegistryEnemy");
   SimObject* object = dynamic_cast<SimObject*>(created);
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->getClassRep(), SimObject::getStaticClassRep());
   EXPECT_EQ(object->getSuperClassNamespace(), StringTable::insert("RegistryEnemy"));
   // The config field is the requested name with "Datablock" added, not the name of the class that
   // was made.
   EXPECT_STREQ(object->getDataField(StringTable::insert("config"), nullptr), "RegistryEnemyDatablock");
   delete object;
}

TEST_F(ClassRegistry, AScriptClassConfigNameIsCutToItsBuffer)
{
   // With "Datablock" added the text would be 309 characters. 255 of them are kept, so the ending
   // is lost and what remains is the start of the name.
   std::string longName(300, 'q');
   ASSERT_TRUE(Con::linkNamespaces("SimObject", longName.c_str()));
   SimObject* object = dynamic_cast<SimObject*>(ConsoleObject::create(longName.c_str()));
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(std::string(object->getDataField(StringTable::insert("config"), nullptr)), longName.substr(0, 255));
   delete object;
}

TEST_F(ClassRegistry, AScriptClassOfAClassThatIsNoSimObjectIsMadeWithAWarning)
{
   ASSERT_TRUE(Con::linkNamespaces("RegistryBase", "RegistryLoneScript"));
   // Started after the linking, so that the one message counted below comes from the creation.
   // RegistryBase derives from ConsoleObject alone, so the settings a SimObject would get cannot
   // be made on it.
   Capture capture;
   ConsoleObject* object = ConsoleObject::create("RegistryLoneScript");
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->getClassRep(), &RegistryBase::smClassRep);
   ASSERT_EQ(capture.messages.size(), 1u);
   EXPECT_EQ(capture.messages[0].level, U32(ConsoleLogEntry::Warning));
   delete object;
}

TEST_F(ClassRegistry, AScriptClassWithoutARegisteredParentCreatesNothing)
{
   // RegistryPlainParent names no registered class, so the chain ends without anything to create.
   ASSERT_TRUE(Con::linkNamespaces("RegistryPlainParent", "RegistryOrphan"));
   EXPECT_EQ(ConsoleObject::create("RegistryOrphan"), nullptr);
   // A namespace with no parent at all.
   Con::lookupNamespace("RegistryRootless");
   EXPECT_EQ(ConsoleObject::create("RegistryRootless"), nullptr);
}

TEST_F(ClassRegistry, ANamespaceLoopEndsTheSearch)
{
   ASSERT_TRUE(Con::linkNamespaces("RegistryLoopA", "RegistryLoopB"));
   ASSERT_TRUE(Con::linkNamespaces("RegistryLoopB", "RegistryLoopC"));
   ASSERT_TRUE(Con::linkNamespaces("RegistryLoopC", "RegistryLoopA"));
   // The start lies outside the loop: from it the search goes to A, C, B and A again. Comparing
   // with the starting point alone would never stop here, as the search does not come back to it.
   // The second creation below starts on the loop itself.
   ASSERT_TRUE(Con::linkNamespaces("RegistryLoopA", "RegistryLoopStart"));
   EXPECT_EQ(ConsoleObject::create("RegistryLoopStart"), nullptr);
   EXPECT_EQ(ConsoleObject::create("RegistryLoopB"), nullptr);
   // The links belong to the console and not to this test, so the loop is opened before other
   // tests follow them.
   EXPECT_TRUE(Con::unlinkNamespaces("RegistryLoopC", "RegistryLoopA"));
}

// ---- enumerateConsoleClasses -------------------------------------------------------------------

TEST_F(ClassRegistry, EnumerateListsDerivedClassesSorted)
{
   // The base class itself is part of the answer. The names are separated by tabs, and an unknown
   // name, or one in another letter case, gives an empty text.
   EXPECT_STREQ(Con::executef(2, "enumerateConsoleClasses", "RegistryBase"), "RegistryBase\tRegistryChild");
   EXPECT_STREQ(Con::executef(2, "enumerateConsoleClasses", "RegistryChild"), "RegistryChild");
   EXPECT_STREQ(Con::executef(2, "enumerateConsoleClasses", "NotAClass"), "");
   EXPECT_STREQ(Con::executef(2, "enumerateConsoleClasses", "registrybase"), "");
}

TEST_F(ClassRegistry, EnumerateWithoutBaseListsEveryClassOnceByTypeAndName)
{
   std::vector<std::string> names = splitTabs(Con::executef(1, "enumerateConsoleClasses"));
   U32 registered = 0;
   for (AbstractClassRep* walk = AbstractClassRep::getClassList(); walk; walk = walk->getNextClass())
      registered++;
   // Equal counts alone would not rule out a name listed twice in place of another; the strict
   // order checked below does.
   ASSERT_EQ(names.size(), registered);
   // Written as i + 1 < size because size() - 1 would wrap round to a huge number if the list were
   // empty.
   for (size_t i = 0; i + 1 < names.size(); i++)
   {
      AbstractClassRep* a = AbstractClassRep::findClassRep(names[i].c_str());
      AbstractClassRep* b = AbstractClassRep::findClassRep(names[i + 1].c_str());
      ASSERT_NE(a, nullptr) << names[i];
      ASSERT_NE(b, nullptr) << names[i + 1];
      // Type decides first and the name only within a type. Both comparisons are strict, so a
      // repeated name fails.
      bool ordered = a->getClassType() < b->getClassType() ||
                     (a->getClassType() == b->getClassType() && names[i] < names[i + 1]);
      EXPECT_TRUE(ordered) << names[i] << " before " << names[i + 1];
   }
   // The datablocks come after every class without a network type.
   auto position = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
   // By name alone RegAlpha would come before RegistryEmpty, as 'A' sorts before 'i'; only the
   // network type puts it behind.
   EXPECT_LT(position("RegistryEmpty"), position("RegAlpha"));
   EXPECT_LT(position("RegAlpha"), position("RegBeta"));
   EXPECT_LT(position("RegBeta"), position("RegGamma"));
}

TEST_F(ClassRegistry, EnumerateTakesAtMostOneArgument)
{
   Capture capture;
   // The count of 3 includes the function's own name, so two arguments are passed, one too many.
   // The call then gives an empty text and leaves a message.
   EXPECT_STREQ(Con::executef(3, "enumerateConsoleClasses", "RegistryBase", "extra"), "");
   EXPECT_FALSE(capture.messages.empty());
}
