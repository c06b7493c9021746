/*
 * Decides which links may be opened, and implements platform services that only record what they
 * were asked to open, refuse or share.
 */
#include "engine/platform/platform_services.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace engine {
namespace {

// The size check comes first, as std::equal would read past the end of a shorter `text`; the casts
// are there because std::tolower is undefined for negative values.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "market:"}) {
        // Something must follow the scheme: "market:" alone is refused, "MARKET:x" passes.
        if (startsWithNoCase(url, scheme)) return url.size() > scheme.size();
    }
    return false;
}

bool RecordingPlatformServices::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Log::warning("openUrl: refused a link that is not http(s) or market: '" + std::string(url) +
                     "'");
        refused_.emplace_back(url);
        return false;
    }
    opened_.emplace_back(url);
    return true;
}

ShareResult RecordingPlatformServices::share(std::string_view title, std::string_view text) {
    shared_.push_back({std::string(title), std::string(text)});
    return ShareResult::SheetShown;
}

}  // namespace engine
