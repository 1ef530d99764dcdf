// The capability switches: glEnable, glDisable and glIsEnabled.
#include "durnix/glExports.h"

#include "durnix/clientArrays.h"
#include "durnix/debugOutput.h"
#include "durnix/renderState.h"
#include "durnix/vertexBatch.h"

namespace
{
// Capabilities that are one render state each.
struct RenderStateSwitch
{
   // glEnable and glDisable share setCapability, which tries a table of plain render states, then
   // the lights, then a switch for capabilities that need their own handling. Several of those
   // keep a flag in gContext, and those that affect how vertices or textures are prepared also
   // mark earlier work as stale. glIsEnabled answers from the client arrays, the device or
   // gContext, depending on the capability.
   GLenum cap;
   D3DRENDERSTATETYPE state;
};

const RenderStateSwitch renderStateSwitches[] = {
   {GL_FOG, D3DRS_FOGENABLE},
   {GL_DEPTH_TEST, D3DRS_ZENABLE},
   {GL_ALPHA_TEST, D3DRS_ALPHATESTENABLE},
   {GL_BLEND, D3DRS_ALPHABLENDENABLE},
};

void setTextureGeneration(bool on)
{
   D3DGLContext& c = gContext;
   const U32 unit = c.activeUnit;
   c.texGenEnabled[unit] = on;
   // Reads texGenEnabled, so the flag has to be stored first.
   applyTexCoordIndex(unit);
   c.device->SetTextureStageState(unit, D3DTSS_TEXTURETRANSFORMFLAGS, on ? D3DTTFF_COUNT2 : D3DTTFF_DISABLE);
   if (on)
   {
      // Generated coordinates replace the array's.
      c.texCoordArray[unit].pointer = nullptr;
      c.texCoordArray[unit].stride = 0;
   }
   invalidateLockedRange();
}

void setTexturing(bool on)
{
   D3DGLContext& c = gContext;
   const U32 unit = c.activeUnit;
   c.texturing[unit] = on;
   if (!on)
   {
      c.device->SetTextureStageState(unit, D3DTSS_COLOROP, D3DTOP_DISABLE);
      c.device->SetTextureStageState(unit, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
   }
   // Turning texturing on sets no stage operations here; the cleared flag marks them as still to
   // be applied.
   c.textureStateApplied = false;
   invalidateLockedRange();
}

// Sets a capability; false for one the library does not know.
bool setCapability(GLenum cap, bool on)
{
   D3DGLContext& c = gContext;
   IDirect3DDevice9* device = c.device;
   for (const RenderStateSwitch& entry : renderStateSwitches)
      if (entry.cap == cap)
      {
         device->SetRenderState(entry.state, on ? TRUE : FALSE);
         return true;
      }
   const S32 light = lightIndex(cap);
   if (light >= 0)
   {
      device->LightEnable(DWORD(light), on ? TRUE : FALSE);
      return true;
   }
   // Accepted without any effect, so callers get no unsupported message.
   if (cap >= GL_CLIP_PLANE0 && cap <= GL_CLIP_PLANE5)
      return true;
   switch (cap)
   {
   case GL_CULL_FACE:
      // Direct3D keeps culling and the culled face in one state, so enabling goes through
      // applyCullMode() and disabling overwrites it with D3DCULL_NONE.
      c.cullingEnabled = on;
      if (on)
         applyCullMode();
      else
         device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      return true;
   case GL_LIGHTING:
      c.lightingEnabled = on;
      device->SetRenderState(D3DRS_LIGHTING, on ? TRUE : FALSE);
      invalidateLockedRange();
      return true;
   case GL_SCISSOR_TEST:
      c.scissorEnabled = on;
      // Nothing is sent to the device here; the change waits for the viewport to be applied again.
      c.viewportDirty = true;
      return true;
   // Both share one flag per unit, so switching either switches generation for the whole unit.
   case GL_TEXTURE_GEN_S:
   case GL_TEXTURE_GEN_T:
      setTextureGeneration(on);
      return true;
   case GL_TEXTURE_2D:
      setTexturing(on);
      return true;
   case GL_POLYGON_OFFSET_FILL:
      return true;
   case GL_STENCIL_TEST:
      // Stencil is never turned on; turning it off is what it already is.
      return !on;
   default:
      return false;
   }
}
} // namespace

void applyTexCoordIndex(U32 unit)
{
   D3DGLContext& c = gContext;
   // The low bits name the coordinate set and the high bits the generation mode. Unit 1 without
   // generation gives plain 1; with it, 1 combined with a camera-space flag.
   DWORD index = unit;
   if (c.texGenEnabled[unit])
      index |= c.texGenMode[unit] == GL_OBJECT_LINEAR ? D3DTSS_TCI_CAMERASPACEPOSITION : D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
   c.device->SetTextureStageState(unit, D3DTSS_TEXCOORDINDEX, index);
}

void glEnable(GLenum cap)
{
   // The device is checked first because setCapability() calls through its pointer. Without one
   // the call does nothing and logs nothing.
   if (haveDevice() && !setCapability(cap, true))
      wrapperMessage("Wrapper: glEnable on this cap not supported: %x\n", cap);
}

void glDisable(GLenum cap)
{
   if (haveDevice() && !setCapability(cap, false))
      wrapperMessage("Wrapper: glDisable on this cap not supported: %x\n", cap);
}

GLboolean glIsEnabled(GLenum cap)
{
   D3DGLContext& c = gContext;
   if (!haveDevice())
      return 0;
   bool arrayEnabled = false;
   if (clientArrayEnabled(cap, &arrayEnabled))
      return arrayEnabled ? 1 : 0;
   const S32 light = lightIndex(cap);
   if (light >= 0)
   {
      // Preset so that a query that fails to write it reads as off.
      BOOL enabled = FALSE;
      c.device->GetLightEnable(DWORD(light), &enabled);
      return enabled ? 1 : 0;
   }
   switch (cap)
   {
   case GL_CULL_FACE:
      return c.cullingEnabled ? 1 : 0;
   case GL_LIGHTING:
      return c.lightingEnabled ? 1 : 0;
   case GL_BLEND:
   {
      DWORD value = FALSE;
      c.device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
      return value ? 1 : 0;
   }
   case GL_TEXTURE_2D:
      return c.texturing[c.activeUnit] ? 1 : 0;
   case GL_LINE_SMOOTH:
   case GL_LINE_STIPPLE:
   case GL_POLYGON_SMOOTH:
   case GL_POLYGON_STIPPLE:
      // Not offered: glEnable refuses them, so they are never on.
      return 0;
   default:
      unknownQueryMessage("Wrapper: unsupported glIsEnabled query: %x", cap);
      return 0;
   }
}
