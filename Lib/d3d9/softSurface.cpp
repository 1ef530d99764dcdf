// Locking the device's back buffer for reading, and handing it out.
#include "d3d9/softSurface.h"

#include "d3d9/softDevice.h"

SoftBackBufferSurface::SoftBackBufferSurface(SoftDevice* device) : SoftChild(device)
{
}

HRESULT SoftBackBufferSurface::GetDesc(D3DSURFACE_DESC* desc)
{
   if (!desc || !device())
      return D3DERR_INVALIDCALL;
   *desc = D3DSURFACE_DESC{};
   desc->Format = D3DFMT_X8R8G8B8;
   desc->Type = D3DRTYPE_SURFACE;
   desc->Pool = D3DPOOL_DEFAULT;
   desc->Width = device()->width();
   desc->Height = device()->height();
   return D3D_OK;
}

HRESULT SoftBackBufferSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
   softTrace("LockRect(back buffer, 0x%x)", flags);
   SoftDevice* owner = device();
   // One lock at a time: a second fails until UnlockRect clears mLocked.
   if (!locked || !owner || mLocked)
      return D3DERR_INVALIDCALL;
   const S32 width = S32(owner->width()), height = S32(owner->height());
   RECT area = rect ? *rect : RECT{0, 0, width, height};
   // The rectangle must be non-empty and inside the buffer. Right and bottom are exclusive, so
   // they may equal the width and height.
   if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom || area.right > width ||
       area.bottom > height)
      return D3DERR_INVALIDCALL;
   // The pitch is a full buffer row in bytes even for a smaller rectangle, while the offset below
   // counts pixels. At width 640, a rectangle starting at column 10, row 2 begins at pixel 1290
   // with a pitch of 2560.
   locked->Pitch = width * 4;
   locked->pBits = owner->backBuffer() + size_t(area.top) * size_t(width) + size_t(area.left);
   mLocked = true;
   return D3D_OK;
}

HRESULT SoftBackBufferSurface::UnlockRect()
{
   if (!mLocked)
      return D3DERR_INVALIDCALL;
   mLocked = false;
   return D3D_OK;
}

HRESULT SoftDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
   if (!surface)
      return D3DERR_INVALIDCALL;
   *surface = nullptr;
   // There is one swap chain with one back buffer. The result was set to null beforehand, so a
   // refused call leaves null behind.
   if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
      return D3DERR_INVALIDCALL;
   *surface = new SoftBackBufferSurface(this);
   return D3D_OK;
}
