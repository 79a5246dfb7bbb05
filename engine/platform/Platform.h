#pragma once
// What the game asks of the machine: network reachability, opening a web address, quitting, and
// keeping the screen awake.
#include <functional>
#include <string>

#include "engine/core/Engine.h"

namespace engine {

class Platform : public EngineSystem {
public:
    static constexpr int kNeverSleep = -1;  // sleep timeout: the screen never dims

    explicit Platform(Engine& engine) : engine_(engine) {}

    // Whether any network interface other than loopback is up (in a browser: whether it is online).
    bool networkReachable() const;
    // Opens an http or https address with the desktop's opener, passed as one argument (no shell);
    // in a browser, in a new tab.
    // Returns false, and logs why, for anything else or when no opener could be started.
    bool openUrl(const std::string& url);
    void quit() { engine_.quit(); }

    // The display's sleep timeout in seconds, or kNeverSleep. The window layer applies it through
    // the hook it installs (it disables the screen saver for kNeverSleep).
    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int seconds);
    void onSleepTimeoutChange(std::function<void(int)> apply) { applySleepTimeout_ = std::move(apply); }

    // Whatever opens addresses (replaceable, so tests see the address instead of a browser).
    using Opener = std::function<bool(const std::string& url)>;
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    // Whatever reports reachability instead of the network interfaces (tests go on and off line).
    void setReachability(std::function<bool()> reachable) { reachable_ = std::move(reachable); }

private:
    Engine& engine_;
    int sleepTimeout_ = 0;
    std::function<void(int)> applySleepTimeout_;
    Opener opener_;
    std::function<bool()> reachable_;
};

}  // namespace engine
