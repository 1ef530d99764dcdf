// Script functions over packages: test for, activate and deactivate a package by name.
#include "console/consoleConstructor.h"
#include "console/consoleNamespace.h"

ConsoleFunction(isPackage, bool, 2, 2,
                "( packageName ) Use the isPackage function to check if the name or ID specified in packageName is "
                "a valid package.")
{
   // Namespace is handed a string table entry rather than the raw argument, so the name is
   // interned first, even when no such package exists.
   return Namespace::isPackage(StringTable::insert(argv[1]));
}

ConsoleFunction(activatePackage, void, 2, 2,
                "( packageName ) Use the activatePackage function to activate a package definition")
{
   // Interned in the same way as in isPackage, so the same name reaches Namespace as the same
   // entry.
   Namespace::activatePackage(StringTable::insert(argv[1]));
}

ConsoleFunction(deactivatePackage, void, 2, 2,
                "( packageName ) Use the deactivatePackage function to deactivate a package definition")
{
   Namespace::deactivatePackage(StringTable::insert(argv[1]));
}
