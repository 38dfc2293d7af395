#pragma once
// The framework's collections: arrays, lists and maps.
#include "platform/core/CollArrays.h"
#include "platform/core/CollLists.h"
#include "platform/core/CollMaps.h"
