/*
 * Acts as an ad network on the engine's clock: rewarded videos and banners load after a set delay,
 * appear as overlay objects and report back through events. poll() drives it in the Input phase,
 * completing loads, refreshing the countdown and strips, then delivering events. Events aren't
 * raised where they arise but queued in Core::pending until that last step. A prepared placement
 * becomes loaded, then showing, and starts its next load when the video closes.
 */
#include "engine/platform/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ad_views.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {

// Banners hold this weakly, so one may outlive the network; its load() then does nothing.
struct SimulatedAdNetwork::Core {
    SimulatedAdSettings settings;
    // The time of the last poll(). Banner delays count from it, while placement delays read the
    // clock directly.
    double now = 0;
    /// Events waiting for the next Input phase, in the order they happened.
    std::vector<std::function<void()>> pending;
    // Weak, so the game decides how long a banner lives; updateBanners() erases expired entries.
    std::vector<std::weak_ptr<class SimulatedBanner>> banners;
};

/// A banner of the simulated network; its on-screen strip is kept by the network.
class SimulatedBanner final : public AdBanner {
  public:
    SimulatedBanner(std::weak_ptr<SimulatedAdNetwork::Core> core, std::string placementId,
                    BannerType type, BannerPosition position)
        : core_(std::move(core)),
          placementId_(std::move(placementId)),
          type_(type),
          position_(position) {}

    // A call while a load is pending is ignored and doesn't restart the delay.
    void load() override {
        auto core = core_.lock();
        if (!core || loadDue_) return;
        loadDue_ = core->now + core->settings.loadSeconds;
    }
    // Only records the wish: the strip appears in updateBanners() once the banner is loaded too,
    // so show() may come before load().
    void show() override { shown_ = true; }
    void hide() override { shown_ = false; }

    bool loaded() const { return loaded_; }
    bool onScreen() const { return loaded_ && shown_; }
    BannerType type() const { return type_; }
    BannerPosition position() const { return position_; }
    Ref<GameObject>& view() { return view_; }

    /// Completes a load that has fallen due; returns whether the loaded event is owed.
    bool advance(const SimulatedAdNetwork::Core& core) {
        // The small tolerance keeps a rounding error from putting the load off by a frame.
        if (!loadDue_ || core.now + 1e-9 < *loadDue_) return false;
        loadDue_.reset();
        // Without fill a banner's load ends silently, with no event.
        if (!core.settings.fill) return false;
        loaded_ = true;
        return true;
    }

  private:
    std::weak_ptr<SimulatedAdNetwork::Core> core_;
    std::string placementId_;
    BannerType type_;
    BannerPosition position_;
    std::optional<double> loadDue_;
    bool loaded_ = false;
    bool shown_ = false;
    Ref<GameObject> view_;
};

SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine, SimulatedAdSettings settings)
    : engine_(engine), core_(std::make_shared<Core>()) {
    core_->settings = settings;
    // Set here so that a banner loaded before the first poll() counts its delay from the current
    // time.
    core_->now = now();
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

SimulatedAdSettings& SimulatedAdNetwork::settings() {
    return core_->settings;
}

double SimulatedAdNetwork::now() const {
    return static_cast<double>(engine_.clock().unscaledTime());
}

void SimulatedAdNetwork::configure(const std::string& appId) {
    appId_ = appId;
}

void SimulatedAdNetwork::startLoad(Placement& p) {
    p.loadDue = now() + core_->settings.loadSeconds;
}

// Repeating the call doesn't restart the load, but it does make this the placement that
// raiseError() reports. After a failed load `prepared` is false again, so a new call retries.
void SimulatedAdNetwork::prepareRewardedAd(const std::string& placementId) {
    lastPrepared_ = placementId;
    Placement& p = placements_[placementId];
    if (p.prepared) return;
    p.prepared = true;
    startLoad(p);
}

// Listeners are kept weakly: the caller must hold the shared pointer for as long as it wants
// events.
void SimulatedAdNetwork::addListener(const std::shared_ptr<AdListener>& listener) {
    if (listener) listeners_.push_back(listener);
}

bool SimulatedAdNetwork::isLoaded(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.loaded;
}

// Does nothing while another video shows or when this placement has none loaded. Showing uses the
// video up, so isLoaded() turns false at once.
void SimulatedAdNetwork::showAd(const std::string& placementId) {
    auto it = placements_.find(placementId);
    if (showing_ || it == placements_.end() || !it->second.loaded) return;
    it->second.loaded = false;
    Showing s;
    s.placementId = placementId;
    s.startedAt = now();
    ads::VideoView view = ads::buildVideoView(engine_, [this] { closeByControl(); });
    s.overlay = view.root;
    s.countdownLabel = Ref<Component>(view.countdown.get());
    showing_ = std::move(s);
    // Has to follow the assignment to showing_; it fills the label now, so the overlay doesn't
    // wait for the next poll() with an empty countdown.
    updateOverlay();
}

std::shared_ptr<AdBanner> SimulatedAdNetwork::createBanner(const std::string& placementId,
                                                           BannerType type,
                                                           BannerPosition position) {
    auto banner = std::make_shared<SimulatedBanner>(core_, placementId, type, position);
    core_->banners.push_back(banner);
    return banner;
}

// Reports an error for the placement prepared last. A load still pending is cancelled and may be
// prepared again, while a video already loaded stays. The event is queued in either case.
void SimulatedAdNetwork::raiseError(const std::string& reason) {
    std::string placement = lastPrepared_;
    auto it = placements_.find(placement);
    if (it != placements_.end() && it->second.loadDue) {
        it->second.loadDue.reset();
        it->second.prepared = false;
    }
    core_->pending.push_back([this, placement, reason] {
        AdErrorArgs args{placement, reason};
        for (auto& weak : listeners_) {
            if (auto l = weak.lock()) l->onError.raise(args);
        }
    });
}

double SimulatedAdNetwork::countdownLeft() const {
    if (!showing_) return 0;
    double left = core_->settings.videoSeconds - (now() - showing_->startedAt);
    return left > 0 ? left : 0;
}

void SimulatedAdNetwork::close() {
    if (showing_) finishShow(core_->settings.finish);
}

// The overlay's button earns the reward only once the countdown has reached zero, whereas close()
// goes by the `finish` setting alone.
void SimulatedAdNetwork::closeByControl() {
    if (showing_) finishShow(core_->settings.finish && countdownLeft() <= 0);
}

// Needs showing_ to be set, which both callers check. The state is moved out first, since the
// placement id and overlay are still needed after showing_ is cleared.
void SimulatedAdNetwork::finishShow(bool rewarded) {
    Showing s = std::move(*showing_);
    showing_.reset();
    if (GameObject* o = s.overlay.get()) engine_.destroy(*o);
    // The network loads the placement's next video after the same delay.
    Placement& p = placements_[s.placementId];
    if (p.prepared) startLoad(p);
    core_->pending.push_back([this, id = s.placementId, rewarded] {
        AdRewardArgs args{id, rewarded};
        for (auto& weak : listeners_) {
            if (auto l = weak.lock()) l->onRewardedClosed.raise(args);
        }
    });
}

bool SimulatedAdNetwork::anyVideoLoaded() const {
    for (auto& [id, p] : placements_) {
        if (p.loaded) return true;
    }
    return false;
}

bool SimulatedAdNetwork::anyBannerLoaded() const {
    for (auto& weak : core_->banners) {
        if (auto b = weak.lock(); b && b->loaded()) return true;
    }
    return false;
}

bool SimulatedAdNetwork::anyBannerShown() const {
    for (auto& weak : core_->banners) {
        if (auto b = weak.lock(); b && b->onScreen()) return true;
    }
    return false;
}

// With loadSeconds at 2, a load started at time 10 completes in the first poll() at 12 or later,
// and its event goes out in that same poll().
void SimulatedAdNetwork::advanceLoads() {
    for (auto& [id, p] : placements_) {
        if (!p.loadDue || core_->now + 1e-9 < *p.loadDue) continue;
        p.loadDue.reset();
        std::string placement = id;
        if (core_->settings.fill) {
            p.loaded = true;
            core_->pending.push_back([this, placement] {
                for (auto& weak : listeners_) {
                    if (auto l = weak.lock()) l->onRewardedLoaded.raise(placement);
                }
            });
        } else {
            // Without this, prepareRewardedAd() would return early and the placement could not be
            // tried again.
            p.prepared = false;
            core_->pending.push_back([this, placement] {
                AdErrorArgs args{placement, "no fill"};
                for (auto& weak : listeners_) {
                    if (auto l = weak.lock()) l->onError.raise(args);
                }
            });
        }
    }
    for (auto& weak : core_->banners) {
        auto b = weak.lock();
        if (!b || !b->advance(*core_)) continue;
        // Captures the weak pointer, so a waiting event doesn't keep a dropped banner alive.
        core_->pending.push_back([weak] {
            if (auto banner = weak.lock()) banner->onLoaded.raise();
        });
    }
}

void SimulatedAdNetwork::updateOverlay() {
    if (!showing_) return;
    if (auto* label = dynamic_cast<TextLabel*>(showing_->countdownLabel.get())) {
        // Rounds up: 4.2 seconds left shows 5, and 0 appears only when the time is over. The
        // tolerance keeps a hair above 5 from showing as 6.
        label->setText(std::to_string(static_cast<int>(std::ceil(countdownLeft() - 1e-9))));
    }
}

// Brings the strips in line with the banners: builds one that is due on screen, destroys one that
// is hidden, and forgets banners that have expired.
void SimulatedAdNetwork::updateBanners() {
    auto& banners = core_->banners;
    for (auto it = banners.begin(); it != banners.end();) {
        auto b = it->lock();
        if (!b) {
            it = banners.erase(it);
            continue;
        }
        GameObject* view = b->view().get();
        if (b->onScreen() && !view) {
            b->view() = ads::buildBannerView(engine_, b->type(), b->position());
        } else if (!b->onScreen() && view) {
            engine_.destroy(*view);
            b->view() = nullptr;
        }
        ++it;
    }
    // A banner dropped by its owner takes its strip with it.
    engine_.persistentScene().forEachObject([&](GameObject& o) {
        // Found by name, because a dropped banner took its reference to the strip with it.
        if (o.name() != "AdBanner" || o.isDestroyed()) return false;
        bool owned = false;
        for (auto& weak : banners) {
            if (auto b = weak.lock(); b && b->view().get() == &o) owned = true;
        }
        if (!owned) engine_.destroy(o);
        return false;
    });
}

void SimulatedAdNetwork::deliverEvents() {
    std::vector<std::function<void()>> events;
    // Swapped out first, so events queued by a handler wait for the next poll() and don't alter
    // the list being walked.
    events.swap(core_->pending);
    for (auto& e : events) guarded("ad network event", e);
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const auto& w) { return w.expired(); }),
                     listeners_.end());
}

// The order matters: loads are compared with the time taken first, and events go out last, so
// handlers find the overlay and strips up to date.
void SimulatedAdNetwork::poll() {
    core_->now = now();
    advanceLoads();
    updateOverlay();
    updateBanners();
    deliverEvents();
}

AdNetworkService::AdNetworkService(Engine& engine)
    : network_(std::make_unique<SimulatedAdNetwork>(engine)) {}

AdNetworkService::AdNetworkService(std::unique_ptr<AdNetwork> network)
    : network_(std::move(network)) {
    if (!network_) throw EngineError("AdNetworkService: no network given");
}

void AdNetworkService::onPhase(FramePhase phase) {
    if (phase == FramePhase::Input) network_->poll();
}

AdNetwork& adNetwork(Engine& engine) {
    return engine.system<AdNetworkService>().network();
}

}  // namespace engine
