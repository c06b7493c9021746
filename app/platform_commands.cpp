/*
 * Answers the automation driver with what the recording services have noted so far: opened
 * addresses, shared texts, and counts of quit and background requests.
 */
#include "platform_commands.h"

namespace pondrel {

using engine::Json;

void registerPlatformCommand(AutomationDriver& driver,
                             const engine::RecordingPlatformServices& services) {
    // Holds the services by reference, so they must outlive the driver. The access is const:
    // asking twice repeats earlier entries instead of clearing them.
    driver.registerCommand("platform", [&services](const Json&) {
        Json opened = Json::array();
        for (const auto& url : services.opened()) opened.push(Json(url));
        Json shared = Json::array();
        for (const auto& s : services.shared()) {
            Json item = Json::object();
            item.set("title", s.title);
            item.set("text", s.text);
            shared.push(std::move(item));
        }
        Json out = Json::object();
        out.set("opened", std::move(opened));
        out.set("shared", std::move(shared));
        out.set("quit", services.quitCount());
        out.set("background", services.backgroundCount());
        return out;
    });
}

}  // namespace pondrel
