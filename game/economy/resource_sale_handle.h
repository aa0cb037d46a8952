#pragma once
// The sale zone lives in game/sale/; this path stays for the callers that include it.
#include "game/sale/resource_sale_handle.h"
