// The eight lights, the light model's ambient colour, the material and fog.
#include "durnix/glExports.h"

#include "d3d9/d3dx9.h"
#include "durnix/debugOutput.h"
#include "durnix/renderState.h"
#include "durnix/vertexBatch.h"

#include <cmath>

namespace
{
// Turns GL's light, material and fog calls into Direct3D state. The light calls find their light
// through namedLight, change the copy kept in gContext.lights and pass the whole structure on with
// sendLight, so what is set without a device stays in the copy. Positions and directions go
// through the world matrix in force at the call, so that matrix has to be set first. The material
// and fog colour are kept in gContext too, while the ambient colour goes straight to the device.
constexpr F32 halfPi = 1.5707964f;

// The light a call names, or null (with a message) for a name outside GL_LIGHT0 to GL_LIGHT7.
D3DLIGHT9* namedLight(GLenum light)
{
   const S32 index = lightIndex(light);
   if (index < 0)
   {
      wrapperMessage("Wrapper: Light not supported: %x\n", light);
      return nullptr;
   }
   return &gContext.lights[index];
}

// Hands the kept light to the device. The index is not tested again, so it is called only after
// namedLight has accepted the name.
void sendLight(GLenum light)
{
   const S32 index = lightIndex(light);
   if (haveDevice())
      gContext.device->SetLight(DWORD(index), &gContext.lights[index]);
}

// The four values transformed by the current world matrix.
D3DXVECTOR4 inWorld(F32 x, F32 y, F32 z, F32 w)
{
   // Without a device the identity stands in and the values come back unchanged.
   D3DXMATRIX world = d3dIdentityMatrix();
   if (haveDevice())
      gContext.device->GetTransform(D3DTS_WORLD, &world);
   const D3DXVECTOR4 value = {x, y, z, w};
   D3DXVECTOR4 out;
   D3DXVec4Transform(&out, &value, &world);
   return out;
}

// Alpha is written only on request: the lights leave theirs as it was, the material takes all four
// values. Without withAlpha three values are enough.
void setColorValue(D3DCOLORVALUE& color, const GLfloat* values, bool withAlpha)
{
   color.r = values[0];
   color.g = values[1];
   color.b = values[2];
   if (withAlpha)
      color.a = values[3];
}
} // namespace

void glLightf(GLenum light, GLenum name, GLfloat value)
{
   D3DLIGHT9* target = namedLight(light);
   if (!target)
      return;
   switch (name)
   {
   case GL_SPOT_CUTOFF:
   {
      // A cut-off of 180 degrees lights every direction: a point light.
      const bool point = value >= 180;
      // Kept apart from Type, which cannot show it while the light is directional: a later
      // GL_POSITION with a non-zero w picks spot or point from this flag.
      gContext.spotLight[lightIndex(light)] = !point;
      // GL measures the cut-off from the axis to the cone's edge, Direct3D across the whole cone,
      // hence the doubling: 45 gives 45 * 2 * pi / 180 = pi / 2.
      target->Theta = target->Phi = point ? halfPi : value * 2 * F32(M_PI) / 180;
      if (target->Type != D3DLIGHT_DIRECTIONAL)
         target->Type = point ? D3DLIGHT_POINT : D3DLIGHT_SPOT;
      break;
   }
   case GL_CONSTANT_ATTENUATION:
      target->Attenuation0 = value;
      break;
   case GL_LINEAR_ATTENUATION:
      target->Attenuation1 = value;
      break;
   case GL_QUADRATIC_ATTENUATION:
      target->Attenuation2 = value;
      break;
   default:
      break;
   }
   sendLight(light);
}

void glLightfv(GLenum light, GLenum name, const GLfloat* values)
{
   D3DLIGHT9* target = namedLight(light);
   if (!target)
      return;
   switch (name)
   {
   case GL_AMBIENT:
      setColorValue(target->Ambient, values, false);
      break;
   case GL_DIFFUSE:
      setColorValue(target->Diffuse, values, false);
      break;
   case GL_SPECULAR:
      setColorValue(target->Specular, values, false);
      break;
   case GL_POSITION:
   {
      const D3DXVECTOR4 at = inWorld(values[0], values[1], values[2], values[3]);
      // A w of 0 puts the light infinitely far away, so only its direction counts.
      if (values[3] == 0)
      {
         target->Type = D3DLIGHT_DIRECTIONAL;
         // GL's vector points towards the light, Direct3D's along its rays: under an identity
         // world matrix (0, 0, 1, 0) gives the direction (0, 0, -1).
         target->Direction = {-at.x, -at.y, -at.z};
      }
      else
      {
         target->Position = {at.x, at.y, at.z};
         // GL's lights shine every way (cut-off 180) until given a smaller cut-off.
         target->Type = gContext.spotLight[lightIndex(light)] ? D3DLIGHT_SPOT : D3DLIGHT_POINT;
      }
      break;
   }
   case GL_SPOT_DIRECTION:
   {
      // A direction is a vector: the world matrix's translation does not move it.
      const D3DXVECTOR4 direction = inWorld(values[0], values[1], values[2], 0);
      target->Direction = {-direction.x, -direction.y, -direction.z};
      break;
   }
   default:
      break;
   }
   sendLight(light);
}

void glLightModelfv(GLenum name, const GLfloat* values)
{
   if (name != GL_LIGHT_MODEL_AMBIENT)
   {
      wrapperMessage("Wrapper:  Unsupported LightModelfv pname: %x\n", name);
      return;
   }
   if (haveDevice())
      gContext.device->SetRenderState(D3DRS_AMBIENT, packColor(values[0], values[1], values[2], values[3]));
}

// The face argument is ignored: one material serves both sides.
void glMaterialfv(GLenum, GLenum name, const GLfloat* values)
{
   D3DMATERIAL9& material = gContext.material;
   switch (name)
   {
   case GL_AMBIENT:
      setColorValue(material.Ambient, values, true);
      break;
   case GL_DIFFUSE:
      setColorValue(material.Diffuse, values, true);
      break;
   case GL_AMBIENT_AND_DIFFUSE:
      setColorValue(material.Ambient, values, true);
      setColorValue(material.Diffuse, values, true);
      break;
   // Accepted without a message, but the values are not taken over.
   case GL_SPECULAR:
   case GL_EMISSION:
      break;
   default:
      wrapperMessage("Wrapper: Materialfv pname not supported: %x\n", name);
      break;
   }
   if (haveDevice())
      gContext.device->SetMaterial(&material);
}

// The value is not stored; the call only reports names other than the two fog distances.
void glFogf(GLenum name, GLfloat)
{
   if (name != GL_FOG_START && name != GL_FOG_END)
      wrapperMessage("Wrapper: Fog pname not supported\n");
}

void glFogi(GLenum name, GLint)
{
   if (name != GL_FOG_MODE && name != GL_FOG_COORDINATE_SOURCE_EXT)
      wrapperMessage("Wrapper: Fog pname not supported\n");
}

void glFogfv(GLenum name, const GLfloat* values)
{
   if (name != GL_FOG_COLOR)
   {
      wrapperMessage("Wrapper: Fog pname not supported\n");
      return;
   }
   // Kept without a device too, since glGetFloatv answers GL_FOG_COLOR from it.
   gContext.fogColor = packColor(values[0], values[1], values[2], values[3]);
   if (haveDevice())
      gContext.device->SetRenderState(D3DRS_FOGCOLOR, gContext.fogColor);
}
