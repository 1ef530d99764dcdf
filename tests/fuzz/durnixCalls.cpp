// Feeds sequences of GL calls with fuzzed arguments to libdurnix.so, loaded by path as the
// program loads it, on the software Direct3D device: each input makes a context on a small
// window, runs its calls and deletes the context, after which no Direct3D object may be left.
// Every pointer argument points at memory as large as its other arguments say, as a correct
// caller's would: what is fuzzed is the values, the order and the state they meet.
#include "d3d9/softHost.h"
#include "durnix/glExports.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace
{
// The one list of entry points: it is expanded once to declare the pointers in Durnix and once to
// bind them in durnix(), so a name added here gets both. Being listed doesn't make a call fuzzed;
// runCall needs a case for it too.
#define DURNIX_CALLS(X)                                                                                             \
   X(wd3dCreateContext) X(wd3dDeleteContext) X(wglSwapBuffers) X(glMatrixMode) X(glLoadIdentity) X(glLoadMatrixf)   \
   X(glTranslatef) X(glScalef) X(glRotatef) X(glOrtho) X(glFrustum) X(glPushMatrix) X(glPopMatrix) X(glViewport)    \
   X(glScissor) X(glEnable) X(glDisable) X(glBlendFunc) X(glAlphaFunc) X(glDepthFunc) X(glDepthRange) X(glCullFace) \
   X(glColor4f) X(glBegin) X(glEnd) X(glVertex3f) X(glTexCoord2f) X(glMultiTexCoord2fARB) X(glActiveTextureARB)     \
   X(glGenTextures) X(glBindTexture) X(glDeleteTextures) X(glTexImage2D) X(glTexSubImage2D) X(glTexParameteri)      \
   X(glTexEnvi) X(glTexGeni) X(glLightfv) X(glMaterialfv) X(glFogfv) X(glFogi) X(glClear) X(glClearColor)           \
   X(glVertexPointer) X(glColorPointer) X(glTexCoordPointer) X(glEnableClientState) X(glDisableClientState)         \
   X(glDrawArrays) X(glDrawElements) X(glLockArraysEXT) X(glUnlockArraysEXT) X(glReadPixels) X(glRecti)

struct Durnix
{
// decltype doesn't evaluate its operand, so each pointer takes its type from the header's
// declaration without the target having to link against the library.
#define DURNIX_MEMBER(name) decltype(&::name) name = nullptr;
   DURNIX_CALLS(DURNIX_MEMBER)
#undef DURNIX_MEMBER
};

// Shared with the library, which gets its address from d3d9SoftHost. Each input resets it before
// making a context and reads its liveObjects at the end.
SoftHost fuzzHost;

void ignoreOutput(void*, const char*) {}

// Loads and binds the library at the first call and keeps it for the life of the process, so
// anything the library holds globally carries over from one input to the next. A library or name
// that can't be found aborts, so a caller never sees a null pointer in the table.
const Durnix& durnix()
{
   static Durnix api;
   static bool loaded = false;
   if (!loaded)
   {
      loaded = true;
      // RTLD_NOW makes an unresolved symbol fail here and not in the middle of an input;
      // RTLD_LOCAL keeps the library's GL names from serving other libraries' lookups.
      void* library = dlopen(DURNIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
      if (!library)
         std::abort();
#define DURNIX_BIND(name)                                                                 \
   api.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                 \
   if (!api.name)                                                                         \
      std::abort();
      DURNIX_CALLS(DURNIX_BIND)
#undef DURNIX_BIND
   }
   return api;
}

// The enumerants the calls take, so that most fuzzed enums are meaningful; a raw value still
// comes through now and then.
const GLenum enums[] = {GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_ALPHA_TEST,
                        GL_LIGHTING, GL_LIGHT0, GL_LIGHT0 + 7, GL_LIGHT0 + 8, GL_FOG, GL_TEXTURE_GEN_S,
                        GL_TEXTURE_GEN_T, GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE, GL_POINTS, GL_LINES,
                        GL_LINE_LOOP, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,
                        GL_QUAD_STRIP, GL_POLYGON, GL_RGBA, GL_RGB, GL_ALPHA, GL_LUMINANCE,
                        GL_RGB5_A1, GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE + 2, GL_UNSIGNED_BYTE + 4, GL_FLOAT, GL_SRC_ALPHA,
                        GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO, GL_DST_COLOR, GL_NEVER, GL_NEVER + 3, GL_ALWAYS,
                        GL_FRONT, GL_BACK, GL_FRONT_AND_BACK, GL_VERTEX_ARRAY, GL_COLOR_ARRAY,
                        GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE, GL_REPLACE,
                        GL_DECAL, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_NEAREST,
                        GL_LINEAR, GL_CLAMP, GL_REPEAT, GL_POSITION, GL_DIFFUSE, GL_AMBIENT, GL_SPECULAR,
                        GL_SPOT_CUTOFF, GL_SPOT_DIRECTION, GL_EMISSION, GL_FOG_MODE, GL_FOG_COLOR,
                        GL_FOG_START, GL_FOG_END, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR,
                        GL_SPHERE_MAP, GL_S, GL_T, GL_TEXTURE0_ARB, GL_TEXTURE1_ARB};

// Reads the input's bytes as call arguments; past its end every value is zero.
class Arguments
{
public:
   // Keeps the pointer without copying, so the input must outlive this object.
   Arguments(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

   bool done() const
   {
      return mAt >= mSize;
   }
   U8 byte()
   {
      return mAt < mSize ? mData[mAt++] : 0;
   }
   // The first byte is the highest: 01 02 03 04 gives 0x01020304. If the input ends after 01 02,
   // the missing bytes count as zero and the result is 0x01020000.
   U32 word()
   {
      U32 value = 0;
      for (U32 i = 0; i < 4; i++)
         value = value << 8 | byte();
      return value;
   }
   // A small count, 0..limit.
   S32 count(S32 limit)
   {
      // The limit itself can come up: with limit 40, byte 40 gives 40 and byte 45 gives 45 % 41 =
      // 4. One byte is read, so a limit above 255 would never be reached.
      return S32(byte() % (limit + 1));
   }
   // A coordinate-like value: mostly small whole and half numbers, now and then any bit pattern.
   F32 number()
   {
      const U8 kind = byte();
      // Kinds 0 to 223 give -56 to 55.5 in half steps, and the second byte adds up to 1020 in
      // steps of 4: kind 114 and byte 3 give 1 + 12 = 13. Once the input has run out both bytes
      // are zero, which gives -56.
      if (kind < 224)
         return F32(S32(kind) - 112) * 0.5f + F32(byte()) * 4.0f;
      // The bits are copied unchanged, so NaN, infinities and denormals reach the calls as well.
      const U32 bits = word();
      F32 value;
      std::memcpy(&value, &bits, sizeof(value));
      return value;
   }
   S32 integer()
   {
      return S32(word());
   }
   GLenum enumerant()
   {
      const U8 pick = byte();
      // A pick inside the table costs one byte; a pick past it takes four more as the raw value.
      // Changing the table's length or order changes what existing inputs mean.
      return pick < sizeof(enums) / sizeof(enums[0]) ? enums[pick] : GLenum(word());
   }

private:
   const uint8_t* mData;
   size_t mSize;
   size_t mAt = 0;
};

constexpr S32 windowWidth = 64, windowHeight = 48;
// Pixels, arrays and indices for the calls that take them, larger than any size they are given.
constexpr size_t scratchFloats = 4096;

// Makes one call, or a small group of them, from the next bytes. scratch and indices keep their
// contents between calls, so what one call writes there is what a later one reads.
void runCall(const Durnix& gl, Arguments& a, SoftDC& dc, std::vector<F32>& scratch, std::vector<U32>& indices)
{
   // The remainder must equal the number of cases: byte 45 picks case 5. A new case needs a larger
   // divisor, which also changes the call that many bytes of existing inputs pick.
   switch (a.byte() % 40)
   {
   case 0: gl.glMatrixMode(a.enumerant()); break;
   case 1: gl.glLoadIdentity(); break;
   case 2:
      for (U32 i = 0; i < 16; i++)
         scratch[i] = a.number();
      gl.glLoadMatrixf(scratch.data());
      break;
   case 3: gl.glTranslatef(a.number(), a.number(), a.number()); break;
   case 4: gl.glScalef(a.number(), a.number(), a.number()); break;
   case 5: gl.glRotatef(a.number(), a.number(), a.number(), a.number()); break;
   case 6: gl.glOrtho(a.number(), a.number(), a.number(), a.number(), a.number(), a.number()); break;
   case 7: gl.glFrustum(a.number(), a.number(), a.number(), a.number(), a.number(), a.number()); break;
   // Nothing balances pushes and pops, so the matrix stacks can be driven past both ends.
   case 8: a.byte() & 1 ? gl.glPushMatrix() : gl.glPopMatrix(); break;
   // The remainder keeps the sign: positions run from -127 to 127 and sizes from -159 to 159,
   // which covers negative sizes and rectangles outside the 64 x 48 window.
   case 9: gl.glViewport(a.integer() % 128, a.integer() % 128, a.integer() % 160, a.integer() % 160); break;
   case 10: gl.glScissor(a.integer() % 128, a.integer() % 128, a.integer() % 160, a.integer() % 160); break;
   case 11: a.byte() & 1 ? gl.glEnable(a.enumerant()) : gl.glDisable(a.enumerant()); break;
   case 12: gl.glBlendFunc(a.enumerant(), a.enumerant()); break;
   case 13: gl.glAlphaFunc(a.enumerant(), a.number()); break;
   case 14: gl.glDepthFunc(a.enumerant()); break;
   case 15: gl.glDepthRange(a.number(), a.number()); break;
   case 16: gl.glCullFace(a.enumerant()); break;
   case 17: gl.glColor4f(a.number(), a.number(), a.number(), a.number()); break;
   // Begin and end are separate picks, so any other call can fall between them, and either can
   // come without its partner.
   case 18: gl.glBegin(a.enumerant()); break;
   case 19: gl.glEnd(); break;
   case 20:
      for (S32 i = a.count(40); i > 0; i--)
      {
         // The texture coordinate goes first because GL attaches the current one to a vertex when
         // glVertex3f is called.
         gl.glTexCoord2f(a.number(), a.number());
         gl.glVertex3f(a.number(), a.number(), a.number());
      }
      break;
   case 21: gl.glMultiTexCoord2fARB(a.enumerant(), a.number(), a.number()); break;
   case 22: gl.glActiveTextureARB(a.enumerant()); break;
   case 23:
   {
      // Zeroed so that a count of 0 still leaves a defined name to bind: 0, the default texture.
      GLuint names[4] = {};
      gl.glGenTextures(a.count(4), names);
      gl.glBindTexture(GL_TEXTURE_2D, names[0]);
      break;
   }
   case 24: gl.glBindTexture(a.enumerant(), GLuint(a.integer())); break;
   case 25:
   {
      // One name from the full range and one from 0 to 255, where small texture names can be hit.
      const GLuint names[2] = {GLuint(a.integer()), GLuint(a.byte())};
      gl.glDeleteTextures(a.count(2), names);
      break;
   }
   case 26:
   {
      // At most 32 x 32 texels of at most 4 floats' size: inside the scratch memory.
      const GLint level = a.count(2) - 1, format = GLint(a.enumerant());
      // The largest image needs 32 * 32 * 4 = 4096 floats, exactly scratchFloats; raising either
      // limit means raising that as well.
      const GLsizei width = a.count(32), height = a.count(32);
      gl.glTexImage2D(GL_TEXTURE_2D, level, format, width, height, a.count(1), a.enumerant(), a.enumerant(),
                      a.byte() & 1 ? scratch.data() : nullptr);
      break;
   }
   case 27:
      // Offsets run from -4 to 36, so the rectangle can start before the image or end past it.
      gl.glTexSubImage2D(GL_TEXTURE_2D, 0, a.count(40) - 4, a.count(40) - 4, a.count(32), a.count(32), a.enumerant(),
                         a.enumerant(), scratch.data());
      break;
   case 28: gl.glTexParameteri(a.enumerant(), a.enumerant(), GLint(a.enumerant())); break;
   case 29: gl.glTexEnvi(a.enumerant(), a.enumerant(), GLint(a.enumerant())); break;
   case 30: gl.glTexGeni(a.enumerant(), a.enumerant(), GLint(a.enumerant())); break;
   case 31:
   {
      const GLenum target = a.enumerant(), name = a.enumerant();
      // Four floats are the most that a parameter of these three calls takes. They overwrite the
      // front of scratch, which array pointers set earlier also point at.
      for (U32 i = 0; i < 4; i++)
         scratch[i] = a.number();
      const U8 which = a.byte() % 3;
      if (which == 0)
         gl.glLightfv(target, name, scratch.data());
      else if (which == 1)
         gl.glMaterialfv(target, name, scratch.data());
      else
         gl.glFogfv(name, scratch.data());
      break;
   }
   case 32: gl.glFogi(a.enumerant(), GLint(a.enumerant())); break;
   case 33:
      gl.glClearColor(a.number(), a.number(), a.number(), a.number());
      gl.glClear(GLbitfield(a.integer()));
      break;
   case 34:
   {
      // Arrays of up to 4 floats (or smaller elements) per vertex with strides up to 64 bytes,
      // drawn from at most 40 vertices: inside the scratch memory.
      const GLint size = a.count(5);
      const GLenum type = a.enumerant();
      const GLsizei stride = a.count(64);
      const U8 which = a.byte() % 3;
      if (which == 0)
         gl.glVertexPointer(size, type, stride, scratch.data());
      else if (which == 1)
         gl.glColorPointer(size, type, stride, scratch.data());
      else
         gl.glTexCoordPointer(size, type, stride, scratch.data());
      break;
   }
   case 35: a.byte() & 1 ? gl.glEnableClientState(a.enumerant()) : gl.glDisableClientState(a.enumerant()); break;
   case 36: gl.glDrawArrays(a.enumerant(), a.count(8), a.count(32)); break;
   case 37:
   {
      const GLsizei count = a.count(32);
      // Indices stay below 40, the same bound as glDrawArrays. This holds for narrower index types
      // as well: a U32 below 40 read as bytes or shorts gives only zeros and that same value.
      for (GLsizei i = 0; i < count; i++)
         indices[size_t(i)] = a.byte() % 40;
      const GLenum type = a.enumerant();
      gl.glDrawElements(a.enumerant(), count, type, indices.data());
      break;
   }
   case 38: a.byte() & 1 ? gl.glLockArraysEXT(a.count(8), a.count(32)) : gl.glUnlockArraysEXT(); break;
   case 39:
   {
      if (a.byte() & 1)
      {
         gl.wglSwapBuffers(&dc);
         break;
      }
      // At most 32 x 32 pixels of at most 4 floats: inside the scratch memory.
      gl.glReadPixels(a.count(80) - 8, a.count(64) - 8, a.count(32), a.count(32), a.enumerant(), a.enumerant(),
                      scratch.data());
      gl.glRecti(a.integer() % 100, a.integer() % 100, a.integer() % 100, a.integer() % 100);
      break;
   }
   }
}
} // namespace

// The device inside the library finds its host through this name.
extern "C" __attribute__((visibility("default"))) SoftHost* d3d9SoftHost()
{
   // The default visibility and the unmangled name are what let the library's lookup find this
   // function in the program.
   return &fuzzHost;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   const Durnix& gl = durnix();
   defaultSoftHost(fuzzHost);
   // Set after the defaults, so that they can't replace it.
   fuzzHost.debugOutput = ignoreOutput;
   // The window points at this memory and the device context at the window, so all three have to
   // live until the context is deleted below.
   std::vector<U32> frame(size_t(windowWidth) * windowHeight);
   SoftWindow window = {};
   window.clientRect = {0, 0, windowWidth, windowHeight};
   window.frame = frame.data();
   window.frameWidth = windowWidth;
   window.frameHeight = windowHeight;
   SoftDC dc = {&window};
   if (!gl.wd3dCreateContext(&dc))
      std::abort();
   std::vector<F32> scratch(scratchFloats);
   // A repeating ramp from 0 to 12: element 100 gives 3 / 8 = 0.375. The values are finite and the
   // same for every input, and as 97 is prime the pattern doesn't line up with elements of 2, 3 or
   // 4 floats.
   for (size_t i = 0; i < scratch.size(); i++)
      scratch[i] = F32(i % 97) / 8.0f;
   std::vector<U32> indices(64);
   Arguments arguments(data, size);
   // The cap bounds the time one input takes. The end of the input is tested only between calls,
   // so the last call may finish on zero bytes.
   for (U32 calls = 0; calls < 256 && !arguments.done(); calls++)
      runCall(gl, arguments, dc, scratch, indices);
   gl.wd3dDeleteContext(nullptr);
   // Checked only after the context is gone, since its own objects count until then. Textures
   // never deleted and a glBegin left open must be cleaned up too; a leak aborts on the input that
   // caused it.
   if (fuzzHost.liveObjects != 0)
      std::abort();
   return 0;
}
