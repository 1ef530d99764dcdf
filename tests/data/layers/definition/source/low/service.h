#pragma once

namespace Platform
{
void openTheWindow();
bool readTheClock();
} // namespace Platform
