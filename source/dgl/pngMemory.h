// Memory for libpng: taken from the frame allocator while it has room (and released all at
// once by restoring its water mark), from the heap otherwise, so that a large image or a
// program without a frame allocator still decodes.
#pragma once

#include <png.h>

#include "platform/types.h"

namespace PngMemory
{
png_voidp allocate(png_structp png, png_alloc_size_t size);
void release(png_structp png, png_voidp block);

// Keeps the frame allocator's water mark and restores it when it ends; the libpng
// structures made inside its scope must be destroyed before then.
class Scope
{
public:
   Scope();
   ~Scope();
   Scope(const Scope&) = delete;
   Scope& operator=(const Scope&) = delete;

private:
   U32 mWaterMark;
};
} // namespace PngMemory

// The error and warning handlers: an error is printed on the console (unless the context is
// quiet; a reader's error names the file it reads) and returns to the setjmp of the libpng call
// in progress; warnings are dropped.
struct PngErrorContext
{
   const char* who;
   bool quiet;
   bool reading;
};
void pngErrorHandler(png_structp png, png_const_charp message);
void pngWarningHandler(png_structp png, png_const_charp message);
