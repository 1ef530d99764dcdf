// The D3DX 9 helpers the library uses: matrix product and inverse, vector transform and texture
// creation.
#pragma once

#include "d3d9/d3d9.h"

typedef D3DMATRIX D3DXMATRIX;

struct D3DXVECTOR4
{
   F32 x, y, z, w;
};

// out = a x b (row vectors: a is applied first); out may alias a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// out = the inverse of m, determinant stored when asked; null when m is singular.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, F32* determinant, const D3DXMATRIX* m);
// out = v x m; out may alias v.
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m);
// A texture of the given size and format; levels 0 makes the whole chain down to 1 x 1.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture);

// The identity matrix.
D3DXMATRIX d3dIdentityMatrix();
