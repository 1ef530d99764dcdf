// glReadPixels from the device's back buffer: the frame drawn so far, rows from the bottom up
// as GL counts them, each row padded to the pack alignment (four bytes unless set).
#include "durnix/glExports.h"

#include "durnix/debugOutput.h"
#include "durnix/vertexBatch.h"

#include <cstring>

// Copies a rectangle of the back buffer into the caller's memory as bytes in red, green, blue
// order, with an alpha of 255 for GL_RGBA. The surface is locked for reading, and both it and the
// lock are given back before the return. Parts of the rectangle outside the frame are skipped,
// leaving the caller's bytes there as they were.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels)
{
   if (!pixels || width <= 0 || height <= 0 || !canDraw())
      return;
   if ((format != GL_RGB && format != GL_RGBA) || type != GL_UNSIGNED_BYTE)
   {
      wrapperMessage("Wrapper: Unsupported glReadPixels format: %x %x\n", format, type);
      return;
   }
   IDirect3DSurface9* surface = nullptr;
   if (FAILED(gContext.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)))
      return;
   D3DSURFACE_DESC desc;
   D3DLOCKED_RECT locked;
   if (FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
   {
      surface->Release();
      return;
   }
   const size_t texelBytes = format == GL_RGBA ? 4 : 3;
   const size_t alignment = size_t(gContext.packAlignment);
   // Rounded up to the alignment: 5 GL_RGB texels are 15 bytes, padded to 16 at an alignment of 4.
   const size_t rowBytes = (size_t(width) * texelBytes + alignment - 1) / alignment * alignment;
   for (GLsizei row = 0; row < height; row++)
   {
      // In a frame 480 high, GL's row 0 is surface row 479. The 64-bit sum cannot overflow for a y
      // near the integer limits.
      const S64 frameRow = S64(desc.Height) - 1 - (S64(y) + row);
      if (frameRow < 0 || frameRow >= S64(desc.Height))
         continue;
      const U8* source = static_cast<const U8*>(locked.pBits) + frameRow * locked.Pitch;
      U8* out = static_cast<U8*>(pixels) + size_t(row) * rowBytes;
      for (GLsizei column = 0; column < width; column++)
      {
         const S64 frameColumn = S64(x) + column;
         if (frameColumn < 0 || frameColumn >= S64(desc.Width))
            continue;
         U32 word;
         std::memcpy(&word, source + frameColumn * 4, sizeof(word));
         U8* texel = out + size_t(column) * texelBytes;
         texel[0] = U8(word >> 16);
         texel[1] = U8(word >> 8);
         texel[2] = U8(word);
         if (texelBytes == 4)
            texel[3] = 255;
      }
   }
   surface->UnlockRect();
   surface->Release();
}
