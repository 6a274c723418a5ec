#pragma once
#include <ostream>

#include "script/Function.h"

/// The host operations that zscript offers to scripts, bound by name to the imports a compiled
/// module declares. An import binds only when its declared signature is exactly the host's;
/// anything else stays unbound, and calling it fails the run.
///   import void print(var);    writes the value's text (as V_TO_S gives it) and a newline
///   import float sqrt(float);  the square root
/// Returns the number of imports bound.
int BindHostFunctions(BriskoScript::Function& module, std::ostream& out);
