#include "A/A.h"
#include "PlayerState.h"
