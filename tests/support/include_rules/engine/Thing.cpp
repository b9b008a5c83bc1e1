#include "Thing.h"
#include "Bridge.h"
#include "../plugins/PluginThing.h"
#include <vector>
#include "nlohmann/json.hpp"
