// The GLU matrix and coordinate functions: projections and the viewing transform multiplied
// onto the current GL matrix, and the mapping between object and window coordinates.
#include <cmath>
#include <utility>

#include "tolvane/boundGL.h"

namespace
{
// Column-major 4 x 4 matrices, as GL keeps them: element (row, column) is m[column * 4 + row].
struct Matrix
{
   // The translation sits in m[12], m[13] and m[14]: at(0, 3) is m[3 * 4 + 0].
   GLdouble m[16];

   static Matrix identity()
   {
      Matrix result = {};
      result.m[0] = result.m[5] = result.m[10] = result.m[15] = 1.0;
      return result;
   }
   GLdouble& at(int row, int column) { return m[column * 4 + row]; }
   GLdouble at(int row, int column) const { return m[column * 4 + row]; }
};

// The product applies b first and a second to a column vector, so the order of the arguments
// matters: gluUnProject passes the projection as a and the model matrix as b.
Matrix multiply(const Matrix& a, const Matrix& b)
{
   Matrix result = {};
   for (int row = 0; row < 4; row++)
      for (int column = 0; column < 4; column++)
      {
         GLdouble sum = 0.0;
         for (int k = 0; k < 4; k++)
            sum += a.at(row, k) * b.at(k, column);
         result.at(row, column) = sum;
      }
   return result;
}

// The two arrays must be different ones, since out[0] is written before in[0] is read again for
// the next row.
void transform(const Matrix& matrix, const GLdouble (&in)[4], GLdouble (&out)[4])
{
   for (int row = 0; row < 4; row++)
      out[row] = matrix.at(row, 0) * in[0] + matrix.at(row, 1) * in[1] + matrix.at(row, 2) * in[2] +
                 matrix.at(row, 3) * in[3];
}

// The inverse by Gauss-Jordan elimination with partial pivoting; false for a singular matrix.
bool invert(const Matrix& matrix, Matrix& inverse)
{
   // The left half is reduced to the identity while the right half, which starts as the identity,
   // takes the same row operations and so ends up as the inverse.
   GLdouble work[4][8];
   for (int row = 0; row < 4; row++)
      for (int column = 0; column < 4; column++)
      {
         work[row][column] = matrix.at(row, column);
         work[row][column + 4] = row == column ? 1.0 : 0.0;
      }
   for (int column = 0; column < 4; column++)
   {
      // Rows above have already served as pivots, so the search starts at the diagonal. Taking the
      // largest absolute value limits rounding errors and also handles a zero on the diagonal: a
      // first column of 0, 2, 0, 0 brings row 1 to the top.
      int pivot = column;
      for (int row = column + 1; row < 4; row++)
         if (std::fabs(work[row][column]) > std::fabs(work[pivot][column]))
            pivot = row;
      if (work[pivot][column] == 0.0)
         return false;
      if (pivot != column)
         for (int k = 0; k < 8; k++)
            std::swap(work[pivot][k], work[column][k]);
      // Taken before the loop, which turns the pivot itself into 1: a pivot of 4 scales its whole
      // row by 0.25.
      const GLdouble scale = 1.0 / work[column][column];
      for (int k = 0; k < 8; k++)
         work[column][k] *= scale;
      for (int row = 0; row < 4; row++)
      {
         if (row == column || work[row][column] == 0.0)
            continue;
         // Copied because the step at k == column sets work[row][column] to 0, and the later steps
         // still need the old value. Rows above the pivot are cleared too, so no back substitution
         // follows.
         const GLdouble factor = work[row][column];
         for (int k = 0; k < 8; k++)
            work[row][k] -= factor * work[column][k];
      }
   }
   for (int row = 0; row < 4; row++)
      for (int column = 0; column < 4; column++)
         inverse.at(row, column) = work[row][column + 4];
   return true;
}

// Reads 16 values without a null check; gluProject and gluUnProject check their pointers first.
Matrix fromArray(const GLdouble* values)
{
   Matrix result;
   for (int i = 0; i < 16; i++)
      result.m[i] = values[i];
   return result;
}

// Multiplies the matrix onto the current GL matrix (the GL library takes single precision).
void multiplyCurrent(const Matrix& matrix)
{
   if (!boundGL().glMultMatrixf)
      return;
   // Only this last step narrows to float. The element order already matches GL's, so nothing is
   // transposed.
   GLfloat values[16];
   for (int i = 0; i < 16; i++)
      values[i] = GLfloat(matrix.m[i]);
   boundGL().glMultMatrixf(values);
}

// A zero vector stays zero instead of becoming NaN; gluLookAt gets one when the eye equals the
// centre or when up is parallel to the view direction.
void normalize(GLdouble (&v)[3])
{
   const GLdouble length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
   if (length == 0.0)
      return;
   for (GLdouble& c : v)
      c /= length;
}

// The result must not share an array with a or b, whose components are still read after out[0] is
// written.
void cross(const GLdouble (&a)[3], const GLdouble (&b)[3], GLdouble (&out)[3])
{
   out[0] = a[1] * b[2] - a[2] * b[1];
   out[1] = a[2] * b[0] - a[0] * b[2];
   out[2] = a[0] * b[1] - a[1] * b[0];
}
} // namespace

// The depth range of -1 to 1 puts vertices drawn at z = 0 in its middle.
void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
   if (boundGL().glOrtho)
      boundGL().glOrtho(left, right, bottom, top, -1.0, 1.0);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
   // Half the vertical angle in radians: a fovy of 90 gives 45 degrees and so a cotangent of 1.
   const GLdouble radians = fovy / 2.0 * M_PI / 180.0;
   const GLdouble depth = zFar - zNear;
   const GLdouble sine = std::sin(radians);
   // A degenerate frustum leaves the matrix as it is.
   if (depth == 0.0 || sine == 0.0 || aspect == 0.0)
      return;
   const GLdouble cotangent = std::cos(radians) / sine;
   Matrix matrix = Matrix::identity();
   matrix.at(0, 0) = cotangent / aspect;
   matrix.at(1, 1) = cotangent;
   // With at(2, 3) this maps z = -zNear to -1 and z = -zFar to 1 after the division by w. For near
   // 1 and far 3 the two are -2 and -3: z = -3 gives 6 - 3 = 3, divided by w = 3.
   matrix.at(2, 2) = -(zFar + zNear) / depth;
   // Makes w equal to -z, so that distant points shrink; the identity's 1 at (3, 3) has to go for
   // that.
   matrix.at(3, 2) = -1.0;
   matrix.at(2, 3) = -2.0 * zNear * zFar / depth;
   matrix.at(3, 3) = 0.0;
   multiplyCurrent(matrix);
}

void gluPickMatrix(GLdouble x, GLdouble y, GLdouble width, GLdouble height, GLint* viewport)
{
   if (width <= 0.0 || height <= 0.0 || !viewport || !boundGL().glTranslatef || !boundGL().glScalef)
      return;
   // Moves the pick region's centre to the origin before the scale enlarges the region to the full
   // view. With a viewport of 0, 0, 800, 600 and a 10 x 10 region at (200, 150), the translation
   // is 40, 30 and the scale 80, 60: device x -0.5 becomes -0.5 * 80 + 40 = 0.
   boundGL().glTranslatef(GLfloat((viewport[2] - 2.0 * (x - viewport[0])) / width),
                          GLfloat((viewport[3] - 2.0 * (y - viewport[1])) / height), 0.0f);
   boundGL().glScalef(GLfloat(viewport[2] / width), GLfloat(viewport[3] / height), 1.0f);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
   GLdouble forward[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
   GLdouble up[3] = {upX, upY, upZ};
   normalize(forward);
   GLdouble side[3];
   cross(forward, up, side);
   normalize(side);
   // The given up only has to lie roughly upwards; this replaces it with one at right angles to
   // both other axes, already of unit length when those are.
   cross(side, forward, up);
   Matrix matrix = Matrix::identity();
   const GLdouble eye[3] = {eyeX, eyeY, eyeZ};
   for (int column = 0; column < 3; column++)
   {
      matrix.at(0, column) = side[column];
      matrix.at(1, column) = up[column];
      // Negated because the GL eye looks along negative z.
      matrix.at(2, column) = -forward[column];
   }
   // The eye's translation folded in, so the whole transform reaches GL in one multiplication.
   for (int row = 0; row < 3; row++)
      matrix.at(row, 3) = -(matrix.at(row, 0) * eye[0] + matrix.at(row, 1) * eye[1] + matrix.at(row, 2) * eye[2]);
   multiplyCurrent(matrix);
}

GLint gluProject(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* projection,
                 const GLint* viewport, GLdouble* winX, GLdouble* winY, GLdouble* winZ)
{
   if (!model || !projection || !viewport || !winX || !winY || !winZ)
      return 0;
   const GLdouble object[4] = {objX, objY, objZ, 1.0};
   GLdouble eye[4], clip[4];
   transform(fromArray(model), object, eye);
   transform(fromArray(projection), eye, clip);
   // Such a point has no finite window position; the outputs are left unwritten, as on the other
   // failure.
   if (clip[3] == 0.0)
      return 0;
   for (int i = 0; i < 3; i++)
      clip[i] /= clip[3];
   *winX = viewport[0] + (1.0 + clip[0]) * viewport[2] / 2.0;
   *winY = viewport[1] + (1.0 + clip[1]) * viewport[3] / 2.0;
   *winZ = (1.0 + clip[2]) / 2.0;
   return 1;
}

GLint gluUnProject(GLdouble winX, GLdouble winY, GLdouble winZ, const GLdouble* model, const GLdouble* projection,
                   const GLint* viewport, GLdouble* objX, GLdouble* objY, GLdouble* objZ)
{
   if (!model || !projection || !viewport || !objX || !objY || !objZ || viewport[2] == 0 || viewport[3] == 0)
      return 0;
   Matrix inverse;
   // One inverse undoes both transforms; a singular product ends the call with the outputs
   // untouched.
   if (!invert(multiply(fromArray(projection), fromArray(model)), inverse))
      return 0;
   // Reverses gluProject's viewport mapping: winX 480 in a viewport 640 wide from 0 gives 480 * 2
   // / 640 - 1 = 0.5.
   const GLdouble device[4] = {(winX - viewport[0]) * 2.0 / viewport[2] - 1.0,
                               (winY - viewport[1]) * 2.0 / viewport[3] - 1.0, 2.0 * winZ - 1.0, 1.0};
   GLdouble object[4];
   transform(inverse, device, object);
   if (object[3] == 0.0)
      return 0;
   *objX = object[0] / object[3];
   *objY = object[1] / object[3];
   *objZ = object[2] / object[3];
   return 1;
}
