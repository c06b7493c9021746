#pragma once
/// Services that survive scene loads ("AdsManager", "CoinManager") exist once. Called when the
/// service's first behaviour is created: a root object whose name a surviving object already
/// has is deactivated and destroyed before any of its other behaviours runs; otherwise it is
/// marked to survive scene loads.

#include "engine/core/component.h"

namespace game {

/// Returns false when the object was a second copy and is being removed.
bool keepServiceAlive(engine::Behaviour& service);

}  // namespace game
