// The datablock registration flag (main thread only).
#include "sim/net/dataBlockRegistration.h"

namespace
{
bool gRegistering = false;
} // namespace

void DataBlockRegistration::setRegistering(bool registering)
{
   gRegistering = registering;
}

bool DataBlockRegistration::isRegistering()
{
   return gRegistering;
}
