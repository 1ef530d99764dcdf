// The GLU image functions: scaling an image with a box filter, and building a texture's mipmap
// levels from it, each level handed to the GL library.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tolvane/boundGL.h"

namespace
{
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;

// The components of a pixel of a format; 0 for a format GLU does not know.
int componentsOf(GLenum format)
{
   switch (format)
   {
   case 0x1900: // colour index
   case 0x1901: // stencil index
   case 0x1902: // depth
   case 0x1903: // red
   case 0x1904: // green
   case 0x1905: // blue
   case 0x1906: // alpha
   case 0x1909: // luminance
      return 1;
   case 0x190A: // luminance and alpha
      return 2;
   case 0x1907: // RGB
   case 0x80E0: // BGR
      return 3;
   case 0x1908: // RGBA
   case 0x80E1: // BGRA
      return 4;
   default:
      return 0;
   }
}

// How much of the input cell [cell, cell + 1) the span [from, to) covers.
double overlap(int cell, double from, double to)
{
   return std::max(0.0, std::min(to, cell + 1.0) - std::max(from, double(cell)));
}

// Scales 8-bit pixels with rows packed one after another (the engine keeps the unpack alignment
// at 1): every output pixel is the average of the input area it covers, each input pixel
// weighted by the part of it inside that area.
void scaleBytes(int components, int widthIn, int heightIn, const GLubyte* in, int widthOut, int heightOut,
                GLubyte* out)
{
   const double stepX = double(widthIn) / widthOut;
   const double stepY = double(heightIn) / heightOut;
   for (int y = 0; y < heightOut; y++)
   {
      const double top = y * stepY, bottom = (y + 1) * stepY;
      for (int x = 0; x < widthOut; x++)
      {
         const double left = x * stepX, right = (x + 1) * stepX;
         for (int c = 0; c < components; c++)
         {
            double sum = 0.0, weight = 0.0;
            for (int row = int(top); row < heightIn && row < bottom; row++)
               for (int column = int(left); column < widthIn && column < right; column++)
               {
                  const double cover = overlap(row, top, bottom) * overlap(column, left, right);
                  sum += cover * in[(row * widthIn + column) * components + c];
                  weight += cover;
               }
            out[(y * widthOut + x) * components + c] = GLubyte(weight > 0.0 ? sum / weight + 0.5 : 0.0);
         }
      }
   }
}

// The power of two nearest to the size, the larger of two equally near.
int nearestPowerOfTwo(int size)
{
   int power = 1;
   while (power * 2 <= size)
      power *= 2;
   return size - power >= power * 2 - size ? power * 2 : power;
}

// Hands the image and every smaller level down to 1 x 1 to the GL library, level 0 first at the
// nearest power-of-two size that the GL's largest texture allows. A 1D texture has height 1.
GLint buildMipmaps(bool twoDimensions, GLenum target, GLint components, GLint width, GLint height, GLenum format,
                   GLenum type, const void* data)
{
   if (width < 1 || height < 1)
      return GLU_INVALID_VALUE;
   const int pixelComponents = componentsOf(format);
   if (!pixelComponents || type != GL_UNSIGNED_BYTE)
      return GLU_INVALID_ENUM;
   const BoundGL& gl = boundGL();
   if (!gl.glGetIntegerv || !(twoDimensions ? gl.glTexImage2D != nullptr : gl.glTexImage1D != nullptr))
      return GLU_INVALID_OPERATION;
   if (!data)
      return GLU_INVALID_VALUE;
   GLint largest = 0;
   gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
   if (largest < 1)
      return GLU_INVALID_OPERATION;

   int levelWidth = std::min(nearestPowerOfTwo(width), int(largest));
   int levelHeight = std::min(nearestPowerOfTwo(height), int(largest));
   std::vector<GLubyte> level(size_t(levelWidth) * levelHeight * pixelComponents);
   scaleBytes(pixelComponents, width, height, static_cast<const GLubyte*>(data), levelWidth, levelHeight,
              level.data());
   std::vector<GLubyte> next;
   for (GLint index = 0;; index++)
   {
      if (twoDimensions)
         gl.glTexImage2D(target, index, components, levelWidth, levelHeight, 0, format, type, level.data());
      else
         gl.glTexImage1D(target, index, components, levelWidth, 0, format, type, level.data());
      if (levelWidth == 1 && levelHeight == 1)
         return 0;
      const int nextWidth = std::max(1, levelWidth / 2);
      const int nextHeight = std::max(1, levelHeight / 2);
      next.resize(size_t(nextWidth) * nextHeight * pixelComponents);
      scaleBytes(pixelComponents, levelWidth, levelHeight, level.data(), nextWidth, nextHeight, next.data());
      level.swap(next);
      levelWidth = nextWidth;
      levelHeight = nextHeight;
   }
}
} // namespace

GLint gluScaleImage(GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn, GLint widthOut,
                    GLint heightOut, GLenum typeOut, void* dataOut)
{
   if (widthIn < 0 || heightIn < 0 || widthOut < 0 || heightOut < 0)
      return GLU_INVALID_VALUE;
   const int components = componentsOf(format);
   if (!components || typeIn != GL_UNSIGNED_BYTE || typeOut != GL_UNSIGNED_BYTE)
      return GLU_INVALID_ENUM;
   if (widthIn == 0 || heightIn == 0 || widthOut == 0 || heightOut == 0)
      return 0;
   if (!dataIn || !dataOut)
      return GLU_INVALID_VALUE;
   scaleBytes(components, widthIn, heightIn, static_cast<const GLubyte*>(dataIn), widthOut, heightOut,
              static_cast<GLubyte*>(dataOut));
   return 0;
}

GLint gluBuild1DMipmaps(GLenum target, GLint components, GLint width, GLenum format, GLenum type, const void* data)
{
   return buildMipmaps(false, target, components, width, 1, format, type, data);
}

GLint gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height, GLenum format, GLenum type,
                        const void* data)
{
   return buildMipmaps(true, target, components, width, height, format, type, data);
}
