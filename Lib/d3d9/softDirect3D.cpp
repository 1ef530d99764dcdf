// The Direct3D object: the one adapter's capabilities and device creation.
#include "d3d9/softDevice.h"

namespace
{
// Holds nothing but the reference count of its base. Each call reads the host afresh, so a change
// to the host shows in the next answer.
class SoftDirect3D : public SoftObject<IDirect3D9>
{
public:
   HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
   {
      softTrace("GetDeviceCaps(%u, %u)", adapter, U32(type));
      if (adapter != 0 || !caps || type != D3DDEVTYPE_HAL || softHost().failAdapterCaps)
         return D3DERR_INVALIDCALL;
      *caps = softHost().caps;
      return D3D_OK;
   }

   HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params,
                        IDirect3DDevice9** device) override
   {
      softTrace("CreateDevice(%u, %u, 0x%x, %ux%u, windowed %d, back buffers %u, depth %u)", adapter, U32(type), behaviorFlags,
                params ? params->BackBufferWidth : 0, params ? params->BackBufferHeight : 0, params ? params->Windowed : 0,
                params ? params->BackBufferCount : 0, params ? U32(params->AutoDepthStencilFormat) : 0);
      // Without somewhere to store the device nothing else is checked; past this test the result
      // is null until creation succeeds.
      if (!device)
         return D3DERR_INVALIDCALL;
      *device = nullptr;
      if (adapter != 0 || type != D3DDEVTYPE_HAL || !params || !(focusWindow || params->hDeviceWindow))
         return D3DERR_INVALIDCALL;
      // Exactly one way of processing vertices, and hardware processing only on hardware that has it.
      const DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                D3DCREATE_MIXED_VERTEXPROCESSING);
      // Both no flag, which leaves 0, and two flags at once differ from all three single values
      // and are refused.
      if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
          processing != D3DCREATE_MIXED_VERTEXPROCESSING)
         return D3DERR_INVALIDCALL;
      const SoftHost& host = softHost();
      // Mixed processing needs the hardware capability as well.
      if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && !(host.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
         return D3DERR_INVALIDCALL;
      // Tested after the arguments, so a malformed request still gets D3DERR_INVALIDCALL.
      if (host.failCreateDevice)
         return D3DERR_NOTAVAILABLE;
      HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
      // One zero is enough to replace both sizes: 640 x 0 over an 800 x 600 client area becomes
      // 800 x 600. The caller's own structure is updated. A full-screen request keeps its zero and
      // is refused below, as is a window with an empty client area.
      if (params->Windowed && (params->BackBufferWidth == 0 || params->BackBufferHeight == 0))
      {
         params->BackBufferWidth = UINT(window->clientRect.right - window->clientRect.left);
         params->BackBufferHeight = UINT(window->clientRect.bottom - window->clientRect.top);
      }
      if (params->BackBufferWidth == 0 || params->BackBufferHeight == 0 || params->BackBufferWidth > 16384 ||
          params->BackBufferHeight > 16384)
         return D3DERR_INVALIDCALL;
      *device = new SoftDevice(this, window, behaviorFlags, *params);
      return D3D_OK;
   }
};
} // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
   softTrace("Direct3DCreate9(%u)", sdkVersion);
   // On success the caller owns the single reference the object starts with.
   if (sdkVersion != D3D_SDK_VERSION || softHost().refuseDirect3D)
      return nullptr;
   return new SoftDirect3D;
}
