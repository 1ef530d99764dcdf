// The datablock registration flag: a connection sets it while it registers each datablock it
// has received from the server and clears it afterwards, so that a datablock's preload can
// tell a client's registration from a local one.
#pragma once

namespace DataBlockRegistration
{
void setRegistering(bool registering);
bool isRegistering();

// Sets the flag for the life of the scope and clears it after.
class Scope
{
public:
   Scope() { setRegistering(true); }
   ~Scope() { setRegistering(false); }
   Scope(const Scope&) = delete;
   Scope& operator=(const Scope&) = delete;
};
} // namespace DataBlockRegistration
