/*
 * Answers whether the machine is on a network, opens web addresses and keeps the sleep timeout.
 * Reachability and opening each go to an installed replacement if there is one, otherwise to the
 * platform's own function, chosen at compile time for browser or desktop. The address check comes
 * before either opener, so a replacement also sees nothing but accepted addresses.
 */
#include "engine/platform/Platform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__

// In a browser: a new tab, which cannot reach back into the game's page.
EM_JS(int, openInTab, (const char* url), { return window.open(UTF8ToString(url), '_blank', 'noopener') ? 1 : 0; });
EM_JS(int, browserOnline, (), { return navigator.onLine ? 1 : 0; });

bool spawnOpener(const std::string& url) { return openInTab(url.c_str()) != 0; }

bool interfaceUp() { return browserOnline() != 0; }

#else

// Starts `xdg-open url` with the address as its only argument; never through a shell.
bool spawnOpener(const std::string& url) {
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    // Waits for xdg-open to exit, which blocks the caller but leaves no zombie process and gives
    // an exit code; a non-zero code counts as not opened.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool interfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // Stops at the first interface that is up, running and not loopback. Entries without an
    // address are passed over, since ifa_addr may be null.
    for (ifaddrs* a = list; a && !up; a = a->ifa_next)
        up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

#endif

bool isWebAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!starts("https://") && !starts("http://")) return false;
    // The bytes are read as unsigned: as signed chars, the bytes of a UTF-8 letter such as 0xC3
    // would be negative and fail the test below as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

}  // namespace

bool Platform::networkReachable() const {
    return reachable_ ? reachable_() : interfaceUp();
}

bool Platform::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        engine_.log.line("not opening '" + url + "': only http and https addresses without spaces are opened");
        return false;
    }
    const bool opened = opener_ ? opener_(url) : spawnOpener(url);
    if (!opened) engine_.log.line("could not open " + url + " (is xdg-open installed?)");
    return opened;
}

void Platform::setSleepTimeout(int seconds) {
    // Stored before the hook runs and also when there is none, so sleepTimeout() already gives the
    // new value inside the hook.
    sleepTimeout_ = seconds;
    if (applySleepTimeout_) applySleepTimeout_(seconds);
}

}  // namespace engine
