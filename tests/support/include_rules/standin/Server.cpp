#include "PlayerState.h"
