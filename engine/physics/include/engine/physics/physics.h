#pragma once
/// Everything of the physics module: rigid bodies, colliders, the physics system and raycasts.

#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
