// The 3D shape object's construction, persistent fields, shape loading, skins, texture list,
// copy and the member setters of its orientation, offset and scale.
#include "H2D/shape3d/h2dShape3D.h"

#include "H2D/base/h2dArguments.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/library/scriptPathExpansion.h"
#include "console/mathConsoleTypes.h"
#include "core/resManager.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

#include <cstdlib>
#include <cstring>

// Binds a loaded shape instance to the settings that script can read and write. setShape is the
// centre: it drops the old instance and its animation thread, loads the new file and creates both
// afresh, so whatever lives in the instance has to be applied after it. Skins and the texture list
// work on the instance's material list and need a shape to be loaded. Rotation, angular velocity,
// offset and scale belong to the object itself and outlive a change of shape. Field setters and
// copyTo go through the public setters, which keep derived values such as the orientation in step.
IMPLEMENT_CONSOLE_CLASS(h2dShape3D);

namespace
{
// The dynamic fields a default scene-object datablock gets, so that values equal to a new
// object's count as defaults when objects are written as script.
constexpr const char* DatablockDefaults[][2] = {
   {"detailLevel", "0"},          {"intraDetailLevel", "1"}, {"shapeAngularVelocity", "0 0 0"},
   {"shapeOffset", "0 0 0"},      {"shapeRotation", "0 0 0"}, {"shapeScale", "1 1 1"},
};

Point3F parsedPoint(const char* data)
{
   F32 values[3];
   h2dParsePoint3F(data, 0, values);
   return Point3F(values[0], values[1], values[2]);
}

// The folder the shape file was found in; empty when the resource manager does not know it.
const char* folderOf(StringTableEntry shapeFile)
{
   const char* folder = gResourceManager ? gResourceManager->getPathOf(shapeFile) : nullptr;
   return folder ? folder : "";
}

h2dShape3D* shapeObject(ConsoleObject* object)
{
   return static_cast<h2dShape3D*>(object);
}
} // namespace

h2dShape3D::h2dShape3D()
{
   // The setters are used instead of plain assignments so that the orientation and the spinning
   // flag agree with the values from the start.
   setShapeRotation(Point3F(0, 0, 0));
   setShapeAngularVelocity(Point3F(0, 0, 0));
   setShapeOffset(Point3F(0, 0, 0));
   setShapeScale(Point3F(1, 1, 1));
   if (h2dSceneObjectDatablock* defaults = h2dSceneObjectDatablock::getDefault())
      for (const auto& [field, value] : DatablockDefaults)
         defaults->setDataField(StringTable::insert(field), nullptr, value);
}

h2dShape3D::~h2dShape3D()
{
   destroyShapeInstance();
}

void h2dShape3D::declareFields()
{
   // Declared before the animation, so that an object whose fields are set in this order has its
   // shape, and with it the animation thread, before a name is to be played.
   addProtectedField("shape", TypeFilename, FieldOffset(mShapeFile, h2dShape3D), &setShapeField, nullptr);
   addProtectedField("animation", TypeString, FieldOffset(mAnimationName, h2dShape3D), &setAnimationField, nullptr);
   addProtectedField("detailLevel", TypeS32, FieldOffset(mDetailLevel, h2dShape3D), &setDetailLevelField, nullptr);
   // Comes after detailLevel because that field's setter passes 1.0 as the intra detail; in the
   // other order the value given here would be replaced.
   addProtectedField("intraDetailLevel", TypeF32, FieldOffset(mIntraDetail, h2dShape3D), &setIntraDetailLevelField,
                     nullptr);
   addProtectedField("shapeAngularVelocity", TypePoint3F, FieldOffset(mAngularVelocity, h2dShape3D),
                     &setAngularVelocityField, nullptr);
   addProtectedField("shapeOffset", TypePoint3F, FieldOffset(mShapeOffset, h2dShape3D), &setOffsetField, nullptr);
   addProtectedField("shapeRotation", TypePoint3F, FieldOffset(mShapeRotation, h2dShape3D), &setRotationField,
                     nullptr);
   addProtectedField("shapeScale", TypePoint3F, FieldOffset(mShapeScale, h2dShape3D), &setScaleField, nullptr);
   Parent::declareFields();
}

bool h2dShape3D::setShapeField(ConsoleObject* object, const char* data)
{
   shapeObject(object)->setShape(data);
   return false;
}

bool h2dShape3D::setAnimationField(ConsoleObject* object, const char* data)
{
   shapeObject(object)->playAnimation(data, 0.0f, 0.0f);
   return false;
}

bool h2dShape3D::setDetailLevelField(ConsoleObject* object, const char* data)
{
   // Text that does not start with a number reads as level 0.
   shapeObject(object)->setDetailLevel(std::atoi(data), 1.0f);
   return false;
}

bool h2dShape3D::setIntraDetailLevelField(ConsoleObject* object, const char* data)
{
   h2dShape3D* shape = shapeObject(object);
   shape->setDetailLevel(shape->getDetailLevel(), F32(std::atof(data)));
   return false;
}

bool h2dShape3D::setAngularVelocityField(ConsoleObject* object, const char* data)
{
   shapeObject(object)->setShapeAngularVelocity(parsedPoint(data));
   return false;
}

bool h2dShape3D::setOffsetField(ConsoleObject* object, const char* data)
{
   shapeObject(object)->setShapeOffset(parsedPoint(data));
   return false;
}

bool h2dShape3D::setRotationField(ConsoleObject* object, const char* data)
{
   shapeObject(object)->setShapeRotation(parsedPoint(data));
   return false;
}

bool h2dShape3D::setScaleField(ConsoleObject* object, const char* data)
{
   shapeObject(object)->setShapeScale(parsedPoint(data));
   return false;
}

void h2dShape3D::destroyShapeInstance()
{
   if (!mShapeInstance)
      return;
   // The thread belongs to the instance and must be given back while that still exists. Clearing
   // both pointers lets setShape, onRemove and the destructor call this in turn without harm.
   if (mAnimationThread)
      mShapeInstance->destroyThread(mAnimationThread);
   mAnimationThread = nullptr;
   mShapeInstance.reset();
}

void h2dShape3D::clearTriggerStates()
{
   // The mask covers all 32 trigger bits at once.
   if (mShapeInstance)
      mShapeInstance->setTriggerStateBit(0xFFFFFFFF, false);
}

bool h2dShape3D::setShape(const char* fileName)
{
   if (!fileName)
   {
      Con::warnf("h2dShape3D::setShape() - Invalid Shape filename specified!");
      return false;
   }
   // From here on the old shape is gone, so a load that fails below leaves the object without an
   // instance. The null check above comes earlier and keeps the current shape.
   destroyShapeInstance();
   char expanded[256];
   // When the expansion fails, the name is used as it was given.
   const char* name = Con::expandOldScriptFilename(expanded, sizeof(expanded), fileName) ? expanded : fileName;
   // The handle's lock goes when it does; the instance holds its own.
   Resource<TSShape> shape(gResourceManager && name[0] ? gResourceManager->load(name, false) : nullptr);
   // Catches an empty name, a missing file and a resource that is not a shape, since the cast
   // gives null for each.
   if (!dynamic_cast<TSShape*>(shape.getInstance()))
   {
      Con::warnf("h2dShape3D::setShape() - Could not load shape '%s'.", fileName);
      return false;
   }
   mShapeFile = StringTable::insert(name);
   mShapeInstance = std::make_unique<TSShapeInstance>(shape, true);
   mShapeInstance->setCurrentDetail(0, 1.0f);
   // A shape without sequences gets no thread, and mAnimationThread stays null as
   // destroyShapeInstance left it.
   if (shape->sequences.size() > 0)
      mAnimationThread = mShapeInstance->addThread();
   clearTriggerStates();
   return true;
}

bool h2dShape3D::setSkin(const char* skinSet, const char* skinName)
{
   if (!mShapeInstance)
   {
      Con::warnf("h2dShape3D::setSkin() - Cannot set skin without a shape! SkinSet:%s/SkinName:%s", skinSet, skinName);
      return false;
   }
   char folder[256];
   strFormat(folder, sizeof(folder), "%s/%s", folderOf(mShapeFile), skinSet);
   // The list can be shared with other instances of the same shape, so this one takes its own copy
   // before changing it; otherwise the skin would appear on all of them.
   if (!mShapeInstance->ownMaterialList())
      mShapeInstance->cloneMaterialList();
   TSMaterialList* materials = mShapeInstance->getMaterialList();
   for (U32 i = 0; materials && i < materials->size(); i++)
   {
      const char* materialName = materials->getMaterialName(i);
      if (!materialName)
         continue;
      char path[512];
      // Only the extension, dot included, is taken from the material name. With the shape in
      // data/shapes, skin set red, skin name player and material body.png, the path becomes
      // data/shapes/red/red.player.png.
      if (const char* extension = std::strrchr(materialName, '.'))
         strFormat(path, sizeof(path), "%s/%s.%s%s", folder, skinSet, skinName, extension);
      else
         strFormat(path, sizeof(path), "%s/%s", folder, skinSet);
      materials->getMaterial(i).setFile(path, TextureKindShape, false);
   }
   // True means only that there was a shape to skin. Whether the texture files were found is not
   // reported.
   return true;
}

void h2dShape3D::getTextureFileList(Vector<StringTableEntry>& list)
{
   if (!mShapeInstance)
   {
      Con::warnf("h2dShape3D::getTextureFileList() - Cannot get a texture list from an invalid shape");
      return;
   }
   if (!mShapeInstance->ownMaterialList())
      mShapeInstance->cloneMaterialList();
   if (const TSMaterialList* materials = mShapeInstance->getMaterialList())
      for (U32 i = 0; i < materials->size(); i++)
      {
         const char* textureName = materials->getMaterial(i).getName();
         if (!textureName)
            continue;
         // The material name carries no extension, so the candidates are tried in this order and
         // the first existing file wins: with both a .jpg and a .png present, the .jpg is listed.
         // A texture found under none of them adds nothing.
         for (const char* extension : {".jpg", ".png", ".gif", ".bmp", ".bm8"})
         {
            char candidate[512];
            strFormat(candidate, sizeof(candidate), "%s%s", textureName, extension);
            if (Platform::isFile(candidate))
            {
               // Entries are appended to what the caller already has in the list, and a texture
               // shared by two materials is added twice.
               list.push_back(StringTable::insert(candidate));
               break;
            }
         }
      }
   const char* shapeFolder = folderOf(mShapeFile);
   const TSShape* shape = mShapeInstance->getShape();
   for (const TSShapeInstance::IflMaterialInstance& ifl : mShapeInstance->getIflMaterials())
   {
      char path[512];
      // The name comes from the shape's own name table through the material's index. Unlike the
      // textures above, the file is listed without checking that it exists.
      strFormat(path, sizeof(path), "%s/%s", shapeFolder, shape->getName(ifl.iflMaterial->nameIndex));
      list.push_back(StringTable::insert(path));
   }
}

void h2dShape3D::onRemove()
{
   // The instance is released on removal already, not only when the object is destroyed.
   destroyShapeInstance();
   Parent::onRemove();
}

void h2dShape3D::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   h2dShape3D* target = dynamic_cast<h2dShape3D*>(object);
   if (!target)
      return;
   // The shape goes first because setShape starts the new instance at detail 0 with intra detail
   // 1.0, which would undo a detail level copied earlier. The animation goes last, when the thread
   // exists.
   target->setShape(mShapeFile);
   target->setDetailLevel(mDetailLevel, mIntraDetail);
   target->setShapeAngularVelocity(mAngularVelocity);
   target->setShapeOffset(mShapeOffset);
   target->setShapeRotation(mShapeRotation);
   target->setShapeScale(mShapeScale);
   // An empty name means that there is no animation to pass on.
   if (mAnimationName[0])
      target->playAnimation(mAnimationName, 0.0f, 0.0f);
}

void h2dShape3D::setShapeRotation(const Point3F& rotation)
{
   mShapeRotation = rotation;
   // The orientation is derived from the angles, so the two are changed together; writing
   // mShapeRotation alone would leave the shape turned as before.
   mOrientation.setEuler(rotation);
}

void h2dShape3D::setShapeAngularVelocity(const Point3F& velocity)
{
   mAngularVelocity = velocity;
   // The flag is derived from the velocity here, so a zero velocity also ends the spinning.
   mSpinning = !velocity.isZero();
}

// Takes all three components or none: 1 0 1 is refused because of its zero, and the previous scale
// stays.
bool h2dShape3D::setShapeScale(const Point3F& scale)
{
   // Written so that a NaN is refused as well.
   if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f))
   {
      Con::warnf("h2dShape3D::setShapeScale() - Scale components cannot be negative!");
      return false;
   }
   mShapeScale = scale;
   return true;
}
