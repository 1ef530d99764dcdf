// Vertex buffers of the software device: plain memory with Direct3D's lock rules.
#pragma once

#include "d3d9/d3d9.h"
#include "d3d9/softObject.h"

#include <vector>

// The bytes sit in mData, whose length is fixed at construction, and both Lock and data() reach
// them without a copy. Locks may nest: mLocks counts those still open, and locked() stays true
// until each has had its Unlock.
class SoftVertexBuffer : public SoftObject<IDirect3DVertexBuffer9>, public SoftChild
{
public:
   SoftVertexBuffer(SoftDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

   HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
   HRESULT Unlock() override;
   HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

   const U8* data() const
   {
      return mData.data();
   }
   UINT size() const
   {
      return UINT(mData.size());
   }
   D3DPOOL pool() const
   {
      return mPool;
   }
   bool locked() const
   {
      return mLocks > 0;
   }

private:
   std::vector<U8> mData;
   DWORD mUsage;
   DWORD mFVF;
   D3DPOOL mPool;
   U32 mLocks = 0;
};
