// What a script debugger hears of the code blocks and the interpreter: a debugger installs its
// hooks when it starts and removes them when it ends; the blocks and the interpreter call
// whichever hooks are installed and know nothing of the debugger itself.
#pragma once

#include "platform/types.h"

class CodeBlock;

struct DebugHooks
{
   // A named block was loaded or compiled and is ready to run (its breakpoints may be placed),
   // or goes away.
   void (*blockLoaded)(CodeBlock* block) = nullptr;
   void (*blockFreed)(CodeBlock* block) = nullptr;
   // The code of a block reached a line that holds a breakpoint.
   void (*lineReached)(CodeBlock* block, U32 line) = nullptr;
   // A run began or ended while the debugger follows the runs (see following); a frame
   // reference run (evaluation in a chosen frame) tells neither.
   void (*framePushed)() = nullptr;
   void (*framePopped)() = nullptr;
   // The debugger follows the runs now: each run then keeps a frame of its own and tells the
   // debugger of its start and end. A flag rather than a hook, as every script call reads it.
   bool following = false;
};

// The hooks installed, none by default.
extern DebugHooks gDebugHooks;
