// Scrollers and text objects made and driven by script: the scroller's repeats, speeds and
// positions through its methods and fields with their warnings, and a text object set up with a
// face, font sizes and text, fitted to its text, with its font-size methods and their messages.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

new h2dSceneGraph(TextScrollScene);

// ---- Scroller ----
%scroller = new h2dScroller() { repeatX = 2; scrollY = -3; };
TextScrollScene.addToScene(%scroller);
checkEqual(%scroller.getRepeatX(), 2, "repeatX set in the constructor block");
checkEqual(%scroller.getRepeatY(), 1, "repeatY keeps its default");
checkEqual(%scroller.getScrollY(), -3, "scrollY set in the constructor block");
checkEqual(%scroller.getImageMap(), "", "no image map");
checkPrints(%scroller @ ".setImageMap(\"noSuchMap\");",
            "h2dScroller::setImageMap() - Invalid h2dImageMapDatablock datablock (noSuchMap)",
            "an unknown image map is refused");

%scroller.setRepeat("3 4");
checkEqual(%scroller.getRepeatX() SPC %scroller.getRepeatY(), "3 4", "setRepeat takes one argument of two words");
%scroller.setRepeat(5, 6);
checkEqual(%scroller.repeatX SPC %scroller.repeatY, "5 6", "or two arguments, read back through the fields");
checkPrints(%scroller @ ".setRepeat(-1, 2);", "h2dScroller::setRepeat() - Repeats must be greater than zero!",
            "a repeat at or below zero warns");
checkEqual(%scroller.getRepeatX(), 0.0001, "and is raised to 0.0001");
checkPrints(%scroller @ ".setScroll(\"1 2 3\");", "h2dScroller::setScroll() - Invalid number of parameters!",
            "three words are no speed");

%scroller.setScrollPolar(450, 10);
check(mAbs(%scroller.getScrollX() - 10) < 0.001 && mAbs(%scroller.getScrollY()) < 0.001,
      "a polar speed of 10 at 450 degrees scrolls right");
%scroller.setSize(80, 40);
%scroller.setRepeat(1, 1);
%scroller.setScrollPosition(20, 10);
checkEqual(%scroller.getScrollPositionX() SPC %scroller.getScrollPositionY(), "0.25 0.25",
           "positions in world units are stored in pictures");
%scroller.scrollPositionY = 0.75;
checkEqual(%scroller.getScrollPositionX() SPC %scroller.getScrollPositionY(), "0.25 0.75",
           "a position field sets its own axis alone, in pictures");
%scroller.scrollPositionX = %scroller.scrollPositionX;
checkEqual(%scroller.scrollPositionX, 0.25, "a position field set to what it reads keeps its value");

// ---- Text object ----
%text = new h2dTextObject() { font = "DejaVu Sans"; fontSizes = "12 24"; lineHeight = 5; };
TextScrollScene.addToScene(%text);
checkEqual(%text.fontSizes, "12 24", "both font sizes made");
%text.text = "Hello\nthere";
checkEqual(%text.text, "Hello\nthere", "the text reads back");
checkEqual(%text.actualLineCount, 2, "two lines");
checkEqual(%text.actualTextHeight, 10, "of 5 units each");
check(getWord(%text.getSize(), 1) == 10, "the object is fitted to the two lines");
check(getWord(%text.getSize(), 0) > 5, "and to the wider one");

checkPrints("$made = " @ %text @ ".addFontSize(24);",
            "h2dTextObject::addFontSize - Unable to create font at size 24. The font size already exists.",
            "a size held already is refused");
check(!$made, "and addFontSize answers false");
check(%text.addAutoFontSize(768, 75, 5), "an automatic size is made");
checkEqual(%text.fontSizes, "12 24 51", "5 units of 75 on 768 pixels are 51");
checkPrints(%text @ ".addAutoFontSize(0, 75, 5);",
            "h2dTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight",
            "an automatic size needs a screen height");
%text.removeFontSize(12);
checkEqual(%text.fontSizes, "51 24", "the last size takes the removed one's place");
%text.removeAllFontSizes();
checkEqual(%text.fontSizes, "", "no sizes left");
checkPrints(%text @ ".removeFontSize(12);",
            "h2dTextObject::removeFontSize - Unable to remove font size 12. This size doesn't exist.",
            "removing a size not held warns");

%text.textAlign = "Justify";
checkEqual(%text.textAlign, "Justify", "the alignment by name");
%text.textColor = "1 0.5 0";
checkEqual(%text.textColor, "1 0.5 0 1", "the text colour gets an alpha of 1");
finishChecks();
