#pragma once
// What the simulated ad network draws: the full-screen video overlay and the banner strip. Both
// are root objects of the persistent scene on canvases above the game's, so they survive scene
// loads, take the presses meant for what lies beneath and show in the driver's `objects`.

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/platform/ad_network.h"
#include "engine/ui/text_label.h"

namespace engine::ads {

struct VideoView {
    Ref<GameObject> root;
    Ref<TextLabel> countdown;
};

/// Builds "AdVideoOverlay" with its countdown label and close control; `onClose` runs when
/// the close control is tapped.
VideoView buildVideoView(Engine& engine, std::function<void()> onClose);

/// Builds one "AdBanner" strip at the given edge of the screen.
Ref<GameObject> buildBannerView(Engine& engine, BannerType type, BannerPosition position);

}  // namespace engine::ads
