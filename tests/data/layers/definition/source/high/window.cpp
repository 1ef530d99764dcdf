/*
 * Gives one Platform member an empty body, so calling it does nothing.
 */
#include "low/service.h"

void Platform::openTheWindow()
{
}
