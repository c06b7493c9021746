// JSON text and the build settings file: either read or refused with the layer's own error;
// what is read prints back to text that reads as the same value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/data_file.h"
#include "engine/data/json.h"
#include "fuzz_check.h"
#include "game/config/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::Json value = engine::Json::parse(text);
        const std::string printed = value.dump();
        FUZZ_CHECK(printed.find('\n') == std::string::npos);
        FUZZ_CHECK(engine::Json::parse(printed) == value);
    } catch (const engine::JsonError&) {
    }
    try {
        game::GameSettings::fromText(text, "settings.json");
    } catch (const engine::DataFileError&) {
    }
    return 0;
}
