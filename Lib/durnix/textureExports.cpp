// Texture objects: names from the free list, binding, uploads and sub-images, and the sampler
// settings each texture keeps in its own state block.
#include "durnix/glExports.h"

#include "d3d9/d3dx9.h"
#include "durnix/d3dGLContext.h"
#include "durnix/debugOutput.h"
#include "durnix/textureStages.h"
#include "durnix/textureUpload.h"

#include <algorithm>

namespace
{
// Names the slot table holds; 0 is the default texture and never handed out.
bool validName(GLuint name)
{
   return name < textureSlotCount;
}

// The slot of the texture bound to the active unit. The index needs no test here: glBindTexture
// refuses names beyond the table, and a unit with nothing bound has 0, the default texture's slot.
TextureSlot& boundSlot()
{
   return gContext.textures[gContext.boundTexture[gContext.activeUnit]];
}

// Gives up the slot's texture and state block, then resets it. The handedOut flag is carried
// across the reset, because whether the name returns to the free list is for glDeleteTextures to
// decide.
void releaseSlot(TextureSlot& slot)
{
   if (slot.texture)
      slot.texture->Release();
   if (slot.stateBlock)
      slot.stateBlock->Release();
   bool handedOut = slot.handedOut;
   resetTextureSlot(slot);
   slot.handedOut = handedOut;
}

struct FilterChoice
{
   GLenum value;
   // GL names both filters in one value; Direct3D sets the one within a level and the one between
   // levels separately.
   D3DTEXTUREFILTERTYPE minFilter, mipFilter;
};

const FilterChoice minFilters[] = {
   {GL_NEAREST, D3DTEXF_POINT, D3DTEXF_NONE},
   {GL_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE},
   {GL_NEAREST_MIPMAP_NEAREST, D3DTEXF_POINT, D3DTEXF_POINT},
   {GL_LINEAR_MIPMAP_NEAREST, D3DTEXF_LINEAR, D3DTEXF_POINT},
   {GL_NEAREST_MIPMAP_LINEAR, D3DTEXF_POINT, D3DTEXF_LINEAR},
   {GL_LINEAR_MIPMAP_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
};
} // namespace

void glGenTextures(GLsizei n, GLuint* names)
{
   for (GLsizei i = 0; i < n; i++)
   {
      // An empty free list yields 0, which the caller receives as the name; 0 is the default
      // texture, so it must not be marked as handed out.
      GLuint name = gContext.textureNames.pop();
      if (name == 0)
         wrapperMessage("Wrapper: Out of texture names\n");
      else
         gContext.textures[name].handedOut = true;
      names[i] = name;
   }
}

void glDeleteTextures(GLsizei n, const GLuint* names)
{
   for (GLsizei i = 0; i < n; i++)
   {
      GLuint name = names[i];
      if (name == 0 || !validName(name))
         continue;
      TextureSlot& slot = gContext.textures[name];
      // A name can be bound and filled without coming from glGenTextures. Its slot is released all
      // the same, but the name is not pushed, since it never left the free list through a pop.
      bool handedOut = slot.handedOut;
      releaseSlot(slot);
      // A name goes back on the free list once, however often it is deleted.
      if (handedOut)
      {
         slot.handedOut = false;
         gContext.textureNames.push(name);
      }
      // Units still holding the deleted name fall back to the default texture; otherwise they
      // would pick up whatever image the name is given next.
      for (GLuint& bound : gContext.boundTexture)
         if (bound == name)
            bound = 0;
   }
   gContext.textureStateApplied = false;
}

void glBindTexture(GLenum, GLuint name)
{
   if (!validName(name))
   {
      wrapperMessage("Wrapper: Texture name out of range: %u\n", name);
      return;
   }
   // Affects the active unit only. The slot may still be without an image.
   gContext.boundTexture[gContext.activeUnit] = name;
   gContext.textureStateApplied = false;
}

// Creates a new texture for the bound slot, replacing its old one. The source format and type are
// ignored: the pixels are read according to the internal format alone.
void glTexImage2D(GLenum, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint, GLenum, GLenum,
                  const GLvoid* pixels)
{
   D3DGLContext& c = gContext;
   c.textureStateApplied = false;
   // Only one level per texture exists.
   if (level != 0)
      return;
   D3DFORMAT format = textureFormatFor(GLenum(internalFormat));
   if (format == D3DFMT_UNKNOWN)
   {
      wrapperMessage("Wrapper: Unimplemented internalformat\n");
      return;
   }
   if (width <= 0 || height <= 0)
   {
      wrapperMessage("Wrapper: CreateTexture failed\n");
      return;
   }
   S32 textureWidth, textureHeight;
   // The stored size can differ from GL's. The slot keeps both, so that glTexSubImage2D can scale
   // its rectangles.
   textureSizeFor(width, height, c.subsampleTextures, c.squareTextures, &textureWidth, &textureHeight);
   IDirect3DTexture9* texture = nullptr;
   if (FAILED(D3DXCreateTexture(c.device, UINT(textureWidth), UINT(textureHeight), 1, 0, format, D3DPOOL_MANAGED, &texture)))
   {
      wrapperMessage("Wrapper: CreateTexture failed\n");
      return;
   }
   loadTexturePixels(texture, GLenum(internalFormat), pixels, width, height, {0, 0, textureWidth, textureHeight});

   TextureSlot& slot = boundSlot();
   // The old texture is let go only now that the new one exists: each failure above leaves the
   // slot with its previous image.
   if (slot.texture)
      slot.texture->Release();
   slot.recordedUnit = S32(c.activeUnit);
   slot.internalFormat = GLenum(internalFormat);
   slot.d3dFormat = format;
   slot.d3dWidth = textureWidth;
   slot.d3dHeight = textureHeight;
   slot.texture = texture;
   slot.glWidth = width;
   slot.glHeight = height;
   // The first image records the sampler block on the active unit; later ones keep the block and
   // mark it as out of date.
   if (!slot.stateBlock)
      recordSamplerBlock(slot, c.activeUnit);
   else
      slot.dirty = true;
}

void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                     GLenum type, const GLvoid* pixels)
{
   TextureSlot& slot = boundSlot();
   // With no image to change yet, the call becomes a full upload, with format serving as the
   // internal format.
   if (!slot.texture)
   {
      glTexImage2D(target, level, GLint(format), width, height, 0, format, type, pixels);
      return;
   }
   TextureArea area = {x, y, width, height};
   if (slot.d3dWidth != slot.glWidth || slot.d3dHeight != slot.glHeight)
   {
      // GL's sizes cannot be 0 here, as glTexImage2D refuses such images. For an image 512 wide
      // stored 256 wide the scale is 0.5, so x = 100 and width = 50 become 50 and 25.
      F64 scaleX = F64(slot.d3dWidth) / slot.glWidth, scaleY = F64(slot.d3dHeight) / slot.glHeight;
      // Scaled, a rectangle near the integer range's ends stays inside it.
      auto scaled = [](GLint value, F64 scale) { return S32(std::clamp(value * scale, -2147483648.0, 2147483647.0)); };
      area = {scaled(x, scaleX), scaled(y, scaleY), scaled(width, scaleX), scaled(height, scaleY)};
   }
   // Scaling cuts fractions off, so a strip one texel wide at a scale of 0.5 shrinks to 0 and is
   // dropped without a message.
   if (area.width <= 0 || area.height <= 0)
      return;
   // The rectangle is clipped to the texture inside the load.
   if (!loadTexturePixels(slot.texture, slot.internalFormat, pixels, width, height, area))
      wrapperMessage("Wrapper: LoadSubSurface Failure.\n");
}

// Stores the setting in the bound texture's slot, not on the device, so it follows the texture to
// whichever unit it is bound to.
void glTexParameteri(GLenum, GLenum name, GLint value)
{
   TextureSlot& slot = boundSlot();
   GLenum choice = GLenum(value);
   switch (name)
   {
   case GL_TEXTURE_MAG_FILTER:
      slot.magFilter = choice == GL_NEAREST ? D3DTEXF_POINT : D3DTEXF_LINEAR;
      break;
   case GL_TEXTURE_MIN_FILTER:
      // A value missing from the table leaves both filters as they were.
      for (const FilterChoice& filter : minFilters)
         if (filter.value == choice)
         {
            slot.minFilter = filter.minFilter;
            slot.mipFilter = filter.mipFilter;
         }
      break;
   case GL_TEXTURE_WRAP_S:
      slot.addressU = choice == GL_CLAMP ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
      break;
   case GL_TEXTURE_WRAP_T:
      slot.addressV = choice == GL_CLAMP ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
      break;
   default:
      break;
   }
   // Marks the recorded sampler block as behind the slot's fields; clearing textureStateApplied as
   // well makes the next textured draw prepare the stages again.
   slot.dirty = true;
   gContext.textureStateApplied = false;
}

void glTexParameterf(GLenum target, GLenum name, GLfloat value)
{
   glTexParameteri(target, name, glIntegerParameter(value));
}
