#pragma once
/// A drag anywhere over the skin preview's area turns the preview model about the world's
/// downward axis, as a drag on the model itself does: degreesPerPixel of turn for each pixel
/// of horizontal travel, the same at any frame rate. The model is found by name at each drag,
/// since choosing a skin replaces it.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/event_system.h"

namespace game {

class PreviewTurn : public engine::Behaviour, public engine::DragHandler {
  public:
    std::string modelName = "skinPlayer";
    float degreesPerPixel = 0.5f;

    void onDrag(const engine::PointerEventData& e) override;
};

}  // namespace game
