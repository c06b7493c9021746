#pragma once
/// Text keys and the component that shows a key's text on a label.

#include <string>

#include "engine/core/component.h"

namespace engine {

class Localization;
class TextTarget;

/// A reference to one localization key, held by records (a caption, a message) and handed to a
/// LocalizedTextBinding.
struct LocalizedTextKey {
    std::string key;

    bool operator==(const LocalizedTextKey&) const = default;
};

/// Shows the current language's text for its key on the text label (any TextTarget component)
/// of its own object, and follows each language change at once. An empty key leaves the label
/// alone. Without a label on its object by its first frame, or without a Localization service,
/// it logs one warning (and, without the service, shows the key itself). Lives on the object it
/// is added to; the service drops it when it is destroyed.
class LocalizedTextBinding : public Behaviour {
  public:
    LocalizedTextBinding() = default;
    explicit LocalizedTextBinding(std::string key) : key_(std::move(key)) {}
    ~LocalizedTextBinding() override;

    const std::string& key() const { return key_; }
    /// Sets the key and shows its text at once (even while the object is inactive).
    void setKey(std::string key);
    void setKey(const LocalizedTextKey& key) { setKey(key.key); }
    LocalizedTextKey textKey() const { return {key_}; }

    /// Shows the current text for the key again (the service calls it on a language change).
    void refresh() { show(true); }

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDestroy() override;

  private:
    friend class Localization;

    void attach();
    /// `warn`: log once when the object has no label (quiet while its components are still
    /// being added).
    void show(bool warn);
    TextTarget* target() const;

    std::string key_;
    Localization* service_ = nullptr;  ///< the service following this binding, if any
    std::size_t slot_ = 0;             ///< position in the service's list
    bool warnedNoTarget_ = false;
    bool warnedNoService_ = false;
};

}  // namespace engine
