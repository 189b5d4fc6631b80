#include "mxq_plugin_vantor.h"
