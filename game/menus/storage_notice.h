#pragma once
/// A notice about the player's saved game, over the top of the screen: that a damaged save was
/// restored (or that some progress could not be), told once after the start, and that
/// progress can't be saved, whenever a write has been refused since. It shows for
/// kShowSeconds and hides; taps go through it to what is under it. The behaviour sits on the
/// object "StorageNotice" and shows or hides its child panel "StorageNoticePanel".

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/i18n/localized_text.h"

namespace game {

class StorageNotice : public engine::Behaviour {
  public:
    static constexpr double kShowSeconds = 6;
    static constexpr const char* kNotSaved = "storage_not_saved";
    static constexpr const char* kRestored = "storage_restored";
    static constexpr const char* kLost = "storage_lost";

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::LocalizedTextBinding> text;

    void update() override;
    void hide();
    /// The key shown now, or "" when hidden.
    std::string shownKey() const;

  private:
    void show(const char* key);
    double hideAt_ = 0;
};

}  // namespace game
