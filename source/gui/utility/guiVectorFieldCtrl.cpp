// GuiVectorFieldCtrl: its field, texture and screen capture, and the rectangle it draws.
#include "gui/utility/guiVectorFieldCtrl.h"

#include "dgl/textureHandle.h"
#include "dgl/textureManager.h"
#include "dgl/vectorField.h"
#include "gl/glEntryPoints.h"

IMPLEMENT_CONSOLE_CLASS(GuiVectorFieldCtrl);

namespace
{
// Points of the warp mesh across and down.
const Point2I FieldDimensions(16, 21);
} // namespace

GuiVectorFieldCtrl::~GuiVectorFieldCtrl()
{
   freeResources();
}

bool GuiVectorFieldCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mVectorField = new VectorField(FieldDimensions, 1.0f, 1.0f);
   mTexture = new TextureHandle("common/TestMap", TextureKindPlain, false);
   mDynamicTexture.update(getBounds());
   mBorderColor.set(1.0f, 0.0f, 0.0f, 1.0f);
   return true;
}

void GuiVectorFieldCtrl::onRemove()
{
   freeResources();
   Parent::onRemove();
}

void GuiVectorFieldCtrl::freeResources()
{
   delete mVectorField;
   mVectorField = nullptr;
   delete mTexture;
   mTexture = nullptr;
}

void GuiVectorFieldCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   mDynamicTexture.update(getBounds());
   if (!mVectorField)
      return;
   // The field spans the part of the texture the image fills; without a texture (its image is
   // missing) there is no such part and the field keeps its extent.
   const TextureEntry* entry = mTexture ? mTexture->getEntry() : nullptr;
   if (!entry || entry->texWidth == 0 || entry->texHeight == 0)
      return;
   mVectorField->init(Point2F(F32(entry->bitmapWidth) / F32(entry->texWidth), F32(entry->bitmapHeight) / F32(entry->texHeight)),
                      0, nullptr);
}

void GuiVectorFieldCtrl::onRender(Point2I offset, const RectI&)
{
   const GLfloat border[4] = {mBorderColor.red, mBorderColor.green, mBorderColor.blue, mBorderColor.alpha};
   glDisable(GL_LIGHTING);
   glEnable(GL_BLEND);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glBlendEquationEXT(GL_FUNC_ADD);
   glBlendColorEXT(0.1f, 0.1f, 0.1f, 0.0f);
   glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
   // Drawn here rather than through dgl's filled rectangle, which sets a blend of its own: the
   // fill is a tenth of the green added to what lies beneath.
   glColor4ub(0, 128, 0, 255);
   glRecti(offset.x, offset.y, offset.x + getExtent().x, offset.y + getExtent().y);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
}
