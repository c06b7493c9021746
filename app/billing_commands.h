#pragma once
// The automation driver's `billing` command: answer the purchase sheet, raise a forged
// purchase record, and read what the simulated store holds.

#include "automation_driver.h"
#include "engine/platform/simulated_store.h"

namespace pondrel {

void registerBillingCommand(AutomationDriver& driver, engine::SimulatedStore& store);

}  // namespace pondrel
