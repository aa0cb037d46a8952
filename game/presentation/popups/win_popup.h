#pragma once
#include "game/presentation/popups/flow_popups.h"
