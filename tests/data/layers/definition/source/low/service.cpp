/*
 * Defines a Platform member that consults no state and reports true.
 */
#include "low/service.h"

bool Platform::readTheClock()
{
   return true;
}
