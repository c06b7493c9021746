/*
 * Holds one string table per language, answers text lookups from the current one and keeps text
 * bindings and listeners in step when the language changes. languages_ and tables_ run in
 * parallel, so one index, current_, selects both the language and its table. Switching first
 * refreshes the tracked bindings and then calls the listeners. The bindings are held as plain
 * pointers, so each must be untracked before it dies, and the service clears their back pointers
 * when it dies first.
 */
#include "engine/i18n/localization.h"

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/i18n/localized_text.h"
#include "line_reader.h"

namespace engine {

using i18n_detail::cat;

namespace {

std::string codeList(const std::vector<Language>& languages) {
    std::string codes;
    for (const Language& l : languages) codes.append(codes.empty() ? "" : ", ").append(l.code);
    return codes;
}

}  // namespace

Localization::Localization(std::vector<LanguageTable> languages) {
    if (languages.empty()) throw LocalizationError("Localization: the language list is empty");
    for (LanguageTable& entry : languages) {
        // indexOf sees only the entries moved in so far, so the second of two equal codes is the
        // one that throws.
        if (indexOf(entry.language.code) >= 0)
            throw LocalizationError(
                cat({"Localization: language '", entry.language.code, "' is listed twice"}));
        // Both lists grow together; the same index must keep meaning the same language in each.
        languages_.push_back(std::move(entry.language));
        tables_.push_back(std::move(entry.table));
    }
}

Localization::~Localization() {
    // A binding that outlives the service would otherwise call untrack on a destroyed object from
    // its own destructor.
    for (LocalizedTextBinding* b : bindings_) b->service_ = nullptr;
}

Localization& Localization::current() {
    if (!Engine::hasCurrent()) throw LocalizationError("Localization: no engine is running");
    Localization* found = find(Engine::current());
    if (!found) throw LocalizationError("Localization: the engine has no Localization service");
    return *found;
}

Localization* Localization::find(const Engine& engine) {
    return engine.findSystem<Localization>();
}

int Localization::indexOf(std::string_view code) const {
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (languages_[i].code == code) return static_cast<int>(i);
    }
    return -1;
}

void Localization::loadLanguage(int index) {
    // The negative test comes first because the cast would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<std::size_t>(index) >= languages_.size()) {
        throw LocalizationError(
            cat({"unknown language index ", std::to_string(index), " (",
                 std::to_string(languages_.size()), " languages: ", codeList(languages_), ")"}));
    }
    bool changed = static_cast<std::size_t>(index) != current_;
    current_ = static_cast<std::size_t>(index);
    // Runs even when the index is unchanged, so reloading the current language rereads every
    // tracked label, while listeners hear of real changes only. Labels already show the new
    // language when the listeners run.
    refreshBindings();
    if (!changed) return;
    // A copy, so a listener may add or remove listeners while being called.
    auto listeners = listeners_;
    const Language& language = languages_[current_];
    // Since the copy is walked, a listener removed by an earlier one is still called this time,
    // and one added now first hears the next change.
    for (auto& entry : listeners) {
        auto& fn = entry.second;  // (clang 14 cannot capture a structured binding)
        guarded("language changed listener", [&] { fn(language); });
    }
}

void Localization::loadLanguage(std::string_view code) {
    int index = indexOf(code);
    if (index < 0) {
        throw LocalizationError(
            cat({"unknown language '", code, "' (languages: ", codeList(languages_), ")"}));
    }
    loadLanguage(index);
}

// Falls back to the key itself, so a missing entry shows up on screen instead of failing.
std::string Localization::text(std::string_view key) const {
    if (const std::string* found = tables_[current_].find(key)) return *found;
    auto mark = std::make_pair(current_, std::string(key));
    // insert reports false for a pair already present, so each missing key is logged once per
    // language, however often a label asks for it.
    if (warned_.insert(mark).second) {
        Log::warning(cat(
            {"missing text for key '", key, "' in language '", languages_[current_].code, "'"}));
    }
    return std::string(key);
}

bool Localization::hasText(std::string_view key) const {
    return tables_[current_].contains(key);
}

const StringTable& Localization::table(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tables_.size())
        throw LocalizationError(cat({"unknown language index ", std::to_string(index)}));
    return tables_[static_cast<std::size_t>(index)];
}

int Localization::onLanguageChanged(Listener listener) {
    // Ids count up and are stored beside the listener, so removing one listener leaves the ids of
    // the others valid.
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Localization::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Localization::track(LocalizedTextBinding& binding) {
    if (binding.service_ == this) return;
    // A binding belongs to one service at a time; leaving the old one first keeps its list free of
    // a stale pointer.
    if (binding.service_) binding.service_->untrack(binding);
    binding.service_ = this;
    // The slot is the index the binding is about to get, which lets untrack find it without a
    // search.
    binding.slot_ = bindings_.size();
    bindings_.push_back(&binding);
}

void Localization::untrack(LocalizedTextBinding& binding) {
    // Makes repeated calls harmless: onDestroy, onComponentDestroyed and the binding's destructor
    // may each try to untrack the same binding.
    if (binding.service_ != this) return;
    // Swap with the last one so removal is constant time.
    std::size_t slot = binding.slot_;
    // With bindings in slots 0, 1 and 2, untracking slot 0 moves the one from slot 2 there and
    // updates its slot_. If the binding is itself the last, the two assignments change nothing.
    LocalizedTextBinding* last = bindings_.back();
    bindings_[slot] = last;
    last->slot_ = slot;
    bindings_.pop_back();
    binding.service_ = nullptr;
}

void Localization::onComponentDestroyed(Component& c) {
    if (auto* binding = bindingKind_.as(c)) untrack(*binding);
}

void Localization::refreshBindings() {
    // By index: a label's setText may not add bindings, but stay safe if the list changes.
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        LocalizedTextBinding* b = bindings_[i];
        guarded("LocalizedTextBinding refresh", [&] { b->refresh(); });
    }
}

}  // namespace engine
