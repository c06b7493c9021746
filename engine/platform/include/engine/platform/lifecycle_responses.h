#pragma once
/// The engine's own answers to the app's lifecycle events (engine/core/app_lifecycle.h): the
/// sound stops while the app is in the background and plays on when it is back in front;
/// every preference write is made durable before the app is hidden and when the process ends;
/// low memory drops the text layouts that no label holds any more; after a lost GL context
/// the renderer makes every GPU object again. The game adds its own
/// answers (pausing a game in progress) beside these.

namespace engine {

class Engine;
class PreferencesStore;
class Renderer;

/// Listens on the engine's AppLifecycle. `prefs` may be null (nothing to save); `renderer`,
/// null when headless, makes its GPU objects again after a lost context. Both must outlive
/// the engine's lifecycle service.
void installLifecycleResponses(Engine& engine, PreferencesStore* prefs, Renderer* renderer);

}  // namespace engine
