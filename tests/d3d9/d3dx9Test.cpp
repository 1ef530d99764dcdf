// The D3DX helpers: matrix product order, inverse, vector transform and texture creation.
#include "d3d9/d3dx9.h"

#include <gtest/gtest.h>

namespace
{
// Vectors are rows multiplied from the left, so the offsets sit in the fourth row and a w of 1
// adds them.
D3DXMATRIX translation(F32 x, F32 y, F32 z)
{
   D3DXMATRIX m = d3dIdentityMatrix();
   m._41 = x;
   m._42 = y;
   m._43 = z;
   return m;
}

TEST(D3DX, MultiplyAppliesTheFirstMatrixFirst)
{
   D3DXMATRIX scale = d3dIdentityMatrix();
   scale._11 = scale._22 = scale._33 = 2;
   const D3DXMATRIX move = translation(1, 2, 3);
   D3DXMATRIX product;
   // With this order x becomes 1 * 2 + 1 = 3, y 4 and z 5. The opposite order would move first and
   // give x = (1 + 1) * 2 = 4.
   D3DXMatrixMultiply(&product, &scale, &move);   // scale, then move
   D3DXVECTOR4 v = {1, 1, 1, 1};
   D3DXVec4Transform(&v, &v, &product);
   EXPECT_FLOAT_EQ(v.x, 3);
   EXPECT_FLOAT_EQ(v.y, 4);
   EXPECT_FLOAT_EQ(v.z, 5);
   EXPECT_FLOAT_EQ(v.w, 1);
   // The fourth row of move times the first column of product gives 1 * 2 + 1 = 3.
   D3DXMatrixMultiply(&product, &move, &product);   // aliasing the output is allowed
   EXPECT_FLOAT_EQ(product._41, 3);
}

TEST(D3DX, InverseUndoesTheMatrix)
{
   D3DXMATRIX m = translation(4, -2, 7);
   m._11 = 2;
   m._12 = 1;
   m._22 = 3;
   m._33 = 0.5f;
   D3DXMATRIX inverse, product;
   F32 determinant = 0;
   ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
   // The upper 3 x 3 part is triangular, so the determinant is 2 * 3 * 0.5 = 3, whatever _12 and
   // the offsets are.
   EXPECT_FLOAT_EQ(determinant, 3);
   D3DXMatrixMultiply(&product, &m, &inverse);
   for (U32 row = 0; row < 4; row++)
      for (U32 col = 0; col < 4; col++)
         EXPECT_NEAR(product.m[row][col], row == col ? 1 : 0, 1e-6);
   D3DXMATRIX singular = {};
   // A null result reports that no inverse exists, and the determinant pointer may be null.
   EXPECT_EQ(D3DXMatrixInverse(&inverse, nullptr, &singular), nullptr);
}

TEST(D3DX, CreateTextureChecksItsArguments)
{
   IDirect3DTexture9* texture = nullptr;
   EXPECT_EQ(D3DXCreateTexture(nullptr, 4, 4, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
   EXPECT_EQ(texture, nullptr);
}
} // namespace
