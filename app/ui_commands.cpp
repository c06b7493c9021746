/*
 * Lets the automation driver work the game's user interface: a request is checked, turned into an
 * engine or runtime call, and answered with a small JSON object. Pointer and key requests go
 * through the runtime's routing, while clicks, sliders and dropdowns act directly on the object
 * the request picks. A describer adds the interface fields to the driver's account of an object.
 * The handlers keep references to the driver or the runtime, so both must outlive the last
 * request.
 */
#include "ui_commands.h"

#include <cmath>

#include "engine/i18n/localized_text.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_automation.h"
#include "game_runtime.h"

namespace pondrel {

using engine::Json;

void registerUiCommands(AutomationDriver& driver, GameRuntime& runtime) {
    driver.registerCommand("click", [&driver](const Json& req) {
        engine::GameObject& o = driver.requireObject(req);
        Json out = Json::object();
        out.set("clicked", engine::clickButton(o));
        return out;
    });
    driver.registerCommand("pointer", [&runtime](const Json& req) {
        std::string phase = AutomationDriver::requireString(req, "phase");
        engine::PointerEvent e;
        if (phase == "down") {
            e.phase = engine::PointerPhase::Down;
        } else if (phase == "drag") {
            e.phase = engine::PointerPhase::Drag;
        } else if (phase == "up") {
            e.phase = engine::PointerPhase::Up;
        } else {
            throw AutomationError("argument 'phase' must be \"down\", \"drag\" or \"up\"");
        }
        // Read anew for each request, so the coordinates are checked against the current screen
        // size.
        const engine::Vec2 screen = runtime.engine().system<engine::EventSystem>().screenSize();
        e.x = static_cast<float>(AutomationDriver::requireCoordinate(req, "x", screen.x));
        e.y = static_cast<float>(AutomationDriver::requireCoordinate(req, "y", screen.y));
        if (req.contains("finger")) {
            // Checked as a 64-bit number before it is narrowed. A request without "finger" keeps
            // the event's default.
            std::int64_t f = AutomationDriver::requireInt(req, "finger");
            if (f < 0 || f > 9) throw AutomationError("argument 'finger' must be 0 to 9");
            e.finger = static_cast<int>(f);
        }
        engine::GameObject* target = runtime.routePointer(e);
        Json out = Json::object();
        out.set("target", target ? Json(target->name()) : Json());
        return out;
    });
    driver.registerCommand("key", [&runtime](const Json& req) {
        std::string key = AutomationDriver::requireString(req, "key");
        std::string phase = AutomationDriver::requireString(req, "phase");
        if (key.empty() || key.size() > 32) throw AutomationError("argument 'key' must name a key");
        if (phase != "down" && phase != "up" && phase != "press") {
            throw AutomationError("argument 'phase' must be \"down\", \"up\" or \"press\"");
        }
        bool handled = false;
        // "press" passes both tests, so it sends down and then up within one request.
        if (phase != "up") handled = runtime.routeKey(key, true);
        // The call stands left of the || so that the release is sent even when the press was
        // handled; swapped, it would be skipped and the key left down.
        if (phase != "down") handled = runtime.routeKey(key, false) || handled;
        Json out = Json::object();
        out.set("handled", handled);
        return out;
    });
    driver.registerCommand("slider", [&driver](const Json& req) {
        engine::GameObject& o = driver.requireObject(req);
        double v = AutomationDriver::requireNumber(req, "value");
        Json out = Json::object();
        try {
            out.set("value", static_cast<double>(engine::setSliderValue(o, static_cast<float>(v))));
        } catch (const std::invalid_argument& e) {
            // Rethrown as AutomationError, the type the other refused arguments here use.
            throw AutomationError(e.what());
        }
        return out;
    });
    driver.registerCommand("dropdown", [&driver](const Json& req) {
        engine::GameObject& o = driver.requireObject(req);
        std::int64_t v = AutomationDriver::requireInt(req, "value");
        // Checked before the cast, since 4294967296 narrowed to 32 bits would become 0 and choose
        // another option.
        if (v < INT32_MIN || v > INT32_MAX)
            throw AutomationError("argument 'value' is out of range");
        Json out = Json::object();
        try {
            out.set("value", engine::chooseDropdownOption(o, static_cast<int>(v)));
        } catch (const std::invalid_argument& e) {
            throw AutomationError(e.what());
        }
        return out;
    });
    driver.addObjectDescriber([](engine::GameObject& o, Json& out) {
        if (auto* binding = o.getComponent<engine::LocalizedTextBinding>()) {
            if (!binding->key().empty()) out.set("textKey", binding->key());
        }
        engine::UiObjectFields f = engine::describeUiObject(o);
        // Fields the object does not have are left out, so a missing key differs from a zero or
        // empty value.
        if (f.text) out.set("text", *f.text);
        if (f.shownText) out.set("shownText", *f.shownText);
        if (f.interactable) out.set("interactable", *f.interactable);
        if (f.value) {
            float v = *f.value;
            // Whole values are written as integers: 3.0 becomes 3, while 0.5 stays a fraction.
            // Infinity equals its own floor, so the size test is what keeps it away from the
            // integer cast; NaN already fails the equality.
            if (v == std::floor(v) && std::fabs(v) < 1e9f) {
                out.set("value", static_cast<std::int64_t>(v));
            } else {
                out.set("value", static_cast<double>(v));
            }
        }
        if (f.alpha) out.set("alpha", static_cast<double>(*f.alpha));
        if (f.screenRect) {
            const auto& r = *f.screenRect;
            out.set("screenRect", Json(Json::Array{Json(double(r.x)), Json(double(r.y)),
                                                   Json(double(r.width)), Json(double(r.height))}));
        }
    });
}

}  // namespace pondrel
