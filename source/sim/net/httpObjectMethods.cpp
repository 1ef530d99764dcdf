// HTTPObject's script methods.
#include "console/consoleConstructor.h"
#include "sim/net/httpObject.h"

// Both methods pass their script arguments, from index 2 on, to request; get passes a null post
// text, which selects a GET.
ConsoleMethod(HTTPObject, get, void, 4, 5, "(TransportAddress addr, string requirstURI, string query=NULL)")
{
   object->request(argv[2], argv[3], argc > 4 ? argv[4] : nullptr, nullptr);
}

ConsoleMethod(HTTPObject, post, void, 6, 6, "(TransportAddress addr, string requestURI, string query, string post)")
{
   object->request(argv[2], argv[3], argv[4], argv[5]);
}
