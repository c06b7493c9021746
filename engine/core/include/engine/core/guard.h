#pragma once
/// The engine's callback boundary: an exception from a behaviour step, routine, timer or handler
/// is logged with what was running and ends that callback only.

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

template <class F>
bool guarded(std::string_view what, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::error(std::string(what) + ": " + e.what());
    } catch (...) {
        Log::error(std::string(what) + ": unknown exception");
    }
    return false;
}

/// As guarded(), with the description made only when something is thrown (for hot loops).
template <class Describe, class F>
bool guardedLazy(Describe&& describe, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::error(std::string(describe()) + ": " + e.what());
    } catch (...) {
        Log::error(std::string(describe()) + ": unknown exception");
    }
    return false;
}

}  // namespace engine
