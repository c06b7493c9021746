// The string-table reader: a table is read or refused with its own error, and every key it
// read is found again with its line.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/i18n/string_table.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::StringTable table = engine::StringTable::parse(text, "fuzz.strings");
        FUZZ_CHECK(table.keys().size() == table.size());
        for (const auto& key : table.keys()) {
            FUZZ_CHECK(table.find(key) != nullptr);
            FUZZ_CHECK(table.lineOf(key) >= 1);
        }
    } catch (const engine::StringTableError&) {
    }
    return 0;
}
