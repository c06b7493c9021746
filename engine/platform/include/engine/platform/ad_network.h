#pragma once
/// The ad network's SDK as the game sees it: rewarded videos by placement id and banners. On the
/// desktop and in tests a simulated network stands behind it (simulated_ad_network.h); on
/// Android a JNI bridge forwards each call to the Adivery SDK, as noted on every call below.
///
/// Events reach listeners on the main thread, in the frame loop (FramePhase::Input, through
/// AdNetworkService), never inside the call that caused them. Listeners and banners are held by the
/// game through std::shared_ptr; the network keeps only weak references, so one dropped by its
/// owner is forgotten without any unregistering.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"

namespace engine {

/// The error event's record. Android: the (placementId, reason) pair of
/// AdiveryListener.onError(String placementId, String reason).
struct AdErrorArgs {
    std::string placementId;
    std::string reason;
};

/// The rewarded-ad-closed event's record. Android: the arguments of
/// AdiveryListener.onRewardedAdClosed(String placementId, boolean isRewarded).
struct AdRewardArgs {
    std::string placementId;
    bool isRewarded = false;
};

/// A list of callbacks raised by the network; subscribers are called in subscription order.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
    void raise(const Args&... args) const {
        auto copy = handlers_;
        for (auto& h : copy) h(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

/// The SDK's listener object: the game subscribes to its events, then registers it.
/// Android: a subclass of com.adivery.sdk.AdiveryListener whose overrides raise these events.
class AdListener {
  public:
    /// onError(placementId, reason): a load or show failed.
    AdEvent<AdErrorArgs> onError;
    /// onRewardedAdLoaded(placementId): the placement's video is ready to show.
    AdEvent<std::string> onRewardedLoaded;
    /// onRewardedAdClosed(placementId, isRewarded): the video shown was closed.
    AdEvent<AdRewardArgs> onRewardedClosed;
};

enum class BannerType { Standard, Large, MediumRectangle };
enum class BannerPosition { Top, Bottom };

/// One banner made for a placement. Android: an AdiveryBannerAdView of the matching
/// BannerSize (BANNER, LARGE_BANNER, MEDIUM_RECTANGLE) laid over the activity at the top or
/// bottom edge, with an AdiveryAdListener whose onAdLoaded raises onLoaded.
class AdBanner {
  public:
    virtual ~AdBanner() = default;
    /// Raised once per completed load.
    AdEvent<> onLoaded;
    /// Android: AdiveryBannerAdView.loadAd().
    virtual void load() = 0;
    /// Makes the banner visible (it appears once loaded). Android: setVisibility(VISIBLE).
    virtual void show() = 0;
    /// Android: setVisibility(GONE).
    virtual void hide() = 0;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    /// Delivers the events that arrived since the last call, on the main thread. Run once a
    /// frame by AdNetworkService. Android: drains the queue that the SDK's callbacks (on the
    /// SDK's own thread) filled.
    virtual void poll() = 0;
    /// Android: Adivery.configure(application, appId), once per process.
    virtual void configure(const std::string& appId) = 0;
    /// Starts loading the placement's rewarded video; a prepared placement is loaded again by
    /// the network after each show. Android: Adivery.prepareRewardedAd(activity, placementId).
    virtual void prepareRewardedAd(const std::string& placementId) = 0;
    /// Android: Adivery.addGlobalListener(listener).
    virtual void addListener(const std::shared_ptr<AdListener>& listener) = 0;
    /// Android: Adivery.isLoaded(placementId).
    virtual bool isLoaded(const std::string& placementId) const = 0;
    /// Shows the loaded video full screen until the player closes it; nothing when none is
    /// loaded. Android: Adivery.showAd(placementId).
    virtual void showAd(const std::string& placementId) = 0;
    /// Android: new AdiveryBannerAdView(activity) with setPlacementId(placementId),
    /// setBannerSize(size) and layout gravity from `position`.
    virtual std::shared_ptr<AdBanner> createBanner(const std::string& placementId, BannerType type,
                                                   BannerPosition position) = 0;
};

/// The engine's ad network, polled in the Input phase after the UI has taken its input. Made on
/// first use with the simulated network; a platform installs its own network with
/// installSystem<AdNetworkService>(std::make_unique<...>()).
class AdNetworkService final : public EngineSystem {
  public:
    static constexpr SystemSchedule kSchedule = schedules::kAdNetwork;
    explicit AdNetworkService(Engine& engine);
    explicit AdNetworkService(std::unique_ptr<AdNetwork> network);
    AdNetwork& network() { return *network_; }
    void onPhase(FramePhase phase) override;

  private:
    std::unique_ptr<AdNetwork> network_;
};

/// The engine's ad network (through AdNetworkService).
AdNetwork& adNetwork(Engine& engine);

}  // namespace engine
