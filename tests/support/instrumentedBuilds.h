// What the instrumented builds change about bounds on work: AddressSanitizer checks every memory
// access and pads every block, so work runs several times slower there (and the machine running
// the whole suite at once slows it further). A time bound that tells linear work from work that
// grows with its input's square holds in those builds when multiplied by InstrumentedSlowdown.
#pragma once

#ifdef __SANITIZE_ADDRESS__
constexpr int InstrumentedSlowdown = 4;
#else
constexpr int InstrumentedSlowdown = 1;
#endif
