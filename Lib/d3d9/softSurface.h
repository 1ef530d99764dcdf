// The back buffer as a surface: X8R8G8B8 pixels of the device's colour buffer, locked in place.
#pragma once

#include "d3d9/d3d9.h"
#include "d3d9/softObject.h"

class SoftBackBufferSurface : public SoftObject<IDirect3DSurface9>, public SoftChild
{
public:
   explicit SoftBackBufferSurface(SoftDevice* device);

   HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
   HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
   HRESULT UnlockRect() override;

private:
   bool mLocked = false;
};
