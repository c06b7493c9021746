#pragma once
// Helpers for the localization tests: a captured log, a fake text label, small tables.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/text_target.h"
#include "engine/i18n/language.h"

namespace i18n_test {

/// Collects the warnings written while it lives; silences standard error.
class LogCapture {
  public:
    LogCapture() {
        engine::Log::setStderrEnabled(false);
        id_ = engine::Log::addSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
        });
    }
    ~LogCapture() {
        engine::Log::removeSink(id_);
        engine::Log::setStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(const std::string& fragment) const {
        int n = 0;
        for (const auto& w : warnings) n += w.find(fragment) != std::string::npos;
        return n;
    }

    std::vector<std::string> warnings;

  private:
    int id_ = 0;
};

/// A label as the UI would give it: a component that shows a text.
class FakeLabel : public engine::Behaviour, public engine::TextTarget {
  public:
    explicit FakeLabel(std::string initial = {}) : text_(std::move(initial)) {}
    const std::string& text() const override { return text_; }
    void setText(std::string t) override {
        text_ = std::move(t);
        ++sets;
    }
    int sets = 0;

  private:
    std::string text_;
};

inline engine::LanguageTable language(std::string code, bool rtl,
                                      std::vector<std::pair<std::string, std::string>> entries) {
    engine::LanguageTable t{{code, code + "-name", rtl}, {}};
    for (auto& [k, v] : entries) t.table.set(k, v);
    return t;
}

/// Persian and English tables where "only_fa" exists only in Persian.
inline std::vector<engine::LanguageTable> twoLanguages() {
    std::vector<engine::LanguageTable> v;
    v.push_back(language("fa", true, {{"play", "بازی"}, {"back", "بازگشت"}, {"only_fa", "فقط"}}));
    v.push_back(language("en", false, {{"play", "Play"}, {"back", "Back"}}));
    return v;
}

}  // namespace i18n_test
