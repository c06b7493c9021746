/*
 * Lets the automation driver read, write and delete stored preferences. One command covers all
 * three, chosen by which of the fields get, set or delete the request carries, and it works
 * directly on the store it was given, which must outlive the driver.
 */
#include "prefs_commands.h"

#include <climits>

#include "engine/prefs/preferences_store.h"

namespace pondrel {

using engine::Json;

void registerPrefsCommand(AutomationDriver& driver, engine::PreferencesStore& store) {
    driver.registerCommand("prefs", [&store](const Json& req) {
        // Counting the fields refuses both an empty request and an ambiguous one, such as get
        // together with delete, before the store is touched.
        int given =
            int(req.contains("get")) + int(req.contains("set")) + int(req.contains("delete"));
        if (given != 1) throw AutomationError("prefs needs exactly one of 'get', 'set', 'delete'");
        Json out = Json::object();
        if (req.contains("get")) {
            std::string key = AutomationDriver::requireString(req, "get");
            // Tries the key as an int, then as a string. A key found as neither is not an error:
            // type and value both come back null.
            if (auto i = store.findInt(key)) {
                out.set("type", "int");
                out.set("value", *i);
            } else if (auto s = store.findString(key)) {
                out.set("type", "string");
                out.set("value", *s);
            } else {
                out.set("type", nullptr);
                out.set("value", nullptr);
            }
        } else if (req.contains("set")) {
            std::string key = AutomationDriver::requireString(req, "set");
            bool hasInt = req.contains("int"), hasString = req.contains("string");
            // Equal flags mean both were given or neither was.
            if (hasInt == hasString)
                throw AutomationError("prefs set needs one of 'int' or 'string'");
            if (hasInt) {
                std::int64_t v = AutomationDriver::requireInt(req, "int");
                // The request carries 64 bits but the store takes an int, so 2147483648 is refused
                // here instead of being changed by the cast.
                if (v < INT_MIN || v > INT_MAX)
                    throw AutomationError("argument 'int' is out of range");
                store.setInt(key, static_cast<int>(v));
            } else {
                store.setString(key, AutomationDriver::requireString(req, "string"));
            }
        } else {
            store.deleteKey(AutomationDriver::requireString(req, "delete"));
        }
        // Still an empty object after a set or a delete.
        return out;
    });
}

}  // namespace pondrel
