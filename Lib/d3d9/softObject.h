// Reference counting shared by every object of the software device, and the link from a
// device's resources back to it. Each living object is counted in the host, so tests can tell
// that everything made was released.
#pragma once

#include "d3d9/softHost.h"

class SoftDevice;

template <class Interface>
class SoftObject : public Interface
{
public:
   SoftObject()
   {
      softHost().liveObjects++;
   }

   ~SoftObject() override
   {
      softHost().liveObjects--;
   }

   ULONG AddRef() override
   {
      return ++mRefs;
   }

   ULONG Release() override
   {
      ULONG refs = --mRefs;
      if (refs == 0)
         delete this;
      return refs;
   }

private:
   ULONG mRefs = 1;
};

// A resource made by a device. The device keeps a list of its children and cuts the link when
// it goes away first, so a resource never points at a destroyed device.
class SoftChild
{
public:
   explicit SoftChild(SoftDevice* device);
   virtual ~SoftChild();

   SoftDevice* device() const
   {
      return mDevice;
   }
   void orphan()
   {
      mDevice = nullptr;
   }

private:
   SoftDevice* mDevice;
};
