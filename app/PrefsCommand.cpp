#include "app/PrefsCommand.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>

#include "app/DataDir.h"
#include "app/ExitStatus.h"
#include "engine/core/Quote.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace app {

int runPrefs(const std::string& dataDir, const std::string& action, const std::vector<std::string>& args) {
    using State = engine::SettingsStore::State;
    engine::Log log;
    log.useStandardError();
    engine::SettingsStore store(log);
    if (action != "list" && args.at(0).empty()) {
        std::cerr << "prefs " << action << ": the key is empty; keys are names such as levelNumber or coin_collect\n";
        return kBadInput;
    }
    const std::string file = dataDir + "/settings.db";
    if (action != "set" && !std::filesystem::exists(file)) {
        // Nothing saved yet: every key reads as absent, and no file is made just to say so.
        store.openInMemory();
    } else {
        if (action == "set") prepareDataDir(dataDir);
        store.open(file);  // a problem is said on standard error by the log
        if (action != "set" && store.state() == State::InMemory) {
            std::cerr << "prefs " << action << ": nothing was read\n";
            return kBadInput;
        }
    }
    if (action == "list") {
        for (const auto& [key, value] : store.all()) std::cout << key << '=' << value << '\n';
        return 0;
    }
    const std::string& key = args.at(0);
    if (action == "get") {
        std::cout << store.getInt(key) << '\n';
        return 0;
    }
    // set KEY VALUE: the value must be a whole number that fits in 32 bits; nothing is wrapped.
    const std::string& text = args.at(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        std::cerr << "prefs set " << engine::quoted(key) << ": " << engine::quoted(text)
                  << " is not a 32-bit whole number (-2147483648 to 2147483647); nothing was written\n";
        return kBadInput;
    }
    store.setInt(key, static_cast<std::int32_t>(value));
    if (store.state() != State::OnDisk) {
        std::cerr << "prefs set " << engine::quoted(key) << ": nothing was stored\n";
        return kBadInput;
    }
    return 0;
}

}  // namespace app
