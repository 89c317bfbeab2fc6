#pragma once
// What a careless driver does to the floating-point state: unmask every exception, in MXCSR, in
// the x87 control word or in both, and return so.

#include "tools/simscanner/call_fault.h"

namespace simscanner {

// Clears the pending x87 exception flags first, so that the unmasking itself raises nothing
// inside the simulated scanner: the next inexact or invalid operation of the caller does.
void unmaskFloatingPointExceptions(FloatingPointUnmask which);

}  // namespace simscanner
