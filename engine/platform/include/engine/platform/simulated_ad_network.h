#pragma once
/// The ad network of the desktop and the tests: behaves as a real one seen from the game.
///
/// - A prepared placement's video loads `loadSeconds` of unscaled time later when `fill` is on;
///   with fill off that load ends in the error event (reason "no fill") and the placement must
///   be prepared again.
/// - A shown video covers the screen with its own overlay (object "AdVideoOverlay": a countdown
///   "AdVideoCountdown" and a close control "AdVideoCloseButton") until it is closed. The close
///   control earns the reward only once the countdown has ended and `finish` is on; close()
///   earns it when `finish` is on.
/// - After a show is closed, the placement's next video loads after the same delay.
/// - Banners load after the same delay with fill on and are drawn at their screen edge
///   (object "AdBanner") while loaded and shown.
/// - raiseError() queues the error event for the placement prepared last.
/// Every event is delivered by poll() (once a frame, in FramePhase::Input); the overlays live in
/// the persistent scene.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/ad_network.h"

namespace engine {

struct SimulatedAdSettings {
    bool fill = true;
    double loadSeconds = 1;
    /// Whether the next video closed counts as watched to its reward.
    bool finish = true;
    /// Length of a video's countdown before its close control earns the reward.
    double videoSeconds = 5;
};

class SimulatedAdNetwork final : public AdNetwork {
  public:
    explicit SimulatedAdNetwork(Engine& engine, SimulatedAdSettings settings = {});
    ~SimulatedAdNetwork() override;

    // AdNetwork
    void configure(const std::string& appId) override;
    void prepareRewardedAd(const std::string& placementId) override;
    void addListener(const std::shared_ptr<AdListener>& listener) override;
    bool isLoaded(const std::string& placementId) const override;
    void showAd(const std::string& placementId) override;
    std::shared_ptr<AdBanner> createBanner(const std::string& placementId, BannerType type,
                                           BannerPosition position) override;

    // Control, for the automation driver and tests.
    SimulatedAdSettings& settings();
    /// Queues the error event now for the placement prepared last ("" when none); a load in
    /// progress for it is abandoned and must be prepared again.
    void raiseError(const std::string& reason);
    /// Closes the video now showing (nothing when none); rewarded when `finish` is on.
    void close();
    /// The close control's action: rewarded when the countdown has ended and `finish` is on.
    void closeByControl();

    std::optional<std::string> configuredAppId() const { return appId_; }
    /// Any prepared placement's video is loaded.
    bool anyVideoLoaded() const;
    bool videoShowing() const { return showing_.has_value(); }
    bool anyBannerLoaded() const;
    /// A banner is loaded and shown (on screen).
    bool anyBannerShown() const;
    /// Seconds left on the showing video's countdown (0 when none or ended).
    double countdownLeft() const;

    void poll() override;

    /// Shared with the banners, which may outlive the network.
    struct Core;

  private:
    struct Placement {
        bool prepared = false;
        bool loaded = false;
        std::optional<double> loadDue;
    };
    struct Showing {
        std::string placementId;
        double startedAt = 0;
        Ref<GameObject> overlay;
        Ref<Component> countdownLabel;
    };

    double now() const;
    void startLoad(Placement& p);
    void finishShow(bool rewarded);
    void advanceLoads();
    void updateOverlay();
    void updateBanners();
    void deliverEvents();

    Engine& engine_;
    std::shared_ptr<Core> core_;
    std::optional<std::string> appId_;
    std::map<std::string, Placement> placements_;
    std::string lastPrepared_;
    std::vector<std::weak_ptr<AdListener>> listeners_;
    std::optional<Showing> showing_;
};

}  // namespace engine
