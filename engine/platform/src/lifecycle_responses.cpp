/*
 * Registers four listeners with the engine's AppLifecycle: GPU rebuild, preference saving, audio
 * suspension and the freeing of text caches. Each one is handed the event and filters for those it
 * acts on, and the number given with it sets its place, lower first. The audio and UI systems are
 * looked up when an event arrives, so they may be absent or added later. `prefs` and `renderer`
 * are captured as raw pointers and must outlive the listeners; either may be null.
 */
#include "engine/platform/lifecycle_responses.h"

#include "engine/audio/audio_components.h"
#include "engine/core/app_lifecycle.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences_store.h"
#include "engine/render/renderer.h"
#include "engine/text/text_engine.h"
#include "engine/ui/event_system.h"

namespace engine {

void installLifecycleResponses(Engine& engine, PreferencesStore* prefs, Renderer* renderer) {
    auto& lifecycle = engine.system<AppLifecycle>();
    // First of all: nothing can be drawn until the GPU objects are back.
    lifecycle.add(
        [renderer](AppEvent event) {
            if (event == AppEvent::ContextLost && renderer) renderer->rebuildAfterContextLoss();
        },
        0);
    // Saving comes first: a phone may kill a hidden app without another word.
    lifecycle.add(
        [prefs](AppEvent event) {
            if (!prefs || prefs->readOnly()) return;
            // Saving at both background steps also catches values changed between the two.
            if (event == AppEvent::WillEnterBackground || event == AppEvent::DidEnterBackground ||
                event == AppEvent::Terminating) {
                prefs->save();
                Log::info("prefs: saved to disk");
            }
        },
        10);
    lifecycle.add(
        [&engine](AppEvent event) {
            auto* audio = engine.findSystem<AudioEngineSystem>();
            if (!audio) return;
            // Either event of a pair is enough, since each passes the wanted state rather than
            // toggling it.
            if (event == AppEvent::WillEnterBackground || event == AppEvent::DidEnterBackground) {
                audio->audio().setSuspended(true);
            } else if (event == AppEvent::WillEnterForeground ||
                       event == AppEvent::DidEnterForeground) {
                audio->audio().setSuspended(false);
            }
        },
        50);
    lifecycle.add(
        [&engine](AppEvent event) {
            if (event != AppEvent::LowMemory) return;
            auto* ui = engine.findSystem<EventSystem>();
            TextEngine* text = ui ? ui->textEngineIfMade() : nullptr;
            if (!text) return;
            // Read before clearCache(), which would leave nothing to count for the log line.
            std::size_t layouts = text->cacheStats().entries;
            text->clearCache();
            // The glyphs of what is on screen are rasterised again as it is drawn.
            std::size_t glyphs = text->dropGlyphs();
            Log::info("low memory: dropped " + std::to_string(layouts) +
                      " cached text layouts and " + std::to_string(glyphs) + " glyphs");
        },
        50);
}

}  // namespace engine
