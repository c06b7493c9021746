#pragma once
// The simulated store's purchase sheet: a panel over the game naming the product, with approve
// and cancel controls. A root object of the persistent scene on a canvas above the game's, so
// it takes the presses meant for what lies beneath, as the store's own sheet does on a phone.

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine::store {

/// Builds "PurchaseSheet" with "PurchaseApproveButton" and "PurchaseCancelButton";
/// `answer(true)` runs on approve, `answer(false)` on cancel.
Ref<GameObject> buildPurchaseSheet(Engine& engine, const std::string& productId,
                                   const std::function<void(bool)>& answer);

}  // namespace engine::store
