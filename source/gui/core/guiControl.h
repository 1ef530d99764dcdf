// GuiControl: the base of every control on the canvas. A rectangle in its parent's coordinates
// owning child controls (back to front), styled by a profile, following its parent's size by
// the sizing rules, woken and put to sleep as it joins and leaves the canvas, taking focus and
// events through virtual operations, drawing itself and its children clipped, and running its
// script text when it acts.
#pragma once

#include <typeinfo>

#include "core/stringTable.h"
#include "gui/core/guiTypes.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "sim/simSet.h"

class GuiCanvas;
// Declares that the class's drawing follows from its state alone (see drawsOnlyItsState): true
// for an object of exactly that class, not of one derived from it.
#define GUI_DRAWS_ONLY_ITS_STATE(className)                                                                         \
   bool drawsOnlyItsState() const override { return typeid(*this) == typeid(className); }

class GuiControlProfile;
class GuiCursor;
class LangTable;
struct InputEvent;

class GuiControl : public SimGroup
{
public:
   DECLARE_CONSOLE_CLASS(GuiControl, SimGroup);

   // The rules a control follows when its parent changes size, per axis.
   enum HorizSizingOptions : S32
   {
      horizResizeRight = 0,
      horizResizeWidth = 1,
      horizResizeLeft = 2,
      horizResizeCenter = 3,
      horizResizeRelative = 4,
   };
   enum VertSizingOptions : S32
   {
      vertResizeBottom = 0,
      vertResizeHeight = 1,
      vertResizeTop = 2,
      vertResizeCenter = 3,
      vertResizeRelative = 4,
   };

   // The platform cursor a control pushed to show a shape of its own, -1 when none.
   static S32 pushedCursorId;

   GuiControl();
   ~GuiControl() override;

   [[gnu::cold]] static void declareFields();

   // ---- Object-model operations -------------------------------------------------------------
   bool onAdd() override;
   void onRemove() override;
   void inspectPreApply() override;
   void inspectPostApply() override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   // ---- Own virtual operations --------------------------------------------------------------
   virtual void setVisible(bool value);
   virtual void getScrollStep(Point2I& step);
   virtual void chooseCursor(GuiCursor*& cursor, bool& showCursor, const GuiEventRecord& event);
   virtual void resize(const Point2I& newPosition, const Point2I& newExtent);
   virtual void setPosition(const Point2I& point);
   virtual void setExtent(const Point2I& extent);
   virtual void setBounds(const RectI& bounds);
   virtual void setLeft(S32 x);
   virtual void setTop(S32 y);
   virtual void setWidth(S32 width);
   virtual void setHeight(S32 height);
   virtual void onChildResized(GuiControl* child);
   virtual void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent);
   virtual void onRender(Point2I offset, const RectI& updateRect);
   // True when the control's own drawing goes through the 2D drawing functions alone (no GL of
   // its own), so it may draw into the canvas's draw batch; its children answer for theirs.
   virtual bool drawsOnlyThroughDgl() const { return false; }
   // True when what the control draws follows from its fields and state alone, never from the
   // time, so that the canvas need not draw a frame again while nothing changes. Each class
   // answers for itself alone (GUI_DRAWS_ONLY_ITS_STATE): a class derived from one that answers
   // true may animate, and answers false until it says otherwise.
   virtual bool drawsOnlyItsState() const { return typeid(*this) == typeid(GuiControl); }
   // Whether the control has a tooltip to show when the pointer rests on it.
   bool hasTooltip() const { return mTooltip && *mTooltip; }
   virtual bool drawTooltip(const Point2I& cursorPoint, const char* text = nullptr);
   virtual void markDirty();
   virtual bool onWake();
   virtual void onSleep();
   virtual void preRender();
   virtual void onChildRemoved(GuiControl* child);
   virtual void onChildAdded(GuiControl* child);
   virtual const char* getValue();
   virtual void setValue(const char* value);
   virtual bool pointInControl(const Point2I& parentCoordPoint);
   virtual GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1);
   virtual bool onInputEvent(const InputEvent& event);
   virtual void onMouseUp(const GuiEventRecord& event);
   virtual void onMouseDown(const GuiEventRecord& event);
   virtual void onMouseMove(const GuiEventRecord& event);
   virtual void onMouseDragged(const GuiEventRecord& event);
   virtual void onMouseEnter(const GuiEventRecord& event);
   virtual void onMouseLeave(const GuiEventRecord& event);
   virtual bool onMouseWheelUp(const GuiEventRecord& event);
   virtual bool onMouseWheelDown(const GuiEventRecord& event);
   virtual void onRightMouseDown(const GuiEventRecord& event);
   virtual void onRightMouseUp(const GuiEventRecord& event);
   virtual void onRightMouseDragged(const GuiEventRecord& event);
   virtual void onMiddleMouseDown(const GuiEventRecord& event);
   virtual void onMiddleMouseUp(const GuiEventRecord& event);
   virtual void onMiddleMouseDragged(const GuiEventRecord& event);
   virtual bool editorMouseDown(const GuiEventRecord& event, Point2I offset);
   virtual bool editorMouseUp(const GuiEventRecord& event, Point2I offset);
   virtual bool editorRightMouseDown(const GuiEventRecord& event, Point2I offset);
   virtual bool editorMouseDragged(const GuiEventRecord& event, Point2I offset);
   virtual GuiControl* firstFocusable();
   virtual GuiControl* lastFocusable(bool firstCall = true);
   virtual GuiControl* prevFocusable(GuiControl* current, bool firstCall = true);
   virtual GuiControl* nextFocusable(GuiControl* current, bool firstCall = true);
   virtual bool containsControl(GuiControl* control);
   virtual void setFirstResponder();
   virtual void setFirstResponder(GuiControl* child);
   virtual void makeFirstResponder(bool value);
   virtual void onLoseFirstResponder();
   virtual void registerAccelerators();
   virtual void onAcceleratorPress(S32 index);
   virtual void onAcceleratorRelease(S32 index);
   virtual bool onKeyDown(const GuiEventRecord& event);
   virtual bool onKeyUp(const GuiEventRecord& event);
   virtual bool onKeyRepeat(const GuiEventRecord& event);
   virtual void onAction();
   virtual void onSiblingMessage(GuiControl* sender, S32 message);
   virtual void onDialogPush();
   virtual void onDialogPop();

   // ---- Tree and coordinates ----------------------------------------------------------------
   GuiControl* getParent() const;
   GuiCanvas* getRoot() const;
   Point2I localToCanvas(const Point2I& point) const;
   Point2I canvasToLocal(const Point2I& point) const;
   // Adds a rectangle in local coordinates to the canvas's update region.
   void markDirtyRect(const RectI& localRect);
   bool cursorInControl();

   // ---- Mouse lock and focus ----------------------------------------------------------------
   bool isMouseLocked();
   void lockMouse();
   void lockMouse(GuiControl* control);
   void unlockMouse();
   bool isFirstResponder();
   // Clears the first responder of every parent up the chain that points at this control.
   void clearFirstResponder();
   GuiControl* getFirstResponder() const { return mFirstResponder; }
   // Sets the child this control hands the keyboard back to, without telling anyone.
   void rememberFirstResponder(GuiControl* control) { mFirstResponder = control; }
   // Starts a focus search afresh: the previous and next searches forget what they had seen,
   // for containers that run their own search over their children.
   static void resetFocusSearch();

   // ---- State -------------------------------------------------------------------------------
   void setActive(bool value);
   bool isActive() const { return mActive; }
   bool isVisible() const { return mVisible; }
   bool isAwake() const { return mAwake; }
   void changeProfile(GuiControlProfile* profile);
   GuiControlProfile* getControlProfile() const { return mProfile; }
   void setSizing(S32 horizontal, S32 vertical);
   bool getCanSave() const { return mCanSave; }
   void setCanSave(bool value) { mCanSave = value; }
   // Whether the GUI editor may drop controls into this one.
   bool isContainer() const { return mIsContainer; }
   void setIsContainer(bool value) { mIsContainer = value; }
   S32 getLayer() const { return mLayer; }
   void setLayer(S32 layer) { mLayer = layer; }
   S32 getHoverTime() const { return mTipHoverTime; }
   const Point2I& getPosition() const { return mBounds.point; }
   const Point2I& getExtent() const { return mBounds.extent; }
   const Point2I& getMinExtent() const { return mMinExtent; }
   const RectI& getBounds() const { return mBounds; }
   StringTableEntry getScriptFile() const { return mScriptFile; }
   // Stores the position directly: no resize, no redraw.
   void storePosition(const Point2I& point) { mBounds.point = point; }

   // Sets one persistent field of the class from text by name; false when there is no such
   // field (or no name or value).
   bool setField(const char* fieldName, const char* value);

   // ---- Console variable and script text ----------------------------------------------------
   void setVariable(const char* value);
   void setIntVariable(S32 value);
   void setFloatVariable(F32 value);
   const char* getVariable();
   const char* runCommand();
   const char* runAltCommand();

   LangTable* getLanguageTable();
   const char* getLanguageString(U32 id);
   void registerAcceleratorKey();
   void notifySiblings(S32 message);
   // Draws the text in the profile's font aligned in the box by the profile's justify.
   void drawTextInBox(const Point2I& offset, const Point2I& extent, const char* text);

   // Where drawTextInBox starts a text of that width: by justify, or at the left when the text
   // is wider than the box; centred vertically (divisions toward zero).
   static Point2I textInBoxStart(const Point2I& offset, const Point2I& extent, S32 textWidth, S32 fontHeight,
                                 S32 justify);
   // The tooltip box for a text of that size at the cursor, kept inside a screen of that size.
   static RectI tooltipBox(const Point2I& cursorPoint, S32 textWidth, S32 fontHeight, const Point2I& screen);

   // Wakes every sleeping child (depth first), then this control; a control whose onWake fails
   // is deleted once its parent has finished walking its children.
   void awaken();
   void putToSleep();
   void preRenderControls();
   void renderChildren(Point2I offset, const RectI& updateRect);
   // Draws the control at the position within the clip rectangle, out of the draw batch when
   // it draws with GL of its own.
   void renderClipped(const Point2I& position, const RectI& clip, const RectI& updateRect);

protected:
   // Calls the script method when the object's namespaces define it.
   void callScriptIfDefined(const char* method);
   // Runs script text with $ThisControl set to this control's id; "" for empty text.
   const char* runScriptText(StringTableEntry text);

   StringTableEntry mScriptFile = nullptr;
   GuiControlProfile* mProfile = nullptr;
   GuiControlProfile* mTooltipProfile = nullptr;
   S32 mTipHoverTime = 1000;
   bool mVisible = true;
   bool mActive = false;
   bool mAwake = false;
   bool mCanSave = true;
   bool mIsContainer = false;
   S32 mLayer = 0;
   RectI mBounds = RectI(0, 0, 64, 64);
   Point2I mMinExtent = Point2I(8, 2);
   StringTableEntry mLangTableName;
   LangTable* mLangTable = nullptr;
   GuiControl* mFirstResponder = nullptr;
   S32 mHorizSizing = horizResizeRight;
   S32 mVertSizing = vertResizeBottom;
   StringTableEntry mConsoleVariable;
   StringTableEntry mConsoleCommand;
   StringTableEntry mAltConsoleCommand;
   StringTableEntry mAcceleratorKey;
   StringTableEntry mTooltip;

private:
   // Wakes the control's subtree, collecting the controls whose onWake failed.
   void awakenInto(Vector<GuiControl*>& failed);
};
