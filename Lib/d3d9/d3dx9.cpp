// Matrix arithmetic and texture creation helpers.
#include "d3d9/d3dx9.h"

#include <cmath>
#include <utility>

// Does 4 x 4 matrix arithmetic for row vectors and passes texture creation on to the device after
// checking its arguments. The product, the inverse and the vector transform build their result in
// local storage and write out last, which is what lets out be one of the inputs. Only the inverse
// can fail, and it then leaves its outputs untouched.
D3DXMATRIX d3dIdentityMatrix()
{
   D3DXMATRIX m = {};
   m._11 = m._22 = m._33 = m._44 = 1;
   return m;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
   D3DXMATRIX result;
   for (U32 row = 0; row < 4; row++)
      for (U32 col = 0; col < 4; col++)
      {
         F32 sum = 0;
         for (U32 k = 0; k < 4; k++)
            sum += a->m[row][k] * b->m[k][col];
         result.m[row][col] = sum;
      }
   *out = result;
   return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, F32* determinant, const D3DXMATRIX* m)
{
   // Gauss-Jordan elimination with partial pivoting, in doubles.
   F64 work[4][8];
   for (U32 row = 0; row < 4; row++)
      for (U32 col = 0; col < 4; col++)
      {
         work[row][col] = m->m[row][col];
         work[row][col + 4] = row == col ? 1 : 0;
      }
   // The determinant is the product of the pivots, negated for each row swap: pivots 2, 4, 1, 1
   // with one swap give -8.
   F64 det = 1;
   for (U32 col = 0; col < 4; col++)
   {
      U32 pivot = col;
      for (U32 row = col + 1; row < 4; row++)
         if (std::fabs(work[row][col]) > std::fabs(work[pivot][col]))
            pivot = row;
      // The pivot is the largest entry left in the column, so zero here means the whole candidate
      // column is zero and m is singular.
      if (work[pivot][col] == 0)
         return nullptr;
      if (pivot != col)
      {
         for (U32 k = 0; k < 8; k++)
            std::swap(work[pivot][k], work[col][k]);
         det = -det;
      }
      const F64 value = work[col][col];
      det *= value;
      for (U32 k = 0; k < 8; k++)
         work[col][k] /= value;
      for (U32 row = 0; row < 4; row++)
      {
         if (row == col || work[row][col] == 0)
            continue;
         // Copied first, because the loop turns work[row][col] itself into zero.
         const F64 factor = work[row][col];
         for (U32 k = 0; k < 8; k++)
            work[row][k] -= factor * work[col][k];
      }
   }
   for (U32 row = 0; row < 4; row++)
      for (U32 col = 0; col < 4; col++)
         out->m[row][col] = F32(work[row][col + 4]);
   if (determinant)
      *determinant = F32(det);
   return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
   const F32 in[4] = {v->x, v->y, v->z, v->w};
   F32 result[4];
   for (U32 col = 0; col < 4; col++)
      result[col] = in[0] * m->m[0][col] + in[1] * m->m[1][col] + in[2] * m->m[2][col] + in[3] * m->m[3][col];
   *out = {result[0], result[1], result[2], result[3]};
   return out;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture)
{
   if (!device || !texture || width == 0 || height == 0)
      return D3DERR_INVALIDCALL;
   // The null is the shared handle, which the software device requires.
   return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}
