// The JSON texts moved to the exchange library, which the editor links too; the command line's
// code and tests keep including them from here.
#pragma once

#include "exchange/ProfileJson.h"
