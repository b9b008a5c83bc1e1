#pragma once
#include "B/B.h"
