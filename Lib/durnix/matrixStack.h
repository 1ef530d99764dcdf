// A push/pop stack of 4 x 4 matrices, unbounded.
#pragma once

#include "d3d9/d3d9Types.h"

#include <vector>

class MatrixStack
{
public:
   void push(const D3DMATRIX& matrix)
   {
      mMatrices.push_back(matrix);
   }
   // Takes the top matrix off into top; false when the stack is empty.
   bool pop(D3DMATRIX& top)
   {
      if (mMatrices.empty())
         return false;
      top = mMatrices.back();
      mMatrices.pop_back();
      return true;
   }
   S32 count() const
   {
      return S32(mMatrices.size());
   }
   // Empties the stack and gives its memory back.
   void clear()
   {
      std::vector<D3DMATRIX>().swap(mMatrices);
   }

private:
   std::vector<D3DMATRIX> mMatrices;
};
