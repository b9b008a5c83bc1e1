#pragma once
// The page kit under the name the first pages used; new code includes PageKit.h.
#include "PageKit.h"

namespace pagetext = kit;
