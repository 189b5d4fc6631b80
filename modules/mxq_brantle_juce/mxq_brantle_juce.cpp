// The whole module is one translation unit, so anything in it that registers
// itself at load stays linked as long as any part of the module is used.
#include "mxq_brantle_juce.h"

// Each role's sources are listed here.
