#pragma once
// Every action kind: instant, interval and composite actions, easing, frame animation.
#include "Action.h"
#include "ActionManager.h"
#include "ActionsEase.h"
#include "ActionsInstant.h"
#include "ActionsInterval.h"
#include "Animation.h"
