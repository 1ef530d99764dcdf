// GuiBubbleTextCtrl: opening the bubble as a dialog on the canvas with the mouse locked to the
// label, and closing it on the next press.
#include "gui/controls/text/guiBubbleTextCtrl.h"

#include <cstring>

#include "gui/core/guiCanvas.h"

IMPLEMENT_CONSOLE_CLASS(GuiBubbleTextCtrl);

GuiBubbleTextCtrl::~GuiBubbleTextCtrl()
{
   // A label deleted with its bubble open takes the bubble with it rather than leaving a
   // dialog on the canvas that nothing closes.
   if (mInAction)
      popBubble();
}

void GuiBubbleTextCtrl::onMouseDown(const GuiEventRecord& event)
{
   if (mInAction)
   {
      popBubble();
      return;
   }
   mDlg = new GuiControl;
   mDlg->setField("profile", "GuiModelessDialogProfile");
   mDlg->setField("horizSizing", "width");
   mDlg->setField("vertSizing", "height");
   mDlg->setField("extent", "1 1");
   mPopup = new GuiControl;
   mPopup->setField("profile", "GuiBubblePopupProfile");
   mMLText = new GuiMLTextCtrl;
   mMLText->setField("profile", "GuiBubbleTextProfile");
   mMLText->setField("position", "2 2");
   mMLText->setField("extent", "296 51");
   mMLText->setText(mText, U32(strlen(mText)));
   mMLText->registerObject();
   mPopup->registerObject();
   mDlg->registerObject();
   mPopup->addObject(mMLText);
   mDlg->addObject(mPopup);
   mPopup->resize(event.mousePoint, Point2I(PopupWidth, PopupHeight));
   if (GuiCanvas* root = getRoot())
      root->pushDialog(mDlg, 0);
   lockMouse();
   mInAction = true;
}

void GuiBubbleTextCtrl::popBubble()
{
   mInAction = false;
   unlockMouse();
   GuiCanvas* root = getRoot();
   if (root && mDlg)
      root->popDialog(mDlg);
   if (mPopup && mMLText)
      mPopup->removeObject(mMLText);
   if (mDlg && mPopup)
      mDlg->removeObject(mPopup);
   for (GuiControl* control : {static_cast<GuiControl*>(mMLText), mPopup.getObject(), mDlg.getObject()})
      if (control)
         control->deleteObject();
}
