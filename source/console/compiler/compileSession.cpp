// The compilation session (see compileSession.h).
#include "console/compiler/compileSession.h"

// Live sessions form a chain linked through mInterrupted; smCurrent is its innermost end, null
// when none lives.
CompileSession* CompileSession::smCurrent = nullptr;

CompileSession::CompileSession() : mInterrupted(smCurrent)
{
   smCurrent = this;
}

CompileSession::~CompileSession()
{
   Compiler::arenaFree();
   smCurrent = mInterrupted;
}
