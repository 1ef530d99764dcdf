// h2dSceneWindow: the GUI control through which a scene graph is seen. Its camera maps a world
// area with a zoom onto the control's rectangle; the camera can be clamped to view limits,
// moved smoothly to a target with a history to undo moves, shaken, or mounted on an object.
#pragma once

#include "H2D/base/h2dVector.h"
#include "H2D/scene/h2dCameraView.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "core/vector.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

class h2dSceneGraph;
class h2dSceneObject;

class h2dSceneWindow : public GuiControl, public virtual ITickable
{
public:
   DECLARE_CONSOLE_CLASS(h2dSceneWindow, GuiControl);

   static constexpr U32 CameraHistoryLimit = 64;
   static constexpr F32 TickSeconds = 0.032f;
   static constexpr const char* DefaultDebugFont = "Lucida Console";
   static constexpr U32 DefaultDebugFontSize = 12;

   h2dSceneWindow();
   ~h2dSceneWindow() override;

   bool onAdd() override;
   void onRemove() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   // ---- The graph shown -----------------------------------------------------------------------
   void setSceneGraph(h2dSceneGraph* graph);
   void resetSceneGraph();
   h2dSceneGraph* getSceneGraph() const { return mSceneGraph; }

   // ---- Camera ----------------------------------------------------------------------------------
   // Area forms take x, y, width, height; position forms the centre and size. The current
   // camera's setters make the target equal; all refuse while the camera is mounted.
   void setCurrentCameraArea(const F32 area[4]);
   void setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height);
   void setCurrentCameraZoom(F32 zoom);
   void setTargetCameraArea(const F32 area[4]);
   void setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height);
   void setTargetCameraZoom(F32 zoom);
   void setCameraInterpolationTime(F32 seconds) { mCameraInterpolationTime = seconds; }
   void setCameraInterpolationMode(S32 mode) { mCameraInterpolationMode = mode; }
   void startCameraMove(F32 seconds);
   void stopCameraMove();
   void completeCameraMove();
   void undoCameraMove(F32 seconds);
   bool getIsCameraMoving() const { return mCameraMoving; }
   F32 getCameraInterpolationTime() const { return mCameraInterpolationTime; }
   const h2dCameraView& getCurrentCamera() const { return mCurrentCamera; }
   const h2dCameraView& getTargetCamera() const { return mTargetCamera; }
   const Vector<h2dCameraView>& getCameraHistory() const { return mCameraHistory; }

   // ---- Mounting --------------------------------------------------------------------------------
   // Follows the object at offset (local units); force 0 follows rigidly.
   void mount(h2dSceneObject* object, const h2dVector& offset, F32 force, bool sendToMount);
   void dismount();
   // Called by an object leaving its scene while the camera follows it.
   void dismountMe(h2dSceneObject* object);
   // The mounted object's tick and interpolation steps move the camera.
   void updateMount(F32 elapsed);
   void interpolateMount(F32 fraction);
   bool getIsCameraMounted() const { return mCameraMounted; }

   // ---- Shake and limits ------------------------------------------------------------------------
   // Magnitude in window pixels, lost evenly over the time in seconds.
   void startCameraShake(F32 magnitude, F32 seconds);
   void stopCameraShake();
   bool getIsCameraShaking() const { return mCameraShaking; }
   F32 getShakeMagnitude() const { return mShakeMagnitude; }
   // The offset the shake gives the current frame's projection (none while not shaking).
   h2dVector getFrameShakeOffset() const { return mCameraShaking ? mShakeOffset : h2dVector(); }
   void setViewLimitOn(F32 x1, F32 y1, F32 x2, F32 y2);
   void setViewLimitOff() { mViewLimitActive = false; }

   // ---- View ------------------------------------------------------------------------------------
   // Fills the view's zoomed area, corners and scale from its area, zoom, the limits and the
   // control's extent.
   void calculateCameraView(h2dCameraView& view) const;
   // Window points are in the control's own pixels; both use the current camera's view, worked
   // out afresh so that they hold between frames and before the first.
   h2dVector windowToScenePoint(const h2dVector& windowPoint) const;
   h2dVector sceneToWindowPoint(const h2dVector& worldPoint) const;
   void setRenderMasks(U32 layerMask, U32 groupMask)
   {
      mRenderLayerMask = layerMask;
      mRenderGroupMask = groupMask;
   }
   U32 getRenderLayerMask() const { return mRenderLayerMask; }
   U32 getRenderGroupMask() const { return mRenderGroupMask; }
   // Hidden in this window only; the reference clears itself when the object goes.
   void setDontRenderObject(h2dSceneObject* object);
   h2dSceneObject* getDontRenderObject() const;

   // ---- Debug banner (h2dSceneWindowBanner.cpp) -------------------------------------------------
   // The banner's font and colours (r, g, b, a); a font that cannot be made leaves the default.
   // Without a call the default font is made when the banner is first drawn.
   void setDebugBanner(const char* fontName, U32 fontSize, const F32 textColour[4], const F32 bannerColour[4]);
   GFont* getDebugFont() const;

   // ---- Mouse input (h2dSceneWindowInput.cpp) -----------------------------------------------------
   // The fields "lockMouse", "useWindowMouseEvents" and "useObjectMouseEvents"; the class also
   // defines the "$EventModifier::" script variables.
   [[gnu::cold]] static void declareFields();
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onRightMouseDown(const GuiEventRecord& event) override;
   void onRightMouseUp(const GuiEventRecord& event) override;
   void onRightMouseDragged(const GuiEventRecord& event) override;
   bool onMouseWheelUp(const GuiEventRecord& event) override;
   bool onMouseWheelDown(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   // The event to the window's own script callback and to the objects under the mouse, each
   // when its switch is on.
   void dispatchMouseEvent(const char* callback, const GuiEventRecord& event);
   // False when the callback deleted the window.
   bool sendWindowMouseEvent(const char* callback, const GuiEventRecord& event);
   // To the mouse-locked objects, enter and leave to the objects the mouse came onto or left,
   // the event to those under it and, when it hit any, to the graph.
   void sendObjectMouseEvents(const char* callback, const GuiEventRecord& event);
   // The world point of a canvas point; the window pixel itself without a graph.
   h2dVector getMouseWorldPoint(const Point2I& canvasPoint) const;
   // The canvas cursor placed over a world point, and the world point under the cursor.
   void setMousePosition(const h2dVector& worldPoint);
   h2dVector getMousePosition() const;
   void setUseWindowMouseEvents(bool use) { mUseWindowMouseEvents = use; }
   bool getUseWindowMouseEvents() const { return mUseWindowMouseEvents; }
   void setUseObjectMouseEvents(bool use) { mUseObjectMouseEvents = use; }
   bool getUseObjectMouseEvents() const { return mUseObjectMouseEvents; }
   void setLockMouse(bool lock) { mLockMouse = lock; }
   bool getLockMouse() const { return mLockMouse; }
   // Which objects may hear the mouse: graph groups and layers one bit each, and whether
   // invisible objects are picked.
   void setObjectMouseEventFilter(U32 groupMask, U32 layerMask, bool useInvisible);
   U32 getObjectMouseGroupFilter() const { return mObjectMouseGroupFilter; }
   U32 getObjectMouseLayerFilter() const { return mObjectMouseLayerFilter; }
   bool getObjectMouseInvisibleFilter() const { return mObjectMouseInvisibleFilter; }
   // The objects under the mouse after the last object mouse event, front first.
   const SimSet& getMouseOverObjects() const { return mMouseOverObjects; }

   // ---- ITickable -------------------------------------------------------------------------------
   void processTick() override;
   void interpolateTick(F32 fraction) override;
   void advanceTime(F32) override {}

private:
   // Refuses with the warning naming the method when the camera is mounted.
   bool refusedWhileMounted(const char* method) const;
   // The current camera's area at the state of the move clock.
   void stepCameraMove();
   // Makes the banner's font, the default one when the face cannot be made.
   void setDebugFont(const char* fontName, U32 fontSize);
   // Draws the banner of the graph's statistics over the top of the update rectangle.
   void renderDebugBanner(const RectI& updateRect);
   // The current camera with its view calculated.
   h2dCameraView currentView() const;
   void clearMoveTimes(F32 value);
   void setArea(h2dCameraView& view, const F32 area[4]);
   // The world place of the mount point on the mounted object.
   h2dVector mountPointPosition() const;

   h2dCameraView mCurrentCamera;
   h2dCameraView mSourceCamera;
   h2dCameraView mTargetCamera;
   Vector<h2dCameraView> mCameraHistory;
   F32 mCameraInterpolationTime = 2.0f;
   F32 mPreviousMoveTime = 0.0f;
   F32 mLastMoveTime = 0.0f;
   F32 mRenderMoveTime = 0.0f;
   F32 mMoveTime = 0.0f;
   bool mCameraMoving = false;
   bool mCameraMounted = false;
   SimObjectPtr<h2dSceneObject> mMountObject;
   h2dVector mMountOffset;
   F32 mMountForce = 0.0f;
   h2dVector mPreviousMountPosition;
   h2dVector mMountPosition;
   bool mViewLimitActive = false;
   h2dVector mViewLimitMin;
   h2dVector mViewLimitMax;
   h2dVector mViewLimitSize;
   bool mCameraShaking = false;
   F32 mShakeTimeLeft = 0.0f;
   F32 mShakeMagnitude = 0.0f;
   F32 mShakeDecay = 0.0f;
   h2dVector mShakeOffset;
   h2dSceneGraph* mSceneGraph = nullptr;
   U32 mRenderLayerMask = 0xFFFFFFFF;
   U32 mRenderGroupMask = 0xFFFFFFFF;
   SimObjectPtr<h2dSceneObject> mDontRenderObject;
   Resource<GFont> mDebugFont;
   F32 mDebugTextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   F32 mDebugBannerColour[4] = {0.0f, 0.0f, 0.0f, 0.5f};
   S32 mCameraInterpolationMode = H2D_CAMERA_SIGMOID;
   bool mLockMouse = false;
   bool mUseWindowMouseEvents = true;
   bool mUseObjectMouseEvents = false;
   U32 mObjectMouseGroupFilter = 0xFFFFFFFF;
   U32 mObjectMouseLayerFilter = 0xFFFFFFFF;
   bool mObjectMouseInvisibleFilter = false;
   SimSet mMouseOverObjects;
};
