// The table's storage, one stub per entry, and the per-entry information the binders walk.
#include "gl/glEntryPoints.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/log.h"

namespace
{
// The stub macro writes this name directly before the parenthesised argument list, which forms a
// call that uses each parameter and does nothing with it.
template <typename... Arguments>
void ignoreArguments(const Arguments&...)
{
}

// Value-initialisation gives zero for numbers and null for pointers. contextProcedure depends on
// this: null from the wglGetProcAddress stub reads as "not found".
template <typename Result>
Result stubResult()
{
   if constexpr (!std::is_void_v<Result>)
      return Result();
}

// A stub prints its line on every call and has no effect.
#define GL_STUB(line, result, name, displayName, params, args)                                        \
   result stub_##name params                                                                          \
   {                                                                                                  \
      ignoreArguments args;                                                                           \
      Log::printf(line, displayName);                                                                 \
      return stubResult<result>();                                                                    \
   }
#define GL_FUNCTION_STUB(result, name, params, args)                                                  \
   GL_STUB("Could not load this GL function: %s", result, name, #name, params, args)
// For GetProcAddress the pasted prefix makes the function stub_wglGetProcAddress, while the
// display name stays bare because the text already supplies "wgl".
#define GL_CONTEXT_STUB(result, name, params, args)                                                   \
   GL_STUB("Could not load this WGLD3D function: wgl%s", result, wgl##name, #name, params, args)
#define GL_WGL_STUB(result, name, params, args)                                                       \
   GL_STUB("Could not load this WGL function: %s", result, name, #name, params, args)
#define GL_WGL_EXTENSION_STUB(result, name, params, args)                                             \
   GL_STUB("Could not load this WGLEXT function: %s", result, name, #name, params, args)

GL_LIST_GL11(GL_FUNCTION_STUB)
GL_LIST_VERTEX_BUFFER(GL_FUNCTION_STUB)
GL_LIST_EXTENSIONS(GL_FUNCTION_STUB)
GL_LIST_GLU(GL_FUNCTION_STUB)
GL_LIST_CONTEXT(GL_CONTEXT_STUB)
GL_LIST_WGL(GL_WGL_STUB)
GL_LIST_WGL_EXTENSIONS(GL_WGL_EXTENSION_STUB)

// Typed access to one pointer of the table, so that every pointer is written with its own type.
template <typename Pointer>
void assignPointer(void* pointer, PROC function)
{
   *static_cast<Pointer*>(pointer) = reinterpret_cast<Pointer>(function);
}

// The pointer type comes in through the template argument, as GLEntryInfo can hold just one
// untyped signature for entries of many different types.
template <typename Pointer>
void copyPointer(void* to, const void* from)
{
   *static_cast<Pointer*>(to) = *static_cast<const Pointer*>(from);
}

#define GL_STUB_ADDRESS(result, name, params, args) &stub_##name,
#define GL_CONTEXT_STUB_ADDRESS(result, name, params, args) &stub_wgl##name,
// The initialiser fills members by position, so the lists must stand in the same order as in
// GLEntryPointers. Two swapped functions of equal signature would still compile, and calls would
// then reach the wrong stub.
#define GL_ALL_STUB_ADDRESSES                                                                         \
   {                                                                                                  \
      GL_LIST_GL11(GL_STUB_ADDRESS) GL_LIST_VERTEX_BUFFER(GL_STUB_ADDRESS)                            \
      GL_LIST_EXTENSIONS(GL_STUB_ADDRESS) GL_LIST_GLU(GL_STUB_ADDRESS)                                \
      GL_LIST_CONTEXT(GL_CONTEXT_STUB_ADDRESS) GL_LIST_WGL(GL_STUB_ADDRESS)                           \
   }

// decltype takes the member's exact pointer type and so selects this entry's instances of
// assignPointer and copyPointer. The stub's name is built from the same member name, which keeps
// pointer and stub paired.
#define GL_INFO(group, structure, member, name)                                                       \
   {name, group, U32(offsetof(structure, member)), &assignPointer<decltype(structure::member)>,        \
    &copyPointer<decltype(structure::member)>, reinterpret_cast<PROC>(&stub_##member)},
#define GL11_INFO(result, name, params, args) GL_INFO(GLGroup::GL11, GLEntryPointers, name, #name)
#define GL_VERTEX_BUFFER_INFO(result, name, params, args)                                             \
   GL_INFO(GLGroup::VertexBuffer, GLEntryPointers, name, #name)
#define GL_EXTENSION_INFO(result, name, params, args)                                                 \
   GL_INFO(GLGroup::Extension, GLEntryPointers, name, #name)
#define GL_GLU_INFO(result, name, params, args) GL_INFO(GLGroup::GLU, GLEntryPointers, name, #name)
#define GL_CONTEXT_INFO(result, name, params, args)                                                   \
   GL_INFO(GLGroup::Context, GLEntryPointers, wgl##name, #name)
#define GL_WGL_INFO(result, name, params, args) GL_INFO(GLGroup::WGL, GLEntryPointers, name, #name)
// These offsets count from WGLExtensionPointers and overlap those of the other structure: the
// first member of each lies at 0. The group is what tells setEntry which base to add.
#define GL_WGL_EXTENSION_INFO(result, name, params, args)                                             \
   GL_INFO(GLGroup::WGLExtension, WGLExtensionPointers, name, #name)
} // namespace

// Each list entry turns into "+1", so a list of three after the leading 0 reads 0 +1 +1 +1, which
// is 3.
#define GL_COUNT_ONE(result, name, params, args) +1
static_assert(0 GL_LIST_GL11(GL_COUNT_ONE) == 336, "the OpenGL 1.1 standard has 336 functions");
// With 336 entries in the first list, the other six must add up to 58. Adding or removing an entry
// means changing this total as well.
static_assert(0 GL_LIST_GL11(GL_COUNT_ONE) GL_LIST_VERTEX_BUFFER(GL_COUNT_ONE) GL_LIST_EXTENSIONS(GL_COUNT_ONE)
                    GL_LIST_GLU(GL_COUNT_ONE) GL_LIST_CONTEXT(GL_COUNT_ONE) GL_LIST_WGL(GL_COUNT_ONE)
                       GL_LIST_WGL_EXTENSIONS(GL_COUNT_ONE) == 394,
              "the table has 394 entries");

namespace GLTable
{
// Constant-initialised, so the stubs are in place before any code of the process runs.
GLEntryPointers gCall = GL_ALL_STUB_ADDRESSES;
GLEntryPointers gLibrary = GL_ALL_STUB_ADDRESSES;
#define GL_WGL_EXTENSION_STUB_ADDRESS(result, name, params, args) &stub_##name,
WGLExtensionPointers gWGLExtensions = {GL_LIST_WGL_EXTENSIONS(GL_WGL_EXTENSION_STUB_ADDRESS)};

// Rows follow table order, so the OpenGL 1.1 entries take indexes 0 to 335 and the vertex-buffer
// entries start at 336. The binders select by group, not by index.
const GLEntryInfo Entries[] = {
   GL_LIST_GL11(GL11_INFO) GL_LIST_VERTEX_BUFFER(GL_VERTEX_BUFFER_INFO) GL_LIST_EXTENSIONS(GL_EXTENSION_INFO)
   GL_LIST_GLU(GL_GLU_INFO) GL_LIST_CONTEXT(GL_CONTEXT_INFO) GL_LIST_WGL(GL_WGL_INFO)
   GL_LIST_WGL_EXTENSIONS(GL_WGL_EXTENSION_INFO)};
const U32 EntryCount = sizeof(Entries) / sizeof(Entries[0]);

const GLEntryInfo* findEntry(const char* name)
{
   if (!name)
      return nullptr;
   // The comparison is exact, including case, and the first match wins.
   for (const GLEntryInfo& entry : Entries)
      if (std::strcmp(entry.name, name) == 0)
         return &entry;
   return nullptr;
}

// The function is stored without a null test, so after a failed lookup the caller has to pass
// entry.stub, as bindEntry does.
void setEntry(const GLEntryInfo& entry, PROC function)
{
   if (entry.group == GLGroup::WGLExtension)
   {
      entry.assign(reinterpret_cast<char*>(&gWGLExtensions) + entry.offset, function);
      return;
   }
   void* library = reinterpret_cast<char*>(&gLibrary) + entry.offset;
   entry.assign(library, function);
   // The call pointer is copied from the library pointer just written, so the two agree after each
   // binding, and whatever a diagnostic mode had put into gCall is overwritten.
   entry.copy(reinterpret_cast<char*>(&gCall) + entry.offset, library);
}

void resetToStubs()
{
   for (const GLEntryInfo& entry : Entries)
      setEntry(entry, entry.stub);
}
} // namespace GLTable
