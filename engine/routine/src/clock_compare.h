#pragma once
// Due-time tests against the frame clocks, which are read as 32-bit floats: a few float steps of
// slack so that a wait of whole periods is not pushed one frame late by rounding.

#include <cmath>

namespace engine::detail {

inline bool reached(float now, double due) {
    double slack = 1e-6 + std::fabs(double(now)) * 1e-6;
    return double(now) >= due - slack;
}

}  // namespace engine::detail
