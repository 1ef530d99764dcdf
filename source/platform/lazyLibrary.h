// A shared library called through a table of its functions, filled from the library (opened by
// name with dlopen) on the first call of any of them. A run that never calls the library never
// loads it nor the libraries it depends on, which for some (SDL, Theora) are most of a bare
// start's time and memory. When the library cannot be loaded, a console error names it once,
// and every slot answers as a failing call does: -1 where it returns a status, an empty text
// for a text, otherwise nothing (no object, zero, false).
//
// A table is an X-macro listing the functions as ENTRY(prefix, name), given to the
// LAZY_LIBRARY_ macros below; the slots, named without the prefix, take the types of the
// library's own header (winapi/sdlLibrary.h, video/theoraLibrary.h).
#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>

namespace LazyLibrary
{
class Library;

template <typename FunctionPointer>
class Function;

// One slot: calling it calls the library's function through the table.
template <typename Result, typename... Arguments>
class Function<Result (*)(Arguments...)>
{
public:
   using Pointer = Result (*)(Arguments...);

   constexpr explicit Function(Pointer first) : mCall(first) {}

   Result operator()(Arguments... arguments) const
   {
      return mCall.load(std::memory_order_acquire)(arguments...);
   }

   void set(Pointer call) { mCall.store(call, std::memory_order_release); }
   void set(void* found) { set(reinterpret_cast<Pointer>(found)); }

   // A slot's first call: the library is loaded, and the slot then holds the library's
   // function (or the answer without it).
   template <const Function* slot, Library* library>
   static Result first(Arguments... arguments);

   // The slot's answer without the library.
   static Result absent(Arguments...)
   {
      if constexpr (std::is_same_v<Result, int>)
         return -1;
      else if constexpr (std::is_same_v<Result, const char*>)
         return "";
      else
         return Result();
   }

private:
   std::atomic<Pointer> mCall;
};

// One library: its file, and whether loading it (once) succeeded.
class Library
{
public:
   // Looks the functions up with find, and sets every slot once all were found.
   using Fill = void (*)(Library& library);
   // Sets every slot to its answer without the library.
   using AnswerWithout = void (*)();

   // what: the library as the console error names it ("Window layer: the SDL library");
   // consequence: what a run without it lacks.
   constexpr Library(const char* file, const char* what, const char* consequence, Fill fill,
                     AnswerWithout answerWithout)
      : mFile(file), mWhat(what), mConsequence(consequence), mFill(fill), mAnswerWithout(answerWithout)
   {
   }

   // Opens the library (once, on the first call; later calls only report how the first went)
   // from the given file, or the table's own when none is given, and fills the table. False,
   // with a console error, when the library or one of its functions is missing.
   bool load(const char* file = nullptr);
   // The library has been loaded; asking never loads it.
   bool isLoaded() const { return mLoaded.load(std::memory_order_acquire); }
   // Why loading failed (empty before and after a load that succeeded).
   const char* error() const { return mError; }

   // While filling: the named function, or null (and the load fails) when the library has none.
   void* find(const char* symbol);
   // While filling: every function looked up so far was found.
   bool foundAll() const { return !mError[0]; }

private:
   const char* mFile;
   const char* mWhat;
   const char* mConsequence;
   Fill mFill;
   AnswerWithout mAnswerWithout;
   void* mHandle = nullptr;
   std::once_flag mOnce;
   std::atomic<bool> mLoaded = false;
   char mError[512] = {};
};

template <typename Result, typename... Arguments>
template <const Function<Result (*)(Arguments...)>* slot, Library* library>
Result Function<Result (*)(Arguments...)>::first(Arguments... arguments)
{
   library->load();
   return (*slot)(arguments...);
}
} // namespace LazyLibrary

// The pieces of a table, each for the function prefix##name; LAZY_LIBRARY_DEFINE and the
// fill refer to the table's library as "library".
#define LAZY_LIBRARY_DECLARE(prefix, name) extern LazyLibrary::Function<decltype(&::prefix##name)> name;
#define LAZY_LIBRARY_DEFINE(prefix, name)                                                               \
   LazyLibrary::Function<decltype(&::prefix##name)> name{                                                \
      &LazyLibrary::Function<decltype(&::prefix##name)>::template first<&name, &library>};
#define LAZY_LIBRARY_FIND(prefix, name) library.find(#prefix #name);
#define LAZY_LIBRARY_SET(prefix, name) name.set(library.find(#prefix #name));
#define LAZY_LIBRARY_ABSENT(prefix, name) name.set(&LazyLibrary::Function<decltype(&::prefix##name)>::absent);

// In the table's header, inside its namespace: the library and a slot for each function of
// LIST, an X-macro of ENTRY(prefix, name) entries.
#define LAZY_LIBRARY_DECLARE_TABLE(LIST)                                                                \
   extern LazyLibrary::Library library;                                                                 \
   LIST(LAZY_LIBRARY_DECLARE)

// In one source file, inside the table's namespace: the library, opened from file and named in
// its console error by what, with what a run lacks without it; its slots; and its fill.
// answersOfTheirOwn sets the slots whose answer without the library is not the usual one.
#define LAZY_LIBRARY_DEFINE_TABLE(LIST, file, what, consequence, answersOfTheirOwn)                     \
   namespace                                                                                            \
   {                                                                                                    \
   void fillTable(LazyLibrary::Library& library)                                                        \
   {                                                                                                    \
      LIST(LAZY_LIBRARY_FIND)                                                                           \
      if (!library.foundAll())                                                                          \
         return;                                                                                        \
      LIST(LAZY_LIBRARY_SET)                                                                            \
   }                                                                                                    \
   void answerWithoutTable()                                                                            \
   {                                                                                                    \
      LIST(LAZY_LIBRARY_ABSENT)                                                                         \
      answersOfTheirOwn();                                                                              \
   }                                                                                                    \
   }                                                                                                    \
   LazyLibrary::Library library(file, what, consequence, fillTable, answerWithoutTable);                \
   LIST(LAZY_LIBRARY_DEFINE)
