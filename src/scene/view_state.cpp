/*
 * Defines the one shared view record, all zeros until initScene fills it.
 */
#include "view_state.h"

ViewState view;
