#pragma once
// The sale zone lives in game/economy/sale/; this path stays for the callers that include it.
#include "game/economy/sale/resource_sale_handle.h"
