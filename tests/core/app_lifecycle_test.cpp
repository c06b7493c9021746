// The app's lifecycle events as the engine passes them on: listeners in their order, one that
// throws does not keep the others from hearing, the second half of a change is dropped.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/app_lifecycle.h"
#include "engine/core/log.h"

namespace {

using engine::AppEvent;

TEST(AppLifecycle, ListenersHearInOrderAndAThrowingOneIsLoggedOnly) {
    engine::Log::setStderrEnabled(false);
    std::vector<std::string> errors;
    int sink = engine::Log::addSink([&](const engine::LogLine& l) {
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    });
    engine::Engine e(1);
    auto& lifecycle = e.system<engine::AppLifecycle>();
    std::vector<std::string> heard;
    // The second argument sets the order, lower numbers first. Listeners with the same number, as
    // the two at 90, are called in the order they were added.
    lifecycle.add([&](AppEvent) { heard.push_back("late"); }, 90);
    lifecycle.add([&](AppEvent) { throw std::runtime_error("disk full"); }, 20);
    int early = lifecycle.add([&](AppEvent) { heard.push_back("early"); }, 10);
    lifecycle.add([&](AppEvent) { heard.push_back("also late"); }, 90);

    engine::raiseAppEvent(e, AppEvent::LowMemory);
    EXPECT_EQ(heard, (std::vector<std::string>{"early", "late", "also late"}));
    // An assertion that ends the test, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("lowMemory"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("disk full"), std::string::npos) << errors[0];

    lifecycle.remove(early);
    heard.clear();
    engine::raiseAppEvent(e, AppEvent::LowMemory);
    EXPECT_EQ(heard, (std::vector<std::string>{"late", "also late"}));
    // Counts how often the event was raised, twice by now, and not the listeners, of which three
    // remain.
    EXPECT_EQ(lifecycle.count(AppEvent::LowMemory), 2);
    // The sink refers to the local errors vector, so it must be removed before that goes out of
    // scope.
    engine::Log::removeSink(sink);
    engine::Log::setStderrEnabled(true);
}

TEST(AppLifecycle, EachChangeBetweenBackgroundAndForegroundIsPassedOnOnce) {
    engine::Log::setStderrEnabled(false);
    engine::Engine e(1);
    auto& lifecycle = e.system<engine::AppLifecycle>();
    std::vector<AppEvent> heard;
    lifecycle.add([&](AppEvent ev) { heard.push_back(ev); });
    // A foreground while in front changes nothing.
    for (AppEvent ev :
         {AppEvent::DidEnterForeground, AppEvent::WillEnterBackground, AppEvent::DidEnterBackground,
          AppEvent::ContextLost, AppEvent::WillEnterForeground, AppEvent::DidEnterForeground,
          AppEvent::Terminating}) {
        lifecycle.raise(ev);
    }
    // Seven events go in and four come out. The first DidEnterForeground finds the app already in
    // front; DidEnterBackground and the later DidEnterForeground only complete changes that their
    // Will events announced. ContextLost and Terminating are not part of such a pair and pass
    // straight through.
    EXPECT_EQ(heard, (std::vector<AppEvent>{AppEvent::WillEnterBackground, AppEvent::ContextLost,
                                            AppEvent::WillEnterForeground, AppEvent::Terminating}));
    EXPECT_FALSE(lifecycle.inBackground());
    engine::Log::setStderrEnabled(true);
}

}  // namespace
