// ListMethods is header-only (templates); this unit keeps the one-file-per-class layout.
#include "game/ListMethods.h"
