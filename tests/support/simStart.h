// The object model's own start-up for one test: Sim::init with "RootGroup", the named sets and
// groups and the event queue, and Sim::shutdown when the test ends. Whatever object model an
// earlier test of the same program left (the plain root group the other helpers register) is
// taken down first, and put back afterwards so that those helpers find it again.
#pragma once

#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "support/engineStart.h"

class SimStarted
{
public:
   SimStarted()
   {
      EngineStart::startConsole();
      takeDown();
      Sim::init();
   }
   ~SimStarted()
   {
      Sim::shutdown();
      EngineStart::startObjectModel();
   }
   SimStarted(const SimStarted&) = delete;
   SimStarted& operator=(const SimStarted&) = delete;

private:
   static void takeDown()
   {
      if (Sim::isStarted())
         Sim::shutdown();
      if (Sim::idDictionary())
         if (SimGroup* root = Sim::getRootGroup())
            root->deleteObject();
      Sim::shutdownDictionaries();
   }
};
