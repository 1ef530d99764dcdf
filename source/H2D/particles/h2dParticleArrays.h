// h2dParticleArrays: the live particles of an emitter with each field in an array of its own, so
// that the tick walks positions, velocities, ages, sizes and colours side by side in order.
// Slots [begin, end) hold the particles from the oldest to the newest. New particles go in at
// the end; a walk from the newest down moves each survivor up over the slots of the particles
// that expired above it, so the oldest, which expire first, leave by moving the beginning up
// without moving any other particle. The arrays grow by doubling and are kept while the emitter
// lives: no particle allocates anything of its own.
#pragma once

#include "H2D/base/h2dVector.h"
#include "H2D/images/h2dAnimationController.h"
#include "math/mColor.h"

#include <array>
#include <memory>
#include <vector>

class h2dParticleArrays
{
public:
   // What the arrays hold for each slot.
   static constexpr size_t BytesPerParticle = 11 * sizeof(F32) + 7 * sizeof(h2dVector) + sizeof(h2dMatrix) +
                                              sizeof(ColorF) + sizeof(std::array<h2dVector, 4>) + sizeof(U8) +
                                              sizeof(std::unique_ptr<h2dAnimationController>);

   U32 begin() const { return mBegin; }
   U32 end() const { return mEnd; }
   U32 count() const { return mEnd - mBegin; }
   // The slot of a new newest particle; its fields hold whatever the slot held before.
   U32 append();
   void clear() { mBegin = mEnd = 0; }
   void dropNewest() { --mEnd; }
   // At a tick every particle's tick position becomes its previous one: the two arrays change
   // places, and the tick writes the new tick positions over the ones before last.
   void swapTickPositions() { previousPosition.swap(tickPosition); }
   // After a walk from the newest down the particles that are left stand in [first, end).
   void setBegin(U32 first) { mBegin = first; }
   // Moves the particle in slot `from` into slot `to`, whose particle is gone; the animation
   // controllers change places, so that each is kept for the next particle of its slot.
   void move(U32 from, U32 to);

   std::vector<F32> lifetime;
   std::vector<F32> age;
   std::vector<h2dVector> position;
   std::vector<h2dVector> velocity;
   std::vector<F32> orientation;
   std::vector<h2dMatrix> orientationMatrix;
   std::vector<h2dVector> lastSize;
   std::vector<h2dVector> size;
   std::vector<F32> speed;
   std::vector<F32> spin;
   std::vector<F32> fixedForce;
   std::vector<F32> randomMotion;
   std::vector<h2dVector> baseSize;
   std::vector<F32> baseSpeed;
   std::vector<F32> baseSpin;
   std::vector<F32> baseFixedForce;
   std::vector<F32> baseRandomMotion;
   std::vector<ColorF> colour;
   // This tick's position was set by a collision: the update does not move it again.
   std::vector<U8> movedByCollision;
   // Where the particle was at the last tick and where it is now, for drawing between ticks.
   std::vector<h2dVector> previousPosition;
   std::vector<h2dVector> tickPosition;
   // The quad's corners as a stream stored them, drawn until the particle's next tick.
   std::vector<std::array<h2dVector, 4>> storedCorners;
   // Made for a slot the first time a particle in it animates.
   std::vector<std::unique_ptr<h2dAnimationController>> animation;

private:
   // Calls f with every array but the animations'.
   template <class F>
   void forEachArray(F f)
   {
      f(lifetime), f(age), f(position), f(velocity), f(orientation), f(orientationMatrix), f(lastSize), f(size);
      f(speed), f(spin), f(fixedForce), f(randomMotion), f(baseSize), f(baseSpeed), f(baseSpin);
      f(baseFixedForce), f(baseRandomMotion), f(colour), f(movedByCollision), f(previousPosition);
      f(tickPosition), f(storedCorners);
   }
   // Moves the particles down to slot 0, or doubles the arrays, so that slot end() exists.
   void makeRoom();
   void resize(U32 capacity);

   U32 mBegin = 0;
   U32 mEnd = 0;
   U32 mCapacity = 0;
};
