// The scene object's persistent fields. Each runs the object's own setter (with its checks) and
// answers false, so the field system never stores the text itself. Values held by the object
// are read from their members; values held by the physics body (or the link points) are read
// through a getter, their console type pointing at a proxy that is never read as a value.
// Written as script, mounts are carried by the dynamic field "mountToID" and the mount values
// appear only while the object is mounted.
#include "H2D/base/h2dArguments.h"
#include "H2D/base/h2dPoint2FVectorType.h"
#include "H2D/physics/h2dCollisionModeNames.h"
#include "H2D/physics/h2dCollisionPreferences.h"
#include "H2D/scene/h2dBlendFactorNames.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneObjectDatablock.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/stringStack.h"
#include "console/mathConsoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

#include <cstdlib>
#include <initializer_list>

namespace
{
// Translates between script text and the state of a scene object, its mount and its physics body.
// The field table is built once for the class, so setters and getters receive the object as an
// argument and reach their target through self or body. On a write, text is parsed and passed to a
// setter; on a read, it comes from the member itself or from a getter that formats the body's
// value with the same console type. Saving runs the other way: writeFields prepares the mount and
// lets the parent write, and writeField decides which fields stay out of the script.
h2dSceneObject& self(ConsoleObject* object)
{
   return *static_cast<h2dSceneObject*>(object);
}

// Setters that use this skip the object's own methods and change the body alone. Mass is written
// this way, for example, while Density goes through self.
h2dPhysics& body(ConsoleObject* object)
{
   return self(object).getPhysics();
}

// The text a console type gives a value, the same as a field of that type stored in the object.
template <class T>
const char* typedText(S32 type, T value, const EnumTable* table = nullptr)
{
   // T has to be exactly what the console type reads through the pointer, such as F32 for TypeF32,
   // because the address is passed untyped. It is the address of a parameter, so the text handed
   // back must not depend on it after the return.
   return Con::getData(type, &value, 0, table);
}

const char* numberText(F32 value)
{
   return typedText(TypeF32, value);
}

const char* flagText(bool value)
{
   return typedText(TypeBool, value);
}

const char* pointText(const h2dVector& value)
{
   // Converted first because TypePoint2F reads a Point2F from the address, not an h2dVector.
   return typedText(TypePoint2F, Point2F(value.x, value.y));
}

const char* pointListText(const Vector<h2dVector>& points)
{
   // Rebuilt as Point2F for the same reason as in pointText. The list is local and gone on return;
   // only the text made from it goes to the caller.
   Vector<Point2F> list;
   for (const h2dVector& point : points)
      list.push_back(Point2F(point.x, point.y));
   return Con::getData(TypePoint2FVector, &list, 0);
}

Vector<Point2F> pointList(const char* text)
{
   Vector<Point2F> points;
   // Two numbers make a point, and integer division drops an odd one at the end. "1 2 3 4" has
   // four elements, so the points are read from elements 0 and 2 and give (1,2) and (3,4); "1 2 3"
   // gives only (1,2). Fewer than two elements give an empty list.
   const U32 count = h2dStringElementCount(text) / 2;
   for (U32 i = 0; i < count; i++)
   {
      const h2dVector point = h2dParseVector(text, i * 2);
      points.push_back(Point2F(point.x, point.y));
   }
   return points;
}

// An enumeration table built from a name function, for values first to last.
template <U32 Count>
struct NameTable
{
   // The table below points into this array, so a NameTable must stay where it was built: a copy
   // would still refer to the entries of the original. The functions below therefore keep theirs
   // in statics and hand out only the address of the table.
   EnumTable::Enums entries[Count];
   EnumTable table;
   NameTable(U32 first, const char* (*name)(U32))
   {
      // The index runs from zero while the value starts at first, so a table with first 1 and
      // Count 6 holds the values 1 to 6. The name pointers are stored as they come, so the name
      // function must return text that outlives the table.
      for (U32 i = 0; i < Count; i++)
         entries[i] = {S32(first + i), name(first + i)};
      table = {S32(Count), entries};
   }
};

// A free function with the plain signature that NameTable's constructor takes.
const char* worldLimitName(U32 mode)
{
   return h2dSceneObject::getWorldLimitModeName(mode);
}

const EnumTable* worldLimitTable()
{
   // WorldLimitInvalid serves as the count, so the table covers every value from 0 up to the one
   // before it. A new mode belongs before WorldLimitInvalid to be included.
   static NameTable<h2dSceneObject::WorldLimitInvalid> names(0, worldLimitName);
   return &names.table;
}

const EnumTable* detectionTable()
{
   // Covers the values 0 to 3. The count is written out by hand, so a new detection mode needs it
   // raised here before the field can offer the name.
   static NameTable<4> names(0, h2dCollisionDetectionName);
   return &names.table;
}

const EnumTable* responseTable()
{
   // Starts at 1, unlike the detection table, and covers 1 to 6; the value 0 has no name in this
   // table.
   static NameTable<6> names(1, h2dCollisionResponseName);
   return &names.table;
}

StringTableEntry fieldName(const char* name)
{
   // Goes through the string table so that the result can be compared with another field name by
   // pointer, as writeField does.
   return StringTable::insert(name);
}
} // namespace

// Describes the class and touches no instance, so the lambdas capture nothing and work on the
// object handed to them. A null getter means the value is read from the member at the given
// offset. A field whose offset lies in mFieldProxy must therefore have a getter, or a read would
// show the proxy instead of the object's value.
void h2dSceneObject::declareFields()
{
   Parent::declareFields();
   h2dCollisionPreferences::bind();
   using Object = h2dSceneObject;

   addProtectedField(
      "scenegraph", TypeSimObjectName, FieldOffset(mFieldProxy.object, Object),
      [](ConsoleObject* object, const char* data) {
         // Text that names no object, or one that is not a scene graph, leaves the object in the
         // scene it is in. Empty text therefore does not take it out of a scene either.
         if (h2dSceneGraph* graph = dynamic_cast<h2dSceneGraph*>(Sim::findObject(data)))
            graph->addToScene(&self(object), true);
         return false;
      },
      [](ConsoleObject* object, const char*) -> const char* {
         // The graph may be set by name but reads back as its id, and as empty text when the
         // object is in no scene.
         h2dSceneGraph* graph = self(object).getSceneGraph();
         return graph ? graph->getIdString() : "";
      });

   addProtectedField(
      "config", TypeString, FieldOffset(mFieldProxy.object, Object),
      [](ConsoleObject* object, const char* data) {
         self(object).setConfigDatablock(data);
         return false;
      },
      [](ConsoleObject* object, const char*) -> const char* {
         // Both the datablock and its name can be missing; either case reads as empty text, so the
         // caller never gets null.
         h2dSceneObjectDatablock* datablock = self(object).getConfigDatablock();
         const char* name = datablock ? datablock->getName() : nullptr;
         return name ? name : "";
      });

   addField("UseMouseEvents", TypeBool, FieldOffset(mUseMouseEvents, Object));
   addField("Paused", TypeBool, FieldOffset(mPaused, Object));
   // Written through setVisible but read straight from mVisible, so setVisible has to keep that
   // member up to date for a read to show the change.
   addProtectedField("Visible", TypeBool, FieldOffset(mVisible, Object), [](ConsoleObject* object, const char* data) {
      self(object).setVisible(strToBool(data));
      return false;
   }, nullptr);
   addProtectedField("Lifetime", TypeF32, FieldOffset(mLifetime, Object), [](ConsoleObject* object, const char* data) {
      self(object).setLifetime(strToFloat(data));
      return false;
   }, nullptr);

   // ---- Placement, held by the body ----
   addProtectedField(
      "Position", TypePoint2F, FieldOffset(mFieldProxy.point, Object),
      [](ConsoleObject* object, const char* data) {
         // The value goes in first and updateSpatialConfig follows, so that the update works from
         // the new position. Size, Rotation, FlipX and FlipY keep the same order; a setter without
         // the second call would leave the spatial state behind the body.
         self(object).setPosition(h2dParseVector(data));
         self(object).updateSpatialConfig(true);
         return false;
      },
      [](ConsoleObject* object, const char*) { return pointText(body(object).getPosition()); });
   addProtectedField(
      "Size", TypePoint2F, FieldOffset(mFieldProxy.point, Object),
      [](ConsoleObject* object, const char* data) {
         self(object).setSize(h2dParseVector(data));
         self(object).updateSpatialConfig(true);
         return false;
      },
      [](ConsoleObject* object, const char*) { return pointText(body(object).getSize()); });
   addProtectedField(
      "Rotation", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         self(object).setRotation(strToFloat(data));
         self(object).updateSpatialConfig(true);
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getRotation()); });
   addProtectedField(
      "AutoRotation", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         // Goes to the body alone, with no spatial update, unlike Rotation above.
         body(object).setAutoRotation(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getAutoRotation()); });
   addProtectedField("FlipX", TypeBool, FieldOffset(mFlipX, Object), [](ConsoleObject* object, const char* data) {
      self(object).setFlipX(strToBool(data));
      self(object).updateSpatialConfig(true);
      return false;
   }, nullptr);
   addProtectedField("FlipY", TypeBool, FieldOffset(mFlipY, Object), [](ConsoleObject* object, const char* data) {
      self(object).setFlipY(strToBool(data));
      self(object).updateSpatialConfig(true);
      return false;
   }, nullptr);
   addProtectedField("SortPoint", TypePoint2F, FieldOffset(mSortPoint, Object),
                     [](ConsoleObject* object, const char* data) {
                        self(object).setSortPoint(h2dParseVector(data));
                        return false;
                     }, nullptr);
   addProtectedField("Layer", TypeS32, FieldOffset(mLayer, Object), [](ConsoleObject* object, const char* data) {
      // atoi gives 0 for text that is no number, so "abc" selects layer 0. A negative number wraps
      // in the cast: "-1" arrives as 4294967295, and it is up to setLayer to deal with a value
      // that large. GraphGroup is converted in the same way.
      self(object).setLayer(U32(std::atoi(data)));
      return false;
   }, nullptr);
   addProtectedField("GraphGroup", TypeS32, FieldOffset(mGraphGroup, Object),
                     [](ConsoleObject* object, const char* data) {
                        self(object).setGraphGroup(U32(std::atoi(data)));
                        return false;
                     }, nullptr);
   addProtectedField("MountRotation", TypeF32, FieldOffset(mMount.mountRotation, Object),
                     [](ConsoleObject* object, const char* data) {
                        self(object).setMountRotation(strToFloat(data));
                        return false;
                     }, nullptr);
   addProtectedField("AutoMountRotation", TypeF32, FieldOffset(mMount.autoMountRotation, Object),
                     [](ConsoleObject* object, const char* data) {
                        self(object).setAutoMountRotation(strToFloat(data));
                        return false;
                     }, nullptr);

   // ---- World limit ----
   addField("WorldLimitMode", TypeEnum, FieldOffset(mWorldLimit.mode, Object), 1, worldLimitTable());
   // The two corners are separate fields, each with its own setter, so while a script is being
   // loaded the new minimum can for a moment stand beside the old maximum.
   addProtectedField("WorldLimitMin", TypePoint2F, FieldOffset(mWorldLimit.min, Object),
                     [](ConsoleObject* object, const char* data) {
                        self(object).setWorldLimitMin(h2dParseVector(data));
                        return false;
                     }, nullptr);
   addProtectedField("WorldLimitMax", TypePoint2F, FieldOffset(mWorldLimit.max, Object),
                     [](ConsoleObject* object, const char* data) {
                        self(object).setWorldLimitMax(h2dParseVector(data));
                        return false;
                     }, nullptr);
   addField("WorldLimitCallback", TypeBool, FieldOffset(mWorldLimit.callback, Object));

   // ---- Collision ----
   addProtectedField("CollisionActiveSend", TypeBool, FieldOffset(mCollision.activeSend, Object),
                     [](ConsoleObject* object, const char* data) {
                        self(object).setCollisionActiveSend(strToBool(data));
                        return false;
                     }, nullptr);
   addProtectedField("CollisionActiveReceive", TypeBool, FieldOffset(mCollision.activeReceive, Object),
                     [](ConsoleObject* object, const char* data) {
                        self(object).setCollisionActiveReceive(strToBool(data));
                        return false;
                     }, nullptr);
   // From here to CollisionCallback the values are stored directly and no code of the object runs,
   // whereas the two active flags above go through setters. Anything that must react to a change
   // in these has to read the member when it needs it.
   addField("CollisionPhysicsSend", TypeBool, FieldOffset(mCollision.physicsSend, Object));
   addField("CollisionPhysicsReceive", TypeBool, FieldOffset(mCollision.physicsReceive, Object));
   addField("CollisionGroups", TypeS32, FieldOffset(mCollision.groups, Object));
   addField("CollisionLayers", TypeS32, FieldOffset(mCollision.layers, Object));
   addField("CollisionCallback", TypeBool, FieldOffset(mCollision.callback, Object));
   addProtectedField(
      "CollisionPolyScale", TypePoint2F, FieldOffset(mFieldProxy.point, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setCollisionPolyScale(h2dParseVector(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return pointText(body(object).getCollisionPolyScale()); });
   addProtectedField(
      "CollisionCircleScale", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setCollisionCircleScale(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getCollisionCircleScale()); });
   addProtectedField(
      "CollisionMaxIterations", TypeS32, FieldOffset(mFieldProxy.integer, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setCollisionMaxIterations(U32(std::atoi(data)));
         return false;
      },
      [](ConsoleObject* object, const char*) {
         // The body's count is unsigned; it is cast back because TypeS32 reads an S32 from the
         // address.
         return typedText(TypeS32, S32(body(object).getCollisionMaxIterations()));
      });
   addProtectedField(
      "CollisionDetectionMode", TypeEnum, FieldOffset(mFieldProxy.integer, Object),
      [](ConsoleObject* object, const char* data) {
         // The text is turned into a mode here, not by the field system, and the getter answers
         // with the name directly. The table is built from the same name function, so the names it
         // lists and the names read back agree.
         body(object).setCollisionDetection(h2dCollisionDetectionFromName(data));
         return false;
      },
      [](ConsoleObject* object, const char*) {
         return h2dCollisionDetectionName(body(object).getCollisionDetectionMode());
      },
      1, detectionTable());
   addProtectedField(
      "CollisionResponseMode", TypeEnum, FieldOffset(mFieldProxy.integer, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setCollisionResponse(h2dCollisionResponseFromName(data));
         return false;
      },
      [](ConsoleObject* object, const char*) {
         return h2dCollisionResponseName(body(object).getCollisionResponseMode());
      },
      1, responseTable());
   addProtectedField(
      "CollisionCircleSuperscribed", TypeBool, FieldOffset(mFieldProxy.flag, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setCollisionCircleSuperscribed(strToBool(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return flagText(body(object).getCollisionCircleSuperscribed()); });
   addProtectedField(
      "CollisionPolyList", TypePoint2FVector, FieldOffset(mFieldProxy.points, Object),
      [](ConsoleObject* object, const char* data) {
         // The points live only until the setter returns, so the pointer passed on is good for the
         // length of the call. Text with fewer than two numbers passes a count of zero.
         const Vector<Point2F> points = pointList(data);
         self(object).setCollisionPolyCustom(points.size(), points.address());
         return false;
      },
      [](ConsoleObject* object, const char*) { return pointListText(body(object).getCollisionPolyBasis()); });

   // ---- Blending ----
   addField("BlendingEnabled", TypeBool, FieldOffset(mBlend.enabled, Object));
   addProtectedField(
      "SrcBlendFactor", TypeString, FieldOffset(mFieldProxy.object, Object),
      [](ConsoleObject* object, const char* data) {
         h2dSceneObject& sceneObject = self(object);
         // A negative result means the name is unknown; the warning is printed and the old factor
         // stays. setBlending takes all three settings at once, so the enabled flag and the
         // destination factor are read and handed back unchanged.
         const S32 factor = h2dGetSrcBlendFactorValue(data);
         if (factor < 0)
            Con::warnf("h2dSceneObject - Invalid SrcBlendFactor '%s'; kept!", data);
         else
            sceneObject.setBlending(sceneObject.getBlendingEnabled(), U32(factor), sceneObject.getDstBlendFactor());
         return false;
      },
      [](ConsoleObject* object, const char*) { return h2dGetSrcBlendFactorName(self(object).getSrcBlendFactor()); });
   addProtectedField(
      "DstBlendFactor", TypeString, FieldOffset(mFieldProxy.object, Object),
      [](ConsoleObject* object, const char* data) {
         h2dSceneObject& sceneObject = self(object);
         // The mirror of SrcBlendFactor: here the source factor is the one handed back. Since each
         // field preserves the other, a script may set the two in either order.
         const S32 factor = h2dGetDstBlendFactorValue(data);
         if (factor < 0)
            Con::warnf("h2dSceneObject - Invalid DstBlendFactor '%s'; kept!", data);
         else
            sceneObject.setBlending(sceneObject.getBlendingEnabled(), sceneObject.getSrcBlendFactor(), U32(factor));
         return false;
      },
      [](ConsoleObject* object, const char*) { return h2dGetDstBlendFactorName(self(object).getDstBlendFactor()); });
   addProtectedField("BlendColor", TypeColorF, FieldOffset(mBlend.color, Object),
                     [](ConsoleObject* object, const char* data) {
                        // Three numbers are opaque; any other count changes nothing.
                        ColorF colour;
                        if (h2dParseColour(data, colour))
                           self(object).setBlendColor(colour);
                        return false;
                     }, nullptr);

   // ---- Physics, held by the body ----
   addProtectedField(
      "ConstantForce", TypePoint2F, FieldOffset(mFieldProxy.point, Object),
      [](ConsoleObject* object, const char* data) {
         // The body sets force and gravitic flag together, so each of the two fields passes back
         // the current value of the other. Writing "3 0" here while the flag is on changes the
         // force to (3,0) and leaves the flag on.
         body(object).setConstantForce(h2dParseVector(data), body(object).getGraviticConstantForce());
         return false;
      },
      [](ConsoleObject* object, const char*) { return pointText(body(object).getConstantForce()); });
   addProtectedField(
      "ConstantForceGravitic", TypeBool, FieldOffset(mFieldProxy.flag, Object),
      [](ConsoleObject* object, const char* data) {
         // Only the flag changes; the force is read from the body and given back.
         body(object).setConstantForce(body(object).getConstantForce(), strToBool(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return flagText(body(object).getGraviticConstantForce()); });
   addProtectedField(
      "ForceScale", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setForceScale(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getForceScale()); });
   addProtectedField(
      "Immovable", TypeBool, FieldOffset(mFieldProxy.flag, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setImmovable(strToBool(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return flagText(body(object).getImmovable()); });
   addProtectedField(
      "ForwardOnly", TypeBool, FieldOffset(mFieldProxy.flag, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setForwardOnly(strToBool(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return flagText(body(object).getForwardOnly()); });
   addProtectedField(
      "AutoMassInertia", TypeBool, FieldOffset(mFieldProxy.flag, Object),
      [](ConsoleObject* object, const char* data) {
         // While this flag is on, writeField keeps Mass and Inertia out of the script.
         body(object).setAutoMassInertia(strToBool(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return flagText(body(object).getAutoMassInertia()); });
   addProtectedField(
      "Mass", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setMass(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getMass()); });
   addProtectedField(
      "Inertia", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setInertia(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getInertia()); });
   addProtectedField(
      "Density", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         // Density, Friction, Restitution and Damping are set through the object but read from the
         // body. The object's setter must pass the value on to the body, or a read would still
         // show the old one.
         self(object).setDensity(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getDensity()); });
   addProtectedField(
      "Friction", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         self(object).setFriction(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getFriction()); });
   addProtectedField(
      "Restitution", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         self(object).setRestitution(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getRestitution()); });
   addProtectedField(
      "Damping", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         self(object).setDamping(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getDamping()); });
   addProtectedField(
      "LinearVelocity", TypePoint2F, FieldOffset(mFieldProxy.point, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setLinearVelocity(h2dParseVector(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return pointText(body(object).getLinearVelocity()); });
   addProtectedField(
      "AngularVelocity", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setAngularVelocity(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getAngularVelocity()); });
   addProtectedField(
      "MinLinearVelocity", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         // The four velocity limits are independent fields set one at a time, and nothing here
         // compares a minimum with its maximum.
         body(object).setMinLinearVelocity(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getMinLinearVelocity()); });
   addProtectedField(
      "MaxLinearVelocity", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setMaxLinearVelocity(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getMaxLinearVelocity()); });
   addProtectedField(
      "MinAngularVelocity", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setMinAngularVelocity(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getMinAngularVelocity()); });
   addProtectedField(
      "MaxAngularVelocity", TypeF32, FieldOffset(mFieldProxy.number, Object),
      [](ConsoleObject* object, const char* data) {
         body(object).setMaxAngularVelocity(strToFloat(data));
         return false;
      },
      [](ConsoleObject* object, const char*) { return numberText(body(object).getMaxAngularVelocity()); });

   // ---- Link points and the mount ----
   addProtectedField(
      "LinkPoints", TypePoint2FVector, FieldOffset(mFieldProxy.points, Object),
      [](ConsoleObject* object, const char* data) {
         h2dSceneObject& sceneObject = self(object);
         // The text replaces the whole list, so the old points go first; otherwise setting the
         // field twice would add the points twice. "1 0 0 1" leaves two link points, (1,0) and
         // (0,1), added in that order, and empty text leaves none.
         sceneObject.removeAllLinkPoints();
         for (const Point2F& point : pointList(data))
            sceneObject.addLinkPoint(h2dVector(point));
         return false;
      },
      [](ConsoleObject* object, const char*) { return self(object).mMount.getLinkPoints().getOffsetsText(); });
   // These five plain fields are the ones writeField drops while the object is not mounted. It
   // lists them by name, so a field renamed or added here needs the same change there.
   addField("MountOffset", TypePoint2F, FieldOffset(mMount.offset, Object));
   addField("MountForce", TypeF32, FieldOffset(mMount.force, Object));
   addField("MountTrackRotation", TypeBool, FieldOffset(mMount.trackRotation, Object));
   addField("MountOwned", TypeBool, FieldOffset(mMount.owned, Object));
   addField("MountInheritAttributes", TypeBool, FieldOffset(mMount.inheritAttributes, Object));
}

// Answers whether a field goes into the script. The parent is asked first and its refusal is
// final; each test after it can only leave out more.
bool h2dSceneObject::writeField(StringTableEntry name, const char* value)
{
   if (!Parent::writeField(name, value))
      return false;
   // A pointer comparison, which works because both names come from the string table. The field
   // reads back as an object id, and ids are handed out anew in each run, so a saved one would
   // mean nothing later.
   if (name == fieldName("scenegraph"))
      return false;
   // Compared without regard to case, since the list begins with a small letter and the declared
   // names with a capital. MountRotation and AutoMountRotation are not in the list, so they can be
   // written for an unmounted object too.
   if (!mMount.parent)
      for (const char* mountField :
           {"mountOffset", "mountForce", "mountTrackRotation", "mountOwned", "mountInheritAttributes"})
         if (strCompareNoCase(name, mountField) == 0)
            return false;
   // Leaving both out means a loaded script does not set mass or inertia by hand on a body that
   // has the automatic mode on. Density is still written.
   if (mPhysics.getAutoMassInertia() && (strCompareNoCase(name, "mass") == 0 || strCompareNoCase(name, "inertia") == 0))
      return false;
   // The last test covers every field that got this far: a value reported as already configured is
   // left out, which keeps the script down to what differs.
   return !holdsConfiguredValue(name, value);
}

void h2dSceneObject::writeFields(Stream& stream, U32 tabStop)
{
   // Has to come before the parent's pass, which writes the dynamic fields along with the
   // persistent ones. A mark made afterwards would miss the stream, and the mount would be lost
   // from the script.
   mMount.markParentForScript();
   Parent::writeFields(stream, tabStop);
}
