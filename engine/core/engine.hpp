#pragma once
// The engine moved above its modules, to engine/engine.hpp; this path keeps older includes working.
#include "engine/engine.hpp"
