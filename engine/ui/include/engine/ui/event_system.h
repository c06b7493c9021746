#pragma once
/// The UI system: keeps the canvases, lays them out once a frame before drawing, builds the UI
/// draw list, and routes pointer presses, drags and releases to the controls under them.
///
/// Routing: a press hit-tests the topmost raycast-target graphic under the pointer (later
/// canvases, siblings and children on top; masks clip, groups that do not block raycasts are
/// skipped) and captures, from that object up through its parents, the nearest handler of each
/// kind. Drags and the release go to the captured handlers. A drag begins once the pointer has
/// moved the drag threshold from the press; a click fires on release over the pressed object
/// only when no drag began. One press per finger.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/pointer_event.h"
#include "engine/core/ref.h"
#include "engine/core/system_schedules.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas;
class Graphic;
class TextEngine;
class IconAtlas;

/// What handlers receive. Transient: do not keep a reference past the call.
struct PointerEventData {
    Vec2 position;       ///< pixels
    Vec2 delta;          ///< pixels moved since the previous event of this press
    Vec2 pressPosition;  ///< where the press began
    int finger = 0;
    int pointerId = 0;  ///< equals finger
    bool dragging = false;
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& e) = 0;
};
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& e) = 0;
};
class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(const PointerEventData& e) = 0;
};
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEventData& e) = 0;
    /// Called at the press on the handler that would receive the drag (a scroll view stops
    /// its inertia here).
    virtual void onInitializePotentialDrag(const PointerEventData& e) { (void)e; }
};
class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(const PointerEventData& e) = 0;
};

/// One graphic in draw order, as the last layout pass saw it.
struct UiHitEntry {
    Ref<Graphic> graphic;
    ScreenRect rect;
    std::optional<ScreenRect> clip;
    bool blocksRaycasts = true;
};

/// The screen's safe-area insets in pixels: the edges a phone's display cutout (or rounded
/// corners) takes from the screen. Canvases lay their controls out inside what is left.
struct SafeAreaInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SafeAreaInsets&) const = default;
};

/// The density a screen's dp are measured at: 160 dots per inch is one pixel per dp.
inline constexpr float kBaselineDpi = 160;
/// The smallest touch target a player's finger is given, in dp.
inline constexpr float kMinTouchTargetDp = 48;

class EventSystem : public EngineSystem {
  public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    /// Input: dispatches queued pointer events. Render: lays the UI out (and builds its draw
    /// list) before the frame is drawn.
    static constexpr SystemSchedule kSchedule = schedules::kUiEvents;

    Engine& engine() const { return engine_; }

    /// Screen size in pixels (automation --size, the window's drawable size).
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }
    /// The safe-area insets (none by default); insets that leave less than a pixel are cut.
    void setSafeArea(SafeAreaInsets insets) { safeArea_ = insets; }
    SafeAreaInsets safeArea() const { return safeArea_; }
    /// The part of the screen clear of the insets, in pixels (origin bottom-left, y up).
    ScreenRect safeRect() const;
    /// The screen's density in dots per inch (160 by default); a positive number.
    void setDpi(float dpi);
    float dpi() const { return dpi_; }
    /// The smallest side of a control's touch target in pixels (48 dp at this density): a
    /// smaller button or slider is hit a little beyond what is drawn of it.
    float minTouchTargetPixels() const { return kMinTouchTargetDp * dpi_ / kBaselineDpi; }
    /// Pixels per canvas unit at the reference resolution 1280 x 720 with match 0.5 (the
    /// default canvas), used for the drag threshold.
    float referenceScale() const;
    /// Pointer travel in canvas units at which a drag begins (10 by default).
    float dragThreshold() const { return dragThreshold_; }

    /// Whether the interface reads right to left: the Localization's language in use (left to
    /// right without one). Rows, grids and mirrored rectangles follow it at each layout pass.
    bool rightToLeft() const;
    /// The digit zero numbers are shown in (the language's digits; '0' without a Localization).
    char32_t digitZero() const;

    /// Queues a platform pointer event for the next Input phase.
    void pushPointer(PointerEvent e) { queue_.push_back(e); }
    /// Routes one event now. Returns the object that received it (the handler that took it,
    /// else the graphic hit), or null when it met nothing.
    GameObject* dispatch(PointerEvent e);
    /// The topmost graphic's object under a screen point (after a layout pass), or null.
    GameObject* raycast(Vec2 screen);

    /// Lays out every canvas now.
    void updateLayout();
    /// Lays out and builds the draw list of every canvas.
    const ui::DrawList& buildDrawList();
    const ui::DrawList& drawList() const { return drawList_; }
    /// Whether the Render phase builds the draw list (on by default; headless runs may not need
    /// it: layout still runs).
    void setBuildDrawListEachFrame(bool v) { drawEachFrame_ = v; }
    bool buildsDrawListEachFrame() const { return drawEachFrame_; }

    /// The text engine labels lay out with; made on first use (loads the fonts).
    TextEngine& textEngine();
    /// The text engine if one was made, else null (fonts are not loaded to answer).
    TextEngine* textEngineIfMade() { return text_.get(); }
    /// The icon atlases vector images draw from (assetsDirectory()/icons unless set).
    IconAtlas& icons();

    /// Called by every ContentSizeFitter: from then on each layout pass runs the fitting walk
    /// (children first, before placing) that an engine without fitters leaves out.
    void noteSizeFitter() { hasSizeFitters_ = true; }
    bool hasSizeFitters() const { return hasSizeFitters_; }

    /// Graphics in draw order from the last layout pass.
    const std::vector<UiHitEntry>& hitList() const { return hits_; }

    /// Canvases in draw order.
    std::vector<Canvas*> canvases();
    void registerCanvas(Canvas& c);
    void unregisterCanvas(Canvas& c);

    void onPhase(FramePhase phase) override;

  private:
    /// The live canvases in drawing order into `out` (which keeps its storage).
    void sortCanvases(std::vector<Canvas*>& out);
    struct Press {
        Ref<GameObject> hit;
        Ref<Component> down, up, click, beginDrag, drag, endDrag;
        Vec2 pressPosition, lastPosition;
        bool dragging = false;
    };
    void runPass(ui::DrawList* draw);
    void finishPress(int finger, Press& p, Vec2 pos, bool allowClick);
    PointerEventData makeData(int finger, const Press& p, Vec2 pos) const;

    Engine& engine_;
    Vec2 screen_{1280, 720};
    SafeAreaInsets safeArea_;
    float dpi_ = kBaselineDpi;
    float dragThreshold_ = 10;
    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> dispatching_;  ///< the events of this frame's Input phase
    std::map<int, Press> presses_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> passCanvases_;  ///< the layout pass's canvases in order, kept for reuse
    std::vector<UiHitEntry> hits_;
    ui::DrawList drawList_;
    bool drawEachFrame_ = true;
    bool hasSizeFitters_ = false;  ///< a ContentSizeFitter was made in this engine
    std::shared_ptr<TextEngine> text_;
    std::shared_ptr<IconAtlas> icons_;
};

}  // namespace engine
