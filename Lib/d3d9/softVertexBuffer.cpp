// Vertex buffer locking and description.
#include "d3d9/softVertexBuffer.h"

// Lock hands out a pointer straight into mData, so writes land in the buffer at once and Unlock
// only lowers a count. Arguments are checked before counting, so a refused Lock needs no Unlock.
SoftVertexBuffer::SoftVertexBuffer(SoftDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
   : SoftChild(device), mData(length), mUsage(usage), mFVF(fvf), mPool(pool)
{
}

HRESULT SoftVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
   softTrace("Lock(%u, %u, 0x%x)", offset, size, flags);
   if (!data)
      return D3DERR_INVALIDCALL;
   *data = nullptr;
   // Discarding and no-overwrite promises belong to dynamic buffers only.
   if ((flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) && !(mUsage & D3DUSAGE_DYNAMIC))
      return D3DERR_INVALIDCALL;
   // Subtracting avoids the wrap that offset + size could have in 32 bits. In a 100-byte buffer,
   // offset 90 allows sizes up to 10.
   if (offset > mData.size() || size > mData.size() - offset)
      return D3DERR_INVALIDCALL;
   *data = mData.data() + offset;
   mLocks++;
   return D3D_OK;
}

HRESULT SoftVertexBuffer::Unlock()
{
   softTrace("Unlock()");
   if (mLocks == 0)
      return D3DERR_INVALIDCALL;
   mLocks--;
   return D3D_OK;
}

HRESULT SoftVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
   if (!desc)
      return D3DERR_INVALIDCALL;
   desc->Format = D3DFMT_VERTEXDATA;
   desc->Type = D3DRTYPE_VERTEXBUFFER;
   desc->Usage = mUsage;
   desc->Pool = mPool;
   desc->Size = UINT(mData.size());
   desc->FVF = mFVF;
   return D3D_OK;
}
