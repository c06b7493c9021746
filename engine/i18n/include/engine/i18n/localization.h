#pragma once
/// The localization service: the list of languages, the language in use, and the text of a key
/// in it. It is an engine system: add it once with engine.installSystem<Localization>(...), and
/// reach it from game code through Localization::current() (the running engine's) or
/// Localization::find(engine). Main thread only.
///
/// Loading a language updates every LocalizedTextBinding of the engine at once (inside the call),
/// then calls the language-changed listeners.

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component_kind.h"
#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"
#include "engine/i18n/language.h"

namespace engine {

class LocalizedTextBinding;

/// An unknown language index or code, or an unusable language list.
class LocalizationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Localization : public EngineSystem {
  public:
    using Listener = std::function<void(const Language&)>;
    /// A service: no frame work of its own.
    static constexpr SystemSchedule kSchedule = schedules::kService;

    /// Takes the languages in list order; the first one is in use from the start. Throws
    /// LocalizationError for an empty list or a repeated code.
    /// The shipped tables:
    /// engine.installSystem<Localization>(loadLanguageFolder(defaultStringsFolder())).
    explicit Localization(std::vector<LanguageTable> languages);
    ~Localization() override;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    /// The service of the running engine; throws LocalizationError when there is none.
    static Localization& current();
    /// The service of `engine`, or null.
    static Localization* find(const Engine& engine);

    /// The languages in list order (position 0 first).
    const std::vector<Language>& languages() const { return languages_; }
    const Language& currentLanguage() const { return languages_[current_]; }
    int currentIndex() const { return static_cast<int>(current_); }
    /// Position of the language with this code, or -1.
    int indexOf(std::string_view code) const;

    /// Makes the language at `index` the one in use. Every binding shows its texts before this
    /// returns; the listeners are called when the language actually changed. An index outside
    /// the list throws LocalizationError and changes nothing.
    void loadLanguage(int index);
    /// The same by code ("fa", "en"); an unknown code throws LocalizationError.
    void loadLanguage(std::string_view code);

    /// The current language's text for `key`. A key the language lacks gives the key itself and
    /// logs one warning per key and language (not one per call).
    std::string text(std::string_view key) const;
    /// Whether the current language has a text for `key`.
    bool hasText(std::string_view key) const;
    /// The table of the language at `index` (for tools and checks).
    const StringTable& table(int index) const;

    /// Calls `listener` after each change of language; returns an id for removeListener.
    int onLanguageChanged(Listener listener);
    void removeListener(int id);

    // --- bindings (called by LocalizedTextBinding; not for game code)
    void track(LocalizedTextBinding& binding);
    void untrack(LocalizedTextBinding& binding);
    /// Bindings currently followed, for tests and tools.
    std::size_t bindingCount() const { return bindings_.size(); }

    void onComponentDestroyed(Component& c) override;

  private:
    void refreshBindings();

    std::vector<Language> languages_;
    std::vector<StringTable> tables_;
    std::size_t current_ = 0;
    std::vector<LocalizedTextBinding*> bindings_;
    ComponentKind<LocalizedTextBinding> bindingKind_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
    /// (language index, key) pairs already warned about.
    mutable std::set<std::pair<std::size_t, std::string>, std::less<>> warned_;
};

}  // namespace engine
