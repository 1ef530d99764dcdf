// The GL entry-point table: one call pointer and one library pointer for every GL, GLU and WGL
// entry (the WGL extension entries have a single pointer), all on their stubs until a library is
// bound. Engine code calls GL through the inline functions below, which cost one indirect call
// through the entry's call pointer.
#pragma once

#include "gl/glFunctionList.h"
#include "gl/glTypes.h"
#include "winapi/winGL.h"

// The groups of entries, in table order.
enum class GLGroup : U8
{
   GL11,
   VertexBuffer,
   Extension,
   GLU,
   Context,
   WGL,
   WGLExtension,
};

#define GL_ENTRY_POINTER(result, name, params, args) result(*name) params;
#define GL_CONTEXT_POINTER(result, name, params, args) result(*wgl##name) params;

// Every entry but the WGL extensions; the context entries carry the "wgl" names engine code
// calls them by, whatever the prefix of the library they were bound from.
struct GLEntryPointers
{
   GL_LIST_GL11(GL_ENTRY_POINTER)
   GL_LIST_VERTEX_BUFFER(GL_ENTRY_POINTER)
   GL_LIST_EXTENSIONS(GL_ENTRY_POINTER)
   GL_LIST_GLU(GL_ENTRY_POINTER)
   GL_LIST_CONTEXT(GL_CONTEXT_POINTER)
   GL_LIST_WGL(GL_ENTRY_POINTER)
};

struct WGLExtensionPointers
{
   GL_LIST_WGL_EXTENSIONS(GL_ENTRY_POINTER)
};

#undef GL_ENTRY_POINTER
#undef GL_CONTEXT_POINTER

// One entry as the binders see it.
struct GLEntryInfo
{
   // The name looked up; context entries without their prefix.
   const char* name;
   GLGroup group;
   // Where the entry's pointer lies in GLEntryPointers (WGLExtensionPointers for that group).
   U32 offset;
   void (*assign)(void* pointer, PROC function);
   void (*copy)(void* to, const void* from);
   PROC stub;
};

namespace GLTable
{
// The pointers every caller calls through.
extern GLEntryPointers gCall;
// The functions last obtained from the library, which the diagnostic modes restore from.
extern GLEntryPointers gLibrary;
extern WGLExtensionPointers gWGLExtensions;

// 394 entries in table order.
extern const GLEntryInfo Entries[];
extern const U32 EntryCount;
// The entry of that name (context entries by their name without prefix), or null.
const GLEntryInfo* findEntry(const char* name);
// Sets the entry's library pointer (the single pointer of a WGL extension) and its call pointer
// to the function.
void setEntry(const GLEntryInfo& entry, PROC function);
// Puts every pointer of every entry back on its stub.
void resetToStubs();
} // namespace GLTable

// The functions engine code calls.
#define GL_CALLER(result, name, params, args)                                                        \
   inline result name params                                                                         \
   {                                                                                                 \
      return GLTable::gCall.name args;                                                               \
   }
#define GL_CONTEXT_CALLER(result, name, params, args)                                                \
   inline result wgl##name params                                                                    \
   {                                                                                                 \
      return GLTable::gCall.wgl##name args;                                                          \
   }
#define GL_WGL_EXTENSION_CALLER(result, name, params, args)                                          \
   inline result name params                                                                         \
   {                                                                                                 \
      return GLTable::gWGLExtensions.name args;                                                      \
   }
GL_LIST_GL11(GL_CALLER)
GL_LIST_VERTEX_BUFFER(GL_CALLER)
GL_LIST_EXTENSIONS(GL_CALLER)
GL_LIST_GLU(GL_CALLER)
GL_LIST_CONTEXT(GL_CONTEXT_CALLER)
GL_LIST_WGL(GL_CALLER)
GL_LIST_WGL_EXTENSIONS(GL_WGL_EXTENSION_CALLER)
#undef GL_CALLER
#undef GL_CONTEXT_CALLER
#undef GL_WGL_EXTENSION_CALLER
