#pragma once
// The overlap walk's rule over every canvas of an engine, after a layout pass: among the
// controls drawn under one parent (an object that draws nothing and takes no touches is looked
// through, its children standing with its siblings), no two rectangles overlap unless one
// wholly holds the other (a backdrop: a panel behind its contents, a dimming layer over the
// screen beneath a dialog); and every control that is on screen at all is wholly on screen.
// Objects moved wholly off screen (a closed panel parked below the edge) are not on screen.

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace menus_test {

/// One fault, naming the objects by path.
struct OverlapFault {
    std::string text;
};

/// Checks every active canvas of `e`, leaving out the subtrees of the objects named in
/// `overlays` (drawn over the controls on purpose); `tolerance` pixels of overlap or overhang
/// are allowed (rounding of rectangles placed edge to edge).
/// `above` names objects of other canvases drawn over the game (the ad banner): no control
/// may run under one unless it wholly holds it (a dimming layer).
std::vector<OverlapFault> findOverlaps(engine::Engine& e,
                                       const std::vector<std::string>& overlays = {},
                                       const std::vector<std::string>& above = {},
                                       float tolerance = 1.0f);

}  // namespace menus_test
