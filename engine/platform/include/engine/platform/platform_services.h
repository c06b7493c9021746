#pragma once
/// The phone's services the game calls: open a link, share a text, quit, send the app to the
/// background. No SDL types here, so an Android bridge or a recorder can stand behind it.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What share() did, so the caller can say so ("copied" notice on the desktop).
enum class ShareResult { SheetShown, CopiedToClipboard, Failed };

class PlatformServices {
  public:
    virtual ~PlatformServices() = default;

    /// Opens an http(s) or market: link in the system's handler; other schemes are refused with a
    /// log line. Returns whether the link was handed on.
    virtual bool openUrl(std::string_view url) = 0;
    virtual ShareResult share(std::string_view title, std::string_view text) = 0;
    virtual void sendToBackground() = 0;
    /// Asks the app to end at the end of the frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    /// The running platform is Android (exit then sends the app to the background).
    virtual bool isAndroid() const { return false; }
};

/// True for the links the game may open: http://, https:// and market: (any case).
bool isOpenableUrl(std::string_view url);

/// The services for headless runs: remembers every call for the automation driver and tests.
class RecordingPlatformServices final : public PlatformServices {
  public:
    struct Shared {
        std::string title;
        std::string text;
        bool operator==(const Shared&) const = default;
    };

    bool openUrl(std::string_view url) override;
    ShareResult share(std::string_view title, std::string_view text) override;
    void sendToBackground() override { ++backgroundCount_; }
    void quit() override { ++quitCount_; }
    bool quitRequested() const override { return quitCount_ > 0; }
    bool isAndroid() const override { return android_; }
    /// Plays the part of an Android phone (for tests of the Android branches).
    void setAndroid(bool android) { android_ = android; }

    const std::vector<std::string>& opened() const { return opened_; }
    const std::vector<std::string>& refused() const { return refused_; }
    const std::vector<Shared>& shared() const { return shared_; }
    int quitCount() const { return quitCount_; }
    int backgroundCount() const { return backgroundCount_; }

  private:
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
    std::vector<Shared> shared_;
    int quitCount_ = 0;
    int backgroundCount_ = 0;
    bool android_ = false;
};

}  // namespace engine
