// The shared state of the library's tests and the host the library's device finds.
#include "durnixFixture.h"

#include <algorithm>

SoftHost testHost;
std::vector<std::string> traceLines;
std::string debugText;

void recordTrace(void*, const char* line)
{
   traceLines.push_back(line);
}

void recordDebug(void*, const char* text)
{
   debugText += text;
}

// The device inside the library finds its host through this name.
extern "C" __attribute__((visibility("default"))) SoftHost* d3d9SoftHost()
{
   return &testHost;
}

Durnix& durnix()
{
   static Durnix api;
   if (!api.library)
   {
      api.library = dlopen(DURNIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
      if (!api.library)
         return api;
#define DURNIX_BIND(name)                                                                 \
   api.name = reinterpret_cast<decltype(&::name)>(dlsym(api.library, #name));             \
   if (!api.name)                                                                         \
      api.missing.push_back(#name);
      DURNIX_FUNCTIONS(DURNIX_BIND)
#undef DURNIX_BIND
   }
   return api;
}

size_t countTrace(const std::string& prefix)
{
   return size_t(std::count_if(traceLines.begin(), traceLines.end(),
                               [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; }));
}

