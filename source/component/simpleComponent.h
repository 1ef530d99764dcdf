// SimpleComponent: a sample component that publishes one interface, "example"/"isfortytwo".
#pragma once

#include "component/simComponent.h"

class SimpleComponentInterface : public ComponentInterface
{
};

class SimpleComponent : public SimComponent
{
public:
   DECLARE_CONSOLE_CLASS(SimpleComponent, SimComponent);

   void registerInterfaces(SimComponent* owner) override;

   SimpleComponentInterface* getInterface() { return &mInterface; }

private:
   SimpleComponentInterface mInterface;
};
