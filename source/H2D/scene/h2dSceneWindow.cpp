// The scene window's camera: setting the current and target views, moves eased over the window's
// tick with their history, mounting on an object, shaking, view limits and the conversions
// between window and world points.
#include "H2D/scene/h2dSceneWindow.h"

#include <algorithm>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platformString.h"

// Keeps a world rectangle and zoom as the current camera, and turns it into the view that maps
// window pixels to world points. Two things drive that rectangle: a timed move, which blends from
// a source view to the target view, and a mount, which trails an object. They exclude each other,
// since mounting ends a move and starting or undoing a move is refused while mounted. Both advance
// in fixed ticks and are smoothed between them by an interpolation step. Zoom and view limits are
// applied only when a view is calculated, so the stored area stays as it was set.
IMPLEMENT_CONSOLE_CLASS(h2dSceneWindow);

h2dSceneWindow::h2dSceneWindow()
{
   // Equal views from the start mean that a move begun before any target is set has nowhere to go
   // and ends at once in startCameraMove.
   mTargetCamera = mCurrentCamera;
}

h2dSceneWindow::~h2dSceneWindow()
{
   // This repeats the call in onRemove without harm: with no graph and no mount left, it changes
   // nothing.
   resetSceneGraph();
   mMouseOverObjects.clear();
}

bool h2dSceneWindow::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The starting view is centred on the world origin, so its corner is (-50, -37.5). The setter
   // copies it to the target as well.
   setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
   setCurrentCameraZoom(1.0f);
   clearMoveTimes(0.0f);
   return true;
}

void h2dSceneWindow::onRemove()
{
   resetSceneGraph();
   Parent::onRemove();
}

void h2dSceneWindow::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   char text[64];
   // The rectangle is read back after the parent's resize, so the script hears what the control
   // really took, not what was asked for.
   strFormat(text, sizeof(text), "%d %d %d %d", getPosition().x, getPosition().y, getExtent().x, getExtent().y);
   Con::executef(this, 2, "onExtentChange", text);
}

// ---- The graph shown ------------------------------------------------------------------------------

void h2dSceneWindow::setSceneGraph(h2dSceneGraph* graph)
{
   // The old graph is left and the camera dismounted before the new graph is attached. The graph
   // must not be null, as it is used at once.
   resetSceneGraph();
   graph->attachWindow(this);
   mSceneGraph = graph;
   mMouseOverObjects.clear();
}

void h2dSceneWindow::resetSceneGraph()
{
   if (mSceneGraph)
      mSceneGraph->detachWindow(this);
   // A mounted object belongs to the scene being left, so the camera must let go of it here.
   if (mCameraMounted)
      dismount();
   mSceneGraph = nullptr;
}

// ---- Camera -------------------------------------------------------------------------------------

bool h2dSceneWindow::refusedWhileMounted(const char* method) const
{
   // True tells the caller to return without touching the camera; the warning has then already
   // been given.
   if (!mCameraMounted)
      return false;
   Con::warnf("h2dSceneWindow::%s - Cannot use this command when camera is mounted!", method);
   return true;
}

void h2dSceneWindow::setArea(h2dCameraView& view, const F32 area[4])
{
   std::copy(area, area + 4, view.area);
}

void h2dSceneWindow::setCurrentCameraArea(const F32 area[4])
{
   if (refusedWhileMounted("setCurrentCameraArea"))
      return;
   // A running move has to end first, or its next step would overwrite the new area with a blend
   // of the old source and target.
   stopCameraMove();
   setArea(mCurrentCamera, area);
   mTargetCamera = mCurrentCamera;
}

void h2dSceneWindow::setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   if (refusedWhileMounted("setCurrentCameraPosition"))
      return;
   // The centre becomes a corner: x 10 with width 100 gives a left edge of -40.
   const F32 area[4] = {x - width * 0.5f, y - height * 0.5f, width, height};
   stopCameraMove();
   setArea(mCurrentCamera, area);
   mTargetCamera = mCurrentCamera;
}

void h2dSceneWindow::setCurrentCameraZoom(F32 zoom)
{
   stopCameraMove();
   mCurrentCamera.zoom = zoom;
   mTargetCamera = mCurrentCamera;
}

void h2dSceneWindow::setTargetCameraArea(const F32 area[4])
{
   if (refusedWhileMounted("setTargetCameraArea"))
      return;
   // The stop must come before the area is set: stopping a running move copies the current camera
   // over the target and would wipe out a new one.
   stopCameraMove();
   setArea(mTargetCamera, area);
}

void h2dSceneWindow::setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   if (refusedWhileMounted("setTargetCameraPosition"))
      return;
   const F32 area[4] = {x - width * 0.5f, y - height * 0.5f, width, height};
   stopCameraMove();
   setArea(mTargetCamera, area);
}

void h2dSceneWindow::setTargetCameraZoom(F32 zoom)
{
   stopCameraMove();
   mTargetCamera.zoom = zoom;
}

// All four times are made equal, so interpolating between the previous and last times gives the
// same value whatever the fraction.
void h2dSceneWindow::clearMoveTimes(F32 value)
{
   mPreviousMoveTime = mLastMoveTime = mRenderMoveTime = mMoveTime = value;
}

void h2dSceneWindow::startCameraMove(F32 seconds)
{
   // With nothing to travel, no move starts and no history entry is made, so an undo never spends
   // a step on an empty move.
   if (mTargetCamera.sameAreaAndZoom(mCurrentCamera))
   {
      mCameraMoving = false;
      return;
   }
   if (refusedWhileMounted("startCameraMove"))
      return;
   // The target setters have already stopped any earlier move, so a target set through them
   // survives this call.
   stopCameraMove();
   mCameraInterpolationTime = seconds;
   clearMoveTimes(0.0f);
   // The steps write into the current camera, so the blend needs its own fixed copy of the
   // starting view.
   mSourceCamera = mCurrentCamera;
   mCameraMoving = true;
   // The history keeps the view the move leaves.
   mCameraHistory.push_back(mCurrentCamera);
   // Past 64 entries the oldest view is dropped, which bounds how far back undo can go.
   if (mCameraHistory.size() > CameraHistoryLimit)
      mCameraHistory.erase(U32(0));
   // A move of no length jumps to the target now; stepping it would divide by a zero time.
   if (mIsZero(seconds))
      completeCameraMove();
}

// Ends a move where it stands: the target takes the current view. completeCameraMove does the
// opposite and puts the current view on the target.
void h2dSceneWindow::stopCameraMove()
{
   if (!mCameraMoving)
      return;
   clearMoveTimes(mMoveTime);
   mTargetCamera = mCurrentCamera;
   mCameraMoving = false;
}

void h2dSceneWindow::completeCameraMove()
{
   if (!mCameraMoving)
      return;
   clearMoveTimes(mMoveTime);
   mCurrentCamera = mTargetCamera;
   mCameraMoving = false;
}

// Moves back to the newest view in the history and removes it. The view being left is not
// recorded, so repeated undos walk further back instead of swinging between two views.
void h2dSceneWindow::undoCameraMove(F32 seconds)
{
   if (mCameraHistory.empty())
      return;
   if (refusedWhileMounted("undoCameraMove"))
      return;
   stopCameraMove();
   mCameraInterpolationTime = seconds;
   clearMoveTimes(0.0f);
   mSourceCamera = mCurrentCamera;
   mTargetCamera = mCameraHistory.last();
   mCameraHistory.pop_back();
   mCameraMoving = true;
   if (mIsZero(seconds))
      completeCameraMove();
}

void h2dSceneWindow::stepCameraMove()
{
   // The share of the move done: 0.5 seconds into a 2 second move gives 0.25. The mode's curve is
   // applied to it in the interpolation.
   const F32 t = mRenderMoveTime / mCameraInterpolationTime;
   // Finishing by copying the target lands on it exactly, without rounding error or overshoot.
   if (t >= 1.0f)
   {
      completeCameraMove();
      return;
   }
   for (U32 i = 0; i < 4; i++)
      mCurrentCamera.area[i] =
         h2dCameraInterpolate(mCameraInterpolationMode, mSourceCamera.area[i], mTargetCamera.area[i], t);
   mCurrentCamera.zoom = h2dCameraInterpolate(mCameraInterpolationMode, mSourceCamera.zoom, mTargetCamera.zoom, t);
}

void h2dSceneWindow::processTick()
{
   if (mCameraMoving)
   {
      // The clock runs one tick ahead of what is shown. After the first tick the previous time is
      // 0 and the last 0.032, and the camera is placed at 0; interpolateTick then covers the span
      // between them.
      mMoveTime += TickSeconds;
      mPreviousMoveTime = mLastMoveTime;
      mLastMoveTime = mMoveTime;
      mRenderMoveTime = mPreviousMoveTime;
      stepCameraMove();
   }
   if (mCameraShaking)
   {
      mShakeTimeLeft -= TickSeconds;
      // A shake of 10 over 2 seconds has a decay of 5, so it loses 0.16 each tick. The floor at
      // zero keeps rounding from making it negative.
      if (mShakeTimeLeft > 0.0f)
         mShakeMagnitude = std::max(mShakeMagnitude - mShakeDecay * TickSeconds, 0.0f);
      else
         stopCameraShake();
   }
}

void h2dSceneWindow::interpolateTick(F32 fraction)
{
   if (!mCameraMoving)
      return;
   // The fraction is the part of the tick still to come: 1 shows the previous time and 0 the last
   // one.
   mRenderMoveTime = (1.0f - fraction) * mLastMoveTime + fraction * mPreviousMoveTime;
   stepCameraMove();
}

// ---- Mounting -----------------------------------------------------------------------------------

h2dVector h2dSceneWindow::mountPointPosition() const
{
   // There must be a mounted object here; mount sets it before calling, and updateMount tests for
   // it.
   return mMountObject->getWorldPoint(mMountOffset);
}

void h2dSceneWindow::mount(h2dSceneObject* object, const h2dVector& offset, F32 force, bool sendToMount)
{
   // Dismounting tells the former object that it has lost its camera. No move can be running in
   // that case, so only the unmounted case needs to stop one.
   if (mCameraMounted)
      dismount();
   else
      stopCameraMove();
   mMountOffset = offset;
   mMountForce = force;
   mMountObject = object;
   object->setAttachedCamera(this);
   mCameraMounted = true;
   // Without this jump the camera starts from where it is and is drawn to the object by
   // updateMount.
   if (sendToMount)
   {
      const h2dVector centre = mountPointPosition();
      mCurrentCamera.area[0] = centre.x - mCurrentCamera.area[2] * 0.5f;
      mCurrentCamera.area[1] = centre.y - mCurrentCamera.area[3] * 0.5f;
   }
   // Mount positions are the view's corner, not its centre. Starting both equal keeps the first
   // interpolation from sweeping in from an older mount.
   mPreviousMountPosition = mMountPosition = h2dVector(mCurrentCamera.area[0], mCurrentCamera.area[1]);
}

void h2dSceneWindow::dismount()
{
   if (!mCameraMounted)
      return;
   if (mMountObject)
      mMountObject->setAttachedCamera(nullptr);
   mMountObject = nullptr;
   mCameraMounted = false;
   mPreviousMountPosition = mMountPosition = h2dVector(mCurrentCamera.area[0], mCurrentCamera.area[1]);
}

void h2dSceneWindow::dismountMe(h2dSceneObject* object)
{
   // Only a camera mounted on another object warns; an unmounted one falls through to dismount,
   // which then does nothing.
   if (mCameraMounted && mMountObject != object)
   {
      Con::warnf("h2dSceneWindow::dismountMe() - Object is not mounted by the camera!");
      return;
   }
   dismount();
}

void h2dSceneWindow::updateMount(F32 elapsed)
{
   if (!mCameraMounted || !mMountObject)
      return;
   mPreviousMountPosition = mMountPosition;
   // Interpolation left the area somewhere between two ticks, so it is put back on the last tick's
   // result before the next one is worked out.
   mCurrentCamera.area[0] = mMountPosition.x;
   mCurrentCamera.area[1] = mMountPosition.y;
   const h2dVector centre = mountPointPosition();
   const h2dVector goal(centre.x - mCurrentCamera.area[2] * 0.5f, centre.y - mCurrentCamera.area[3] * 0.5f);
   // The share of the remaining distance covered this tick: force 5 over 0.032 seconds gives 0.16.
   // Above 1 it would overshoot the goal, so the camera snaps to it, as it does with force 0.
   const F32 step = elapsed * mMountForce;
   if (mIsZero(mMountForce) || step > 1.0f)
      mMountPosition = goal;
   else
      mMountPosition = mMountPosition + (goal - mMountPosition) * step;
}

void h2dSceneWindow::interpolateMount(F32 fraction)
{
   if (!mCameraMounted)
      return;
   // The fraction has the same sense as in interpolateTick: 1 gives the previous tick's corner, 0
   // the newest.
   const h2dVector corner = mPreviousMountPosition * fraction + mMountPosition * (1.0f - fraction);
   mCurrentCamera.area[0] = corner.x;
   mCurrentCamera.area[1] = corner.y;
}

// ---- Shake and limits ---------------------------------------------------------------------------

void h2dSceneWindow::startCameraShake(F32 magnitude, F32 seconds)
{
   if (mIsZero(magnitude) && mIsZero(seconds))
   {
      stopCameraShake();
      return;
   }
   mShakeMagnitude = mFabsF(magnitude);
   mShakeTimeLeft = seconds;
   // A shake of no length has nothing to lose over time; it ends at the next tick.
   mShakeDecay = mIsZero(seconds) ? 0.0f : mShakeMagnitude / seconds;
   mCameraShaking = true;
}

void h2dSceneWindow::stopCameraShake()
{
   mCameraShaking = false;
   mShakeOffset.setZero();
}

void h2dSceneWindow::setViewLimitOn(F32 x1, F32 y1, F32 x2, F32 y2)
{
   // The corners may come in either order: (10, 0) and (-10, 20) give the minimum (-10, 0) and
   // maximum (10, 20).
   mViewLimitMin = h2dVector(std::min(x1, x2), std::min(y1, y2));
   mViewLimitMax = h2dVector(std::max(x1, x2), std::max(y1, y2));
   mViewLimitSize = mViewLimitMax - mViewLimitMin;
   mViewLimitActive = true;
}

// ---- View ---------------------------------------------------------------------------------------

void h2dSceneWindow::calculateCameraView(h2dCameraView& view) const
{
   F32* zoomed = view.zoomedArea;
   std::copy(view.area, view.area + 4, zoomed);
   // Zoom 2 on a width of 100 gives d 0.5 and a shrink of 25 on each side, leaving a width of 50
   // about the same centre. A zoom of zero or less gives no positive size and is caught below.
   const F32 d = view.zoom > 0.0f ? 1.0f / view.zoom : view.zoom;
   const F32 shrinkX = (zoomed[2] - zoomed[2] * d) * 0.5f;
   const F32 shrinkY = (zoomed[3] - zoomed[3] * d) * 0.5f;
   zoomed[0] += shrinkX;
   zoomed[1] += shrinkY;
   zoomed[2] -= shrinkX * 2.0f;
   zoomed[3] -= shrinkY * 2.0f;
   // Written as "not greater than zero" so that a NaN is caught too. The size of 1 keeps the scale
   // from being zero, which sceneToWindowPoint divides by.
   if (!(zoomed[2] > 0.0f) || !(zoomed[3] > 0.0f))
      zoomed[2] = zoomed[3] = 1.0f;

   if (mViewLimitActive)
   {
      const F32 limitMin[2] = {mViewLimitMin.x, mViewLimitMin.y};
      const F32 limitMax[2] = {mViewLimitMax.x, mViewLimitMax.y};
      for (U32 axis = 0; axis < 2; axis++)
      {
         F32& corner = zoomed[axis];
         const F32 size = zoomed[axis + 2];
         // A view larger than the limits cannot fit, so it is centred on them. Otherwise at most
         // one of the two pushes is nonzero: limits 0 to 100, size 40 and corner 80 give -20, so
         // the corner moves to 60.
         if (size > limitMax[axis] - limitMin[axis])
            corner = (limitMin[axis] + limitMax[axis]) * 0.5f - size * 0.5f;
         else
            corner += std::max(0.0f, limitMin[axis] - corner) + std::min(0.0f, limitMax[axis] - (corner + size));
      }
   }
   for (U32 axis = 0; axis < 2; axis++)
   {
      view.viewMin[axis] = zoomed[axis];
      view.viewMax[axis] = zoomed[axis] + zoomed[axis + 2];
      const S32 extent = axis == 0 ? getExtent().x : getExtent().y;
      // World units per pixel: a view 100 wide on a control 800 pixels wide gives 0.125.
      view.viewScale[axis] = zoomed[axis + 2] / F32(extent);
   }
}

h2dCameraView h2dSceneWindow::currentView() const
{
   // The work is done on a copy, so asking for a conversion leaves the stored camera unchanged.
   h2dCameraView view = mCurrentCamera;
   calculateCameraView(view);
   return view;
}

h2dVector h2dSceneWindow::windowToScenePoint(const h2dVector& p) const
{
   const h2dCameraView view = currentView();
   return h2dVector(p.x * view.viewScale[0] + view.viewMin[0], p.y * view.viewScale[1] + view.viewMin[1]);
}

h2dVector h2dSceneWindow::sceneToWindowPoint(const h2dVector& w) const
{
   const h2dCameraView view = currentView();
   return h2dVector((w.x - view.viewMin[0]) / view.viewScale[0], (w.y - view.viewMin[1]) / view.viewScale[1]);
}

void h2dSceneWindow::setDontRenderObject(h2dSceneObject* object)
{
   mDontRenderObject = object;
}

h2dSceneObject* h2dSceneWindow::getDontRenderObject() const
{
   return mDontRenderObject;
}
