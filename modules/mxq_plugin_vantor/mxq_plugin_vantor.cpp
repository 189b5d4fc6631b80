#include "mxq_plugin_vantor.h"

// presets

// ui

