// Copies of scene objects through the object stream: copy into an existing object of the same
// class, clone into a new one, and a copy file of one object saved and loaded again. Every copy
// takes a fresh serialise key from the scene graph, so the source writes itself whole.
#include "H2D/base/h2dObjectFile.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "component/behaviors/behaviorInstance.h"
#include "component/behaviors/behaviorTemplate.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/library/scriptPathExpansion.h"
#include "core/bitStream.h"
#include "platform/platformString.h"
#include "sim/simBase.h"

#include <cstring>

namespace
{
// Loads one object stream into object as a copy. When the stream is refused the object takes
// back the state it had, saved beforehand, so a failed copy changes nothing.
bool loadCopyStream(h2dSceneObject& object, Stream& stream)
{
   // The object must already be in a scene, since the graph is used at once for a key. copy() adds
   // it beforehand and loadCopy() refuses an object without one.
   h2dSceneGraph* graph = object.getSceneGraph();
   InfiniteBitStream before;
   // Saved before anything is read, because a refused stream may have changed part of the object
   // by then. If this save fails, the object has not been touched.
   if (!object.saveStream(before, graph->nextSerialiseKey(), 1))
      return false;
   const Vector<h2dSceneObject*> noneLoaded;
   if (object.loadStream(stream, graph, noneLoaded, true))
      return true;
   // Writing left the position at the end of the stream, so it must go back to the start before
   // the saved state can be read.
   before.setPosition(0);
   object.loadStream(before, graph, noneLoaded, true);
   return false;
}

// The source saved whole under a fresh key into a memory stream, rewound for reading.
bool saveToMemory(h2dSceneObject& source, InfiniteBitStream& stream)
{
   // The caller must have made sure that the source is in a scene, as the key comes from its
   // graph.
   if (!source.saveStream(stream, source.getSceneGraph()->nextSerialiseKey(), 1))
      return false;
   // Without the rewind a reader would start behind the data just written.
   stream.setPosition(0);
   return true;
}
} // namespace

bool h2dSceneObject::copy(h2dSceneObject* source, bool assignFields)
{
   // The names must be equal, so a derived class is refused as well: the stream is written by one
   // class and must be read by the same one.
   if (std::strcmp(source->getClassName(), getClassName()) != 0)
   {
      Con::warnf("h2dSceneObject::copy() - Cannot Copy; Objects are not the same type! (%s)->(%s)",
                 source->getClassName(), getClassName());
      return false;
   }
   h2dSceneGraph* graph = source->getSceneGraph();
   if (!graph)
   {
      Con::warnf("h2dSceneObject::copy() - Cannot Copy Source Object (%d); not in a scene!", S32(source->getId()));
      return false;
   }
   // Comes before the load because loadCopyStream takes the graph, and the key for its backup,
   // from this object.
   if (mpSceneGraph != graph)
      graph->addToScene(this, true);

   InfiniteBitStream stream;
   if (!saveToMemory(*source, stream))
   {
      Con::warnf("h2dSceneObject::copy() - Error saving Copy-stream!");
      return false;
   }
   if (!loadCopyStream(*this, stream))
   {
      Con::warnf("h2dSceneObject::copy() - Error loading Copy-stream!");
      return false;
   }
   // Done after the load, so the fields taken from the source have the last word over what the
   // stream set.
   if (assignFields)
      assignFieldsFrom(source);
   return true;
}

h2dSceneObject* h2dSceneObject::clone(bool assignFields)
{
   if (!mpSceneGraph)
   {
      Con::warnf("h2dSceneObject::clone() - Cannot Clone Object (%d); not in a scene!", S32(getId()));
      return nullptr;
   }
   // Creates the twin by class name, so it has the source's actual class even when called through
   // a base pointer. It stays unregistered until its state is complete.
   h2dSceneObject* twin = dynamic_cast<h2dSceneObject*>(ConsoleObject::create(getClassName()));
   if (!twin)
   {
      Con::warnf("h2dSceneGraph::clone() - Could not create Classname '%s'.", getClassName());
      return nullptr;
   }
   mpSceneGraph->addToScene(twin, false);

   InfiniteBitStream stream;
   if (!saveToMemory(*this, stream))
   {
      Con::warnf("h2dSceneObject::clone() - Error saving Clone-stream!");
      delete twin;
      return nullptr;
   }
   const Vector<h2dSceneObject*> noneLoaded;
   // Loads directly and not through loadCopyStream, because a new twin has no earlier state worth
   // restoring; on failure it is deleted.
   if (!twin->loadStream(stream, mpSceneGraph, noneLoaded, true))
   {
      Con::warnf("h2dSceneObject::clone() - Error loading Clone-stream!");
      delete twin;
      return nullptr;
   }
   if (assignFields)
      twin->assignFieldsFrom(this);
   // Registration comes last, so "onAdd" finds the state and the fields in place.
   // cloneWithBehaviors() does it the other way round and registers before copying the state.
   if (!twin->registerObject())
   {
      Con::warnf("h2dSceneGraph::clone() - Could not register object '%s'", getClassName());
      delete twin;
      return nullptr;
   }
   // The twin is returned registered and in the same scene as its source.
   return twin;
}

// Copies through setters and direct assignment instead of a stream, so it needs neither a scene
// nor a serialise key. It calls no "onAdd" itself; copyTo() does that afterwards, and
// cloneWithBehaviors() relies on registration for it.
void h2dSceneObject::copyStateTo(h2dSceneObject& destination)
{
   Parent::copyTo(&destination);
   // The configuration datablock, when the object has one, is passed on first: the values below
   // then overwrite what it applied.
   copyConfigDatablockTo(destination);
   destination.setUseMouseEvents(mUseMouseEvents);
   destination.setPaused(mPaused);
   destination.setVisible(mVisible);
   destination.setLifetime(mLifetime);

   destination.setPosition(mPhysics.getPosition());
   destination.setSize(mPhysics.getSize());
   destination.setRotation(mPhysics.getRotation());
   destination.mPhysics.setAutoRotation(mPhysics.getAutoRotation());
   destination.setFlip(mFlipX, mFlipY);
   destination.setSortPoint(mSortPoint);
   destination.setLayer(mLayer);
   destination.setGraphGroup(mGraphGroup);
   destination.setMountRotation(mMount.mountRotation);
   destination.setAutoMountRotation(mMount.autoMountRotation);
   destination.setWorldLimit(mWorldLimit.mode, mWorldLimit.min, mWorldLimit.max, mWorldLimit.callback);

   mCollision.copyTo(destination.mCollision);
   destination.mBlend = mBlend;

   // An alias for the destination's physics, used again for the polygon at the end of the method.
   h2dPhysics& body = destination.mPhysics;
   body.setCollisionPolyScale(mPhysics.getCollisionPolyScale());
   body.setCollisionCircleScale(mPhysics.getCollisionCircleScale());
   body.setCollisionMaxIterations(mPhysics.getCollisionMaxIterations());
   body.setCollisionDetection(mPhysics.getCollisionDetectionMode());
   body.setCollisionResponse(mPhysics.getCollisionResponseMode());
   body.setCollisionCircleSuperscribed(mPhysics.getCollisionCircleSuperscribed());
   body.setConstantForce(mPhysics.getConstantForce(), mPhysics.getGraviticConstantForce());
   body.setForceScale(mPhysics.getForceScale());
   body.setImmovable(mPhysics.getImmovable());
   body.setForwardOnly(mPhysics.getForwardOnly());
   body.setAutoMassInertia(mPhysics.getAutoMassInertia());
   body.setMass(mPhysics.getMass());
   body.setInertia(mPhysics.getInertia());
   body.setDensity(mPhysics.getDensity());
   body.setFriction(mPhysics.getFriction());
   body.setRestitution(mPhysics.getRestitution());
   body.setDamping(mPhysics.getDamping());
   body.setLinearVelocity(mPhysics.getLinearVelocity());
   body.setAngularVelocity(mPhysics.getAngularVelocity());
   body.setMinLinearVelocity(mPhysics.getMinLinearVelocity());
   body.setMaxLinearVelocity(mPhysics.getMaxLinearVelocity());
   body.setMinAngularVelocity(mPhysics.getMinAngularVelocity());
   body.setMaxAngularVelocity(mPhysics.getMaxAngularVelocity());

   mMount.copySettingsTo(destination.mMount);

   destination.assignDynamicFieldsFrom(this);
   for (U32 i = 0; i < getBehaviorCount(); i++)
   {
      // A behavior instance is not shared: the destination gets a new one made from the same
      // template. A behavior without a template, or whose template makes no instance, is left out
      // and the others are still copied.
      BehaviorInstance* source = getBehavior(S32(i));
      BehaviorTemplate* kind = source ? source->getTemplate() : nullptr;
      BehaviorInstance* instance = kind ? kind->createInstance() : nullptr;
      if (!instance)
         continue;
      // The fields are filled in before the instance is added, so it already carries its values
      // when the destination receives it.
      instance->assignDynamicFieldsFrom(source);
      destination.addBehavior(instance);
   }

   // A source outside any scene leaves the destination where it is, and a destination already in
   // the same scene is not added again.
   if (mpSceneGraph && destination.mpSceneGraph != mpSceneGraph)
      mpSceneGraph->addToScene(&destination, false);
   // Brings the spatial data up to date with the position, size and rotation set above before the
   // polygon is handed over.
   destination.updateSpatialConfig(true);
   const Vector<h2dVector>& polygon = mPhysics.getCollisionPolyBasis();
   // The basis is stored as h2dVector while setCollisionPolyCustom takes Point2F, so the points
   // are converted into a list of their own.
   Vector<Point2F> points;
   for (const h2dVector& point : polygon)
      points.push_back(Point2F(point.x, point.y));
   body.setCollisionPolyCustom(points.size(), points.address());
}

void h2dSceneObject::copyTo(SimObject* object)
{
   h2dSceneObject* destination = dynamic_cast<h2dSceneObject*>(object);
   if (!destination)
   {
      Con::warnf("h2dSceneObject::copyTo() - Cannot Copy; '%s' is not a scene object!", object->getIdString());
      return;
   }
   // The callbacks follow the whole copy, so scripts see the finished state. "onAddToScene" comes
   // second, with the graph's id, and is skipped when the destination is in no scene.
   copyStateTo(*destination);
   Con::executef(destination, 1, "onAdd");
   if (destination->mpSceneGraph)
      Con::executef(destination, 2, "onAddToScene", destination->mpSceneGraph->getIdString());
}

h2dSceneObject* h2dSceneObject::cloneWithBehaviors(bool disable)
{
   h2dSceneObject* twin = dynamic_cast<h2dSceneObject*>(ConsoleObject::create(getClassName()));
   if (!twin)
   {
      Con::errorf("h2dSceneObject::cloneWithBehaviors - Unable to create cloned object.");
      return nullptr;
   }
   // The fields are assigned before registration, so "onAdd" can already read them; the rest of
   // the state follows after it.
   twin->assignFieldsFrom(this);
   if (!twin->registerObject())
   {
      Con::warnf("h2dSceneObject::cloneWithBehaviors() - Unable to register cloned object.");
      delete twin;
      return nullptr;
   }
   // Registration ran "onAdd" already; the copy does not run it again.
   copyStateTo(*twin);
   // The twin is switched on even when the source was disabled. Passing disable does not switch it
   // off but leaves the enabled state as the copy made it.
   if (!disable)
      twin->setEnabled(true);
   return twin;
}

bool h2dSceneObject::saveCopy(const char* fileName)
{
   if (!mpSceneGraph)
   {
      Con::warnf("h2dSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!");
      return false;
   }
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), fileName);
   const h2dFileWarnings warnings{
      "h2dSceneObject::saveCopy() - Could not open File '%s' for Copy.",
      "h2dSceneObject::saveCopy() - Error Saving Copy!"};
   // The key is taken inside the callback, at the moment the stream is written. The callback's
   // result goes back to h2dSaveFile, which also holds the two warnings.
   return h2dSaveFile(path, warnings,
                      [&](Stream& stream) { return saveStream(stream, mpSceneGraph->nextSerialiseKey(), 1); });
}

bool h2dSceneObject::loadCopy(const char* fileName)
{
   if (!mpSceneGraph)
   {
      Con::warnf("h2dSceneObject::loadCopy() - Cannot Load a copy; not in a scene!");
      return false;
   }
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), fileName);
   const h2dFileWarnings warnings{
      "h2dSceneObject::loadCopy() - Could not Open File '%s' for Copy.",
      "h2dSceneObject::loadCopy() - Error Loading Copy!"};
   // Going through loadCopyStream means that a file whose contents are refused leaves the object
   // with the state it had.
   return h2dLoadFile(path, warnings, [&](Stream& stream) { return loadCopyStream(*this, stream); });
}

// ---- Script methods ---------------------------------------------------------------------------------

ConsoleMethod(h2dSceneObject, copy, bool, 3, 4,
              "(h2dSceneObject source, [bool assignFields = false]) Takes the state of an object of the same class.")
{
   // An unknown name and an object that is not a scene object both end as null, so copy() is not
   // called without a source.
   h2dSceneObject* source = dynamic_cast<h2dSceneObject*>(Sim::findObject(argv[2]));
   if (!source)
   {
      Con::warnf("h2dSceneObject::copy() - Invalid Object '%s'!", argv[2]);
      return false;
   }
   return object->copy(source, argc > 3 && strToBool(argv[3]));
}

ConsoleMethod(h2dSceneObject, clone, S32, 2, 3,
              "([bool assignFields = false]) A new object with this one's state; its id, or 0.")
{
   h2dSceneObject* twin = object->clone(argc > 2 && strToBool(argv[2]));
   // Scripts receive an id instead of a pointer, and 0 stands for failure, so the result can be
   // tested directly as true or false.
   return twin ? S32(twin->getId()) : 0;
}

ConsoleMethod(h2dSceneObject, cloneWithBehaviors, S32, 2, 3,
              "([bool disable = false]) A new object with this one's state and behaviors; its id, or 0.")
{
   h2dSceneObject* twin = object->cloneWithBehaviors(argc > 2 && strToBool(argv[2]));
   return twin ? S32(twin->getId()) : 0;
}

ConsoleMethod(h2dSceneObject, saveCopy, bool, 3, 3, "(fileName) Saves the object alone to a copy file.")
{
   return object->saveCopy(argv[2]);
}

ConsoleMethod(h2dSceneObject, loadCopy, bool, 3, 3, "(fileName) Takes the state saved in a copy file.")
{
   return object->loadCopy(argv[2]);
}
