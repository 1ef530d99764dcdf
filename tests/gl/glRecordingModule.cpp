/*
 * Builds virtual GL libraries whose functions log their calls as text instead of drawing. The
 * table's own entry lists are expanded twice, once into a function per entry and once into an
 * array of names and pointers, so the two cannot drift apart. registerModule walks that array,
 * drops the missing names, puts in answering functions where a test needs real values and hands
 * the symbols to WinLibrary. The call log, the answers, the context prefix and the lookup module
 * are shared by all modules, so the latest registration or setting applies to each of them.
 */
#include "gl/glRecordingModule.h"

#include <cstring>
#include <deque>
#include <sstream>
#include <type_traits>

#include "gl/glEntryPoints.h"
#include "winapi/winLibrary.h"

namespace
{
std::vector<std::string> gCalls;
const char* gExtensions = nullptr;
GLint gInteger = 0;
GLfloat gFloat = 0.0f;

// Addresses differ from run to run, so a pointer becomes a bare "p". Integers are widened to S64
// because a stream would print a byte type as a character: a GLubyte of 65 gives "65" and not "A".
template <typename Value>
void appendArgument(std::ostringstream& out, const Value& value)
{
   if constexpr (std::is_pointer_v<Value>)
      out << " p";
   else if constexpr (std::is_floating_point_v<Value>)
      out << ' ' << value;
   else
      out << ' ' << S64(value);
}

// The fold appends the arguments from left to right, so glVertex2f(1.0f, 2.0f) becomes "glVertex2f
// 1 2". With no arguments the bare name is stored.
template <typename... Arguments>
void record(const char* name, const Arguments&... arguments)
{
   std::ostringstream out;
   out << name;
   (appendArgument(out, arguments), ...);
   gCalls.push_back(out.str());
}

// Numbers come back as 1, which tells a recorded call from a stub's zero. Pointers come back null
// because there is no object to point to.
template <typename Result>
Result recordedResult()
{
   if constexpr (std::is_void_v<Result>)
      return;
   else if constexpr (std::is_pointer_v<Result>)
      return nullptr;
   else
      return Result(1);
}

// Records a call to `name` with the arguments it is called with.
struct Recorder
{
   const char* name;
   template <typename... Arguments>
   void operator()(const Arguments&... arguments) const
   {
      record(name, arguments...);
   }
};

// `args` is the argument list with its parentheses, so placed after Recorder{#name} it becomes a
// call of that object, and the same macro serves functions with and without parameters.
#define RECORDING_FUNCTION(result, name, params, args)                                               \
   result record_##name params                                                                       \
   {                                                                                                 \
      Recorder{#name} args;                                                                          \
      return recordedResult<result>();                                                               \
   }
// Context functions record the name they were registered under, with the module's prefix.
std::string gContextPrefix;
// Context names are listed without a prefix, so "CreateContext" becomes "wglCreateContext" when
// the function is called. The prefix is that of the module registered last, which need not be the
// one that is bound. fullName has to be a local variable because Recorder keeps only its character
// pointer.
#define RECORDING_CONTEXT_FUNCTION(result, name, params, args)                                       \
   result record_##name params                                                                       \
   {                                                                                                 \
      const std::string fullName = gContextPrefix + #name;                                           \
      Recorder{fullName.c_str()} args;                                                               \
      return recordedResult<result>();                                                               \
   }

GL_LIST_GL11(RECORDING_FUNCTION)
GL_LIST_VERTEX_BUFFER(RECORDING_FUNCTION)
GL_LIST_EXTENSIONS(RECORDING_FUNCTION)
GL_LIST_GLU(RECORDING_FUNCTION)
GL_LIST_CONTEXT(RECORDING_CONTEXT_FUNCTION)
GL_LIST_WGL(RECORDING_FUNCTION)
GL_LIST_WGL_EXTENSIONS(RECORDING_FUNCTION)

struct NamedFunction
{
   const char* name;
   bool context;
   PROC function;
};

#define RECORDING_ENTRY(result, name, params, args) {#name, false, reinterpret_cast<PROC>(&record_##name)},
#define RECORDING_CONTEXT_ENTRY(result, name, params, args) {#name, true, reinterpret_cast<PROC>(&record_##name)},
const NamedFunction RecordingFunctions[] = {
   GL_LIST_GL11(RECORDING_ENTRY) GL_LIST_VERTEX_BUFFER(RECORDING_ENTRY) GL_LIST_EXTENSIONS(RECORDING_ENTRY)
   GL_LIST_GLU(RECORDING_ENTRY) GL_LIST_CONTEXT(RECORDING_CONTEXT_ENTRY) GL_LIST_WGL(RECORDING_ENTRY)
   GL_LIST_WGL_EXTENSIONS(RECORDING_ENTRY)};

// The answering functions: they record like the others and return what the test set.
const GLubyte* answerGetString(GLenum name)
{
   record("glGetString", name);
   return name == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(gExtensions) : nullptr;
}

// A single value is written whatever is asked, so a query that returns several values gets only
// its first one filled.
void answerGetIntegerv(GLenum name, GLint* value)
{
   record("glGetIntegerv", name);
   *value = gInteger;
}

void answerGetFloatv(GLenum name, GLfloat* value)
{
   record("glGetFloatv", name);
   *value = gFloat;
}

// Each registered module keeps its names and symbols alive for the rest of the test program.
struct Module
{
   // A deque does not move its strings when it grows, so the character pointers held in `symbols`
   // stay valid. A vector would move them, and short strings carry their text with them.
   std::deque<std::string> names;
   std::vector<WinSymbol> symbols;
};
// Also a deque, so that gLookupModule and the registered symbol pointers survive later
// registrations.
std::deque<Module> gModules;
// The symbols of the module registered last, for its context's procedure lookup.
const Module* gLookupModule = nullptr;

// The lookup sees only names that were registered, so one left out as missing comes back null here
// too. The asked name is not recorded. At least one module must have been registered before this
// is called.
PROC answerProcAddress(const char* name)
{
   record("GetProcAddress");
   for (const WinSymbol& symbol : gLookupModule->symbols)
      if (std::strcmp(symbol.name, name) == 0)
         return symbol.function;
   return nullptr;
}

// The comparison uses the table's name without a prefix, so "GetProcAddress" matches for "wgl" and
// "wd3d" alike.
PROC answerOf(const char* name, PROC recording)
{
   if (std::strcmp(name, "glGetString") == 0)
      return reinterpret_cast<PROC>(&answerGetString);
   if (std::strcmp(name, "glGetIntegerv") == 0)
      return reinterpret_cast<PROC>(&answerGetIntegerv);
   if (std::strcmp(name, "glGetFloatv") == 0)
      return reinterpret_cast<PROC>(&answerGetFloatv);
   if (std::strcmp(name, "GetProcAddress") == 0)
      return reinterpret_cast<PROC>(&answerProcAddress);
   return recording;
}
} // namespace

namespace GLRecording
{
std::vector<std::string>& calls()
{
   return gCalls;
}

void clear()
{
   gCalls.clear();
}

void registerModule(const char* name, const char* contextPrefix, std::initializer_list<const char*> missing,
                    std::initializer_list<WinSymbol> answers)
{
   Module& module = gModules.emplace_back();
   for (const NamedFunction& function : RecordingFunctions)
   {
      // Names in `missing` and `answers` are compared with this full name, so a context function
      // must be given with its prefix, such as "wglMakeCurrent". A name that matches nothing is
      // ignored.
      std::string symbolName = function.context ? std::string(contextPrefix) + function.name : function.name;
      bool left = false;
      for (const char* leftOut : missing)
         left |= symbolName == leftOut;
      if (left)
         continue;
      PROC answer = answerOf(function.name, function.function);
      // A test's own function replaces even the built-in answers, and the last match wins if a
      // name is given twice.
      for (const WinSymbol& own : answers)
         if (symbolName == own.name)
            answer = own.function;
      // The name is stored first, because the symbol has to point at the copy that the module
      // keeps and not at the local string.
      module.names.push_back(symbolName);
      module.symbols.push_back({module.names.back().c_str(), answer});
   }
   gLookupModule = &module;
   gContextPrefix = contextPrefix;
   // The array is handed over after the loop because growing the vector could move it and leave an
   // earlier pointer stale.
   WinLibrary::registerVirtualModule(name, module.symbols.data(), U32(module.symbols.size()));
}

void setExtensions(const char* text)
{
   // Only the pointer is kept, so the text must stay alive as long as the library may be asked for
   // it.
   gExtensions = text;
}

void setIntegerAnswer(GLint value)
{
   gInteger = value;
}

void setFloatAnswer(GLfloat value)
{
   gFloat = value;
}
} // namespace GLRecording
