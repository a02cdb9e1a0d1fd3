#pragma once

#include "core/EntityId.h"

namespace tarnwake::combat {

// The ids of the ships, divisions and forces, for whatever names them without needing the
// things themselves.
using TShipId = core::TEntityId<struct TShipTag>;
using TDivisionId = core::TEntityId<struct TDivisionTag>;
using TForceId = core::TEntityId<struct TForceTag>;

} // namespace tarnwake::combat
