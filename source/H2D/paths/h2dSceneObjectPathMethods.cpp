// The scene object's side of path following: the path it is on, and its script method.
#include "H2D/paths/h2dPath.h"
#include "H2D/scene/h2dSceneObject.h"

#include "console/consoleConstructor.h"

h2dPath* h2dSceneObject::getAttachedToPath() const
{
   return static_cast<h2dPath*>(mAttachedToPath.getObject());
}

void h2dSceneObject::setAttachedToPath(h2dPath* path)
{
   mAttachedToPath = path;
}

ConsoleMethod(h2dSceneObject, getAttachedToPath, S32, 2, 2, "() - The id of the path the object follows, 0 when none.")
{
   h2dPath* path = object->getAttachedToPath();
   return path ? S32(path->getId()) : 0;
}
