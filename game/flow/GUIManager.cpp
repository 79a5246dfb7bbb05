/*
 * Runs the main menu, from the first panel through bike choice and purchase to the level choice
 * that loads the game. start shows the coins and schedules startSubMethod, which fills in missing
 * settings before the sound and the level locks are drawn from them. The player's path is play,
 * selectBike, selectLevel; each step hides or shows panels and leaves its result in the settings
 * store for the level to read. currentBike is the bike on display and counts as chosen only once
 * selectBike stores it. Operations call one another, each inside its own attempt, so a failing
 * inner one does not end the outer.
 */
#include "game/flow/GUIManager.h"

#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "game/flow/SettingsKeys.h"
#include "game/flow/Steps.h"

namespace game {

// The order inside bikes, levels and locks matters: a bike's index also picks its price and its
// owned key, and locks[i] belongs to levels[i + 1].
void GUIManager::fields(engine::FieldVisitor& v) {
    v.field("mainPanel", mainPanel);
    v.field("bikePanel", bikePanel);
    v.field("levelPanel", levelPanel);
    v.field("loadPanel", loadPanel);
    v.field("settingPanel", settingPanel);
    v.field("quitPanel", quitPanel);
    v.field("selectBtn", selectBtn);
    v.field("purchaseBtn", purchaseBtn);
    v.field("purchaseWarning", purchaseWarning);
    v.field("sound", sound);
    v.field("mute", mute);
    v.field("bikes", bikes);
    v.field("levels", levels);
    v.field("locks", locks);
    v.field("coin_collect", coin_collect);
    v.field("Text1", Text1);
    v.field("storePage", storePage);
    v.field("privacyPage", privacyPage);
    v.field("gamesPage", gamesPage);
}

bool GUIManager::attempt(const char* name, const std::function<void()>& body) {
    return attemptOperation(engine(), "GUIManager", name, body);
}

void GUIManager::start() {
    attempt("start", [&] {
        currentBike = 0;
        // Level 1 has no lock, hence the one added: 19 locks make 20 levels. GUIController
        // compares against this total when it records progress.
        totalLevel = static_cast<int>(locks.size()) + 1;
        need(coin_collect, "coin_collect").text = std::to_string(settings(engine()).getInt(keys::kCoins));
        invoke("startSubMethod", kStartDelay);
    });
}

void GUIManager::startSubMethod() {
    attempt("startSubMethod", [&] {
        engine::SettingsStore& store = settings(engine());
        // hasKey tells a setting that was never written from a stored 0, so a player who muted the
        // sound stays muted on the next start.
        if (!store.hasKey(keys::kSound)) store.setInt(keys::kSound, 1);
        if (!store.hasKey(keys::kSfxSound)) store.setInt(keys::kSfxSound, 1);
        // The first bike belongs to the player from the outset, so it can be selected without a
        // purchase.
        store.setInt(keys::bikeOwned(0), 1);
        setSound();
        unlockLevels();
    });
}

void GUIManager::setSound() {
    attempt("setSound", [&] {
        const int on = settings(engine()).getInt(keys::kSound);
        if (on != 0 && on != 1) return;  // a value the switch never writes changes nothing
        // Exactly one of the two shows: sound while the setting is 0, mute while it is 1. They are
        // set before the audio system is looked up, so they match the setting even if that lookup
        // fails.
        setShown(sound, "sound", on == 0);
        setShown(mute, "mute", on == 1);
        auto* audio = engine().system<engine::audio::AudioSystem>();
        if (!audio) throw std::runtime_error("no sound system");
        audio->setListenerVolume(static_cast<float>(on));
    });
}

void GUIManager::soundOn() {
    attempt("soundOn", [&] { settings(engine()).setInt(keys::kSound, 1); });
    // Reads the setting back from the store, so the buttons and the volume follow what is stored,
    // not what was asked for.
    setSound();
}

void GUIManager::soundOff() {
    attempt("soundOff", [&] { settings(engine()).setInt(keys::kSound, 0); });
    setSound();
}

void GUIManager::openSetting() {
    attempt("openSetting", [&] { setShown(settingPanel, "settingPanel", true); });
}

void GUIManager::closeSetting() {
    attempt("closeSetting", [&] { setShown(settingPanel, "settingPanel", false); });
}

void GUIManager::play() {
    attempt("play", [&] {
        setShown(mainPanel, "mainPanel", false);
        openBikePanel();
    });
}

void GUIManager::openBikePanel() {
    attempt("openBikePanel", [&] {
        setShown(bikePanel, "bikePanel", true);
        // Browsing starts again at the first bike on each opening; closeLevelPanel shows the panel
        // directly and so keeps the bike that was on display.
        currentBike = 0;
        currentBikeStatus();
    });
}

void GUIManager::closeBikePanel() {
    attempt("closeBikePanel", [&] {
        setShown(bikePanel, "bikePanel", false);
        setShown(mainPanel, "mainPanel", true);
    });
}

// Wraps round at the end: with 3 bikes, 2 goes to 0. With no bikes it stays at 0, which
// currentBikeStatus rejects.
void GUIManager::nextBike() {
    const int count = static_cast<int>(bikes.size());
    currentBike = currentBike < count - 1 ? currentBike + 1 : 0;
    currentBikeStatus();
}

// Wraps the other way: with 3 bikes, 0 goes to 2. An empty list gives -1, which currentBikeStatus
// rejects as well.
void GUIManager::previousBike() {
    const int count = static_cast<int>(bikes.size());
    currentBike = currentBike <= 0 ? count - 1 : currentBike - 1;
    currentBikeStatus();
}

// Hides every bike before showing one, so it need not know which was on display before. The select
// and purchase buttons are set as opposites from the owned flag, where anything but 1 counts as
// not owned.
void GUIManager::currentBikeStatus() {
    attempt("currentBikeStatus", [&] {
        for (std::size_t i = 0; i < bikes.size(); ++i) setShown(bikes[i], "bike " + std::to_string(i), false);
        if (currentBike < 0 || currentBike >= static_cast<int>(bikes.size()))
            throw std::runtime_error("no bike " + std::to_string(currentBike) + " to show");
        setShown(bikes[static_cast<std::size_t>(currentBike)], "bike " + std::to_string(currentBike), true);
        showPrice();
        const bool owned = settings(engine()).getInt(keys::bikeOwned(currentBike)) == 1;
        setShown(selectBtn, "selectBtn", owned);
        setShown(purchaseBtn, "purchaseBtn", !owned);
    });
}

void GUIManager::showPrice() {
    attempt("showPrice", [&] { need(Text1, "Text1").text = std::to_string(_price()); });
}

// Throws for a bike without a price. In showPrice that leaves the label as it was; in purchaseBike
// it ends the purchase before any coins are taken.
int GUIManager::_price() const {
    if (currentBike < 0 || currentBike >= static_cast<int>(kPrices.size()))
        throw std::runtime_error("no price for bike " + std::to_string(currentBike));
    return kPrices[static_cast<std::size_t>(currentBike)];
}

void GUIManager::purchaseBike() {
    attempt("purchaseBike", [&] {
        engine::SettingsStore& store = settings(engine());
        const int coins = store.getInt(keys::kCoins);
        const int price = _price();
        // An exact match is enough: 500 coins buy a bike at 500 and leave 0. With fewer coins the
        // store is not touched and only the warning shows, until the delayed call hides it.
        if (coins >= price) {
            store.setInt(keys::kCoins, coins - price);
            need(coin_collect, "coin_collect").text = std::to_string(coins - price);
            store.setInt(keys::bikeOwned(currentBike), 1);
            setShown(selectBtn, "selectBtn", true);
            setShown(purchaseBtn, "purchaseBtn", false);
        } else {
            setShown(purchaseWarning, "purchaseWarning", true);
            invoke("closePurchaseWarning", kWarningTime);
        }
    });
}

void GUIManager::closePurchaseWarning() {
    attempt("closePurchaseWarning", [&] { setShown(purchaseWarning, "purchaseWarning", false); });
}

void GUIManager::selectBike() {
    attempt("selectBike", [&] {
        // Stored before the level panel opens, so the choice is kept even if a panel is missing.
        settings(engine()).setInt(keys::kCurrentPlayer, currentBike);
        openLevelPanel();
    });
}

void GUIManager::openLevelPanel() {
    attempt("openLevelPanel", [&] {
        setShown(bikePanel, "bikePanel", false);
        setShown(levelPanel, "levelPanel", true);
    });
}

void GUIManager::closeLevelPanel() {
    attempt("closeLevelPanel", [&] {
        setShown(bikePanel, "bikePanel", true);
        setShown(levelPanel, "levelPanel", false);
    });
}

// Turns the stored progress into open levels. With 3 levels played, locks 0 to 2 go and the
// buttons of levels 2, 3 and 4 show; level 1 is never hidden. A progress of 0 opens nothing more,
// and one larger than the lock list stops at its end.
void GUIManager::unlockLevels() {
    attempt("unlockLevels", [&] {
        const int played = settings(engine()).getInt(keys::kLevelPlayed);
        // All buttons but the first are hidden up front, so a level still locked has no button to
        // press.
        for (std::size_t i = 1; i < levels.size(); ++i) setShown(levels[i], "level button " + std::to_string(i + 1), false);
        for (std::size_t i = 0; static_cast<int>(i) < played && i < locks.size(); ++i) {
            setShown(locks[i], "lock " + std::to_string(i + 2), false);
            // A lock without a matching button means the two scene lists do not fit together; the
            // check also keeps levels[i + 1] below in range.
            if (i + 1 >= levels.size()) throw std::runtime_error("no level button " + std::to_string(i + 2));
            setShown(levels[i + 1], "level button " + std::to_string(i + 2), true);
        }
    });
}

void GUIManager::selectLevel(int levelNumber) {
    // Guards the wait before the load, when a second press would change the stored level and start
    // another sequence.
    if (levelChosen_) {
        engine().log.line("GUIManager.selectLevel ignored: a level is already on its way");
        return;
    }
    attempt("selectLevel", [&] {
        settings(engine()).setInt(keys::kLevelNumber, levelNumber);
        setShown(loadPanel, "loadPanel", true);
        // Set only after the loading panel has shown: if that throws, the player can still choose
        // again.
        levelChosen_ = true;
        startSequence(loadScene());
    });
}

// Runs as a sequence, so the menu keeps going during the delay and the loading panel can be seen.
// What follows the wait runs after selectLevel and its attempt have ended.
engine::Sequence GUIManager::loadScene() {
    co_await engine::waitSeconds(kLoadDelay);
    engine().scenes.loadInBackground("GamePlay");
}

// Without a network the press does nothing and no error is raised; a missing platform layer throws
// into the caller's attempt.
void GUIManager::open(const std::string& page) {
    auto* platform = engine().system<engine::Platform>();
    if (!platform) throw std::runtime_error("no platform layer to open pages with");
    if (platform->networkReachable()) platform->openUrl(page);
}

void GUIManager::rateUs() {
    attempt("rateUs", [&] { open(storePage); });
}

void GUIManager::privacy() {
    attempt("privacy", [&] { open(privacyPage); });
}

void GUIManager::moreGames() {
    attempt("moreGames", [&] { open(gamesPage); });
}

void GUIManager::quit() {
    attempt("quit", [&] { setShown(quitPanel, "quitPanel", true); });
}

void GUIManager::closeQuit() {
    attempt("closeQuit", [&] { setShown(quitPanel, "quitPanel", false); });
}

void GUIManager::quitGame() {
    attempt("quitGame", [&] {
        auto* platform = engine().system<engine::Platform>();
        if (!platform) throw std::runtime_error("no platform layer to quit with");
        platform->quit();
    });
}

}  // namespace game
