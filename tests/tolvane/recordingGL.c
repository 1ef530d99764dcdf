/* A GL library for the GLU tests: it lies beside tolvane in place of durnix and records the
   GL calls tolvane makes, with their numbers and, for texture images, their pixels. The tests
   open it too and read the records through its recording functions. */
#include <string.h>

#include "recordingGL.h"

#define MOST_CALLS 64
#define GL_MAX_TEXTURE_SIZE 0x0D33

static RecordedCall calls[MOST_CALLS];
static int callCount;
static int maxTextureSize = 64;

/* Fills the next free record and returns it, so that recordImage can add the image fields. Once 64
   calls are stored the count stays at 64 and the last record is returned, which gives callers a
   valid pointer even then. */
static RecordedCall* record(const char* name, const double* numbers, int count)
{
   if (callCount == MOST_CALLS)
      return &calls[MOST_CALLS - 1];
   RecordedCall* call = &calls[callCount++];
   /* clearRecordedCalls only resets the count, so a reused slot still holds an older call. Zeroing
      it also ends the name, of which strncpy copies at most 31 characters. */
   memset(call, 0, sizeof(*call));
   strncpy(call->name, name, sizeof(call->name) - 1);
   for (int i = 0; i < count && i < 16; i++)
      call->numbers[i] = numbers[i];
   call->numberCount = count;
   return call;
}

int recordedCallCount(void) { return callCount; }
/* The pointer leads into the shared array: after a clear, the next calls overwrite what it shows,
   so a reader copies what it wants to keep. */
const RecordedCall* recordedCall(int index) { return index >= 0 && index < callCount ? &calls[index] : 0; }
void clearRecordedCalls(void) { callCount = 0; }
void setMaxTextureSize(int size) { maxTextureSize = size; }

void glOrtho(double left, double right, double bottom, double top, double zNear, double zFar)
{
   const double numbers[6] = {left, right, bottom, top, zNear, zFar};
   record("glOrtho", numbers, 6);
}

void glMultMatrixf(const float* matrix)
{
   double numbers[16];
   for (int i = 0; i < 16; i++)
      numbers[i] = matrix[i];
   record("glMultMatrixf", numbers, 16);
}

void glTranslatef(float x, float y, float z)
{
   const double numbers[3] = {x, y, z};
   record("glTranslatef", numbers, 3);
}

void glScalef(float x, float y, float z)
{
   const double numbers[3] = {x, y, z};
   record("glScalef", numbers, 3);
}

/* Writes a single int, whatever the name; any name but the texture size limit gives 0. */
void glGetIntegerv(unsigned name, int* values)
{
   *values = name == GL_MAX_TEXTURE_SIZE ? maxTextureSize : 0;
}

static void recordImage(const char* name, int level, int components, int width, int height, unsigned format,
                        const void* pixels, int pixelComponents)
{
   /* With a count of 0 the loop in record never reads the null numbers. */
   RecordedCall* call = record(name, 0, 0);
   call->level = level;
   call->components = components;
   call->width = width;
   call->height = height;
   call->format = format;
   /* One byte per component and no padding between rows: a 4 x 4 RGBA image takes 64 bytes. Larger
      images keep their first 4096 bytes, which a 32 x 32 RGBA image fills exactly. */
   int bytes = width * height * pixelComponents;
   if (bytes > RECORDED_MOST_PIXEL_BYTES)
      bytes = RECORDED_MOST_PIXEL_BYTES;
   memcpy(call->pixels, pixels, (size_t)bytes);
}

/* The tests upload RGBA (4 components) or luminance (1) images only. */
static int componentsOf(unsigned format) { return format == 0x1908 ? 4 : 1; }

void glTexImage1D(unsigned target, int level, int components, int width, int border, unsigned format,
                  unsigned type, const void* pixels)
{
   (void)target, (void)border, (void)type;
   /* A height of 1 lets a row share the image path: 8 luminance pixels copy 8 bytes. */
   recordImage("glTexImage1D", level, components, width, 1, format, pixels, componentsOf(format));
}

void glTexImage2D(unsigned target, int level, int components, int width, int height, int border, unsigned format,
                  unsigned type, const void* pixels)
{
   (void)target, (void)border, (void)type;
   recordImage("glTexImage2D", level, components, width, height, format, pixels, componentsOf(format));
}
