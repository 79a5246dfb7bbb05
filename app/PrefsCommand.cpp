#include "app/PrefsCommand.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace app {

int runPrefs(const std::string& dataDir, const std::string& action, const std::vector<std::string>& args) {
    engine::Log log;
    log.useStandardError();
    engine::SettingsStore store(log);
    store.open(dataDir + "/settings.db");
    if (action == "list") {
        for (const auto& [key, value] : store.all()) std::cout << key << '=' << value << '\n';
        return 0;
    }
    if (action == "get") {
        std::cout << store.getInt(args.at(0)) << '\n';
        return 0;
    }
    // set KEY VALUE: the value must be a whole number that fits in 32 bits; nothing is wrapped.
    const std::string& text = args.at(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        std::cerr << "prefs set " << args.at(0) << ": '" << text
                  << "' is not a 32-bit whole number (-2147483648 to 2147483647); nothing was written\n";
        return 2;
    }
    store.setInt(args.at(0), static_cast<std::int32_t>(value));
    return 0;
}

}  // namespace app
