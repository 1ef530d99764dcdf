// The storage of the collision preferences and their binding to the script variables.
#include "H2D/physics/h2dCollisionPreferences.h"

#include "console/console.h"
#include "console/consoleTypes.h"

bool h2dCollisionPreferences::dualCollisionCallbacks = true;
bool h2dCollisionPreferences::contactHistorySolvedOnly = true;
S32 h2dCollisionPreferences::contactHistoryMax = 1;

void h2dCollisionPreferences::bind()
{
   Con::addVariable("pref::H2D::dualCollisionCallbacks", TypeBool, &dualCollisionCallbacks);
   Con::addVariable("pref::H2D::contactHistorySolvedOnly", TypeBool, &contactHistorySolvedOnly);
   Con::addVariable("pref::H2D::contactHistoryMax", TypeS32, &contactHistoryMax);
}
