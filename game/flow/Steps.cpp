/*
 * Runs an operation's body and turns whatever it throws into a log line and false.
 */
#include "game/flow/Steps.h"

namespace game {

bool attemptOperation(engine::Engine& engine, const char* owner, const char* name, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        engine.log.line(std::string(owner) + "." + name + " stopped: " + e.what());
    } catch (...) {
        // Something other than a std::exception carries no text to log.
        engine.log.line(std::string(owner) + "." + name + " stopped");
    }
    return false;
}

}  // namespace game
