#pragma once
// The main menu: the sound switch, the coin balance, the garage (a carousel of bikes with prices,
// bought with coins, then selectable), the level list opened by progress, and the start of the
// chosen level. Also the settings panel, three links to the game's pages and the quit question.
//
// Panels: main → play → garage → select → level list → a level → loading screen → the level. The
// settings panel, the quit question and the purchase notice open over whatever is shown.
// Every operation stops at its first failing step and the menu goes on.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Widgets.h"

namespace game {

class GUIManager final : public engine::Behaviour {
    TILT_COMPONENT(GUIManager)
public:
    // The number of levels (locks + 1), set at every menu start and read by the level's HUD; 0
    // until a menu has started.
    static inline int totalLevel = 0;

    // Coins by bike index; the garage holds at most this many bikes.
    static constexpr std::array<int, 5> kPrices{0, 1500, 1750, 2000, 2500};
    static constexpr float kStartDelay = 0.3f;    // seconds from menu start to the stored defaults
    static constexpr float kWarningTime = 1.5f;   // seconds the purchase notice stays
    static constexpr float kLoadDelay = 7;        // seconds of the loading screen before a level

    // Set in the scene.
    engine::Ref<engine::GameObject> mainPanel;
    engine::Ref<engine::GameObject> bikePanel;     // the garage
    engine::Ref<engine::GameObject> levelPanel;    // the level list
    engine::Ref<engine::GameObject> loadPanel;     // the loading screen
    engine::Ref<engine::GameObject> settingPanel;
    engine::Ref<engine::GameObject> quitPanel;
    engine::Ref<engine::GameObject> selectBtn;     // shown for an owned bike
    engine::Ref<engine::GameObject> purchaseBtn;   // shown for a bike not owned
    engine::Ref<engine::GameObject> purchaseWarning;
    engine::Ref<engine::GameObject> sound;         // sound-on button, shown while sound is off
    engine::Ref<engine::GameObject> mute;          // mute button, shown while sound is on
    std::vector<engine::Ref<engine::GameObject>> bikes;   // showroom bikes, garage order
    std::vector<engine::Ref<engine::GameObject>> levels;  // level buttons, level 1 first
    std::vector<engine::Ref<engine::GameObject>> locks;   // lock icons, level 2 first
    engine::Ref<engine::ui::Text> coin_collect;    // the coin balance
    engine::Ref<engine::ui::Text> Text1;           // the price of the bike on show
    // The game's pages the three links open (http or https only).
    std::string storePage = "https://tiltline.game/";
    std::string privacyPage = "https://tiltline.game/privacy";
    std::string gamesPage = "https://tiltline.game/games";

    int currentBike = 0;  // index of the bike on show

    void fields(engine::FieldVisitor& v) override;
    void start() override;

    void startSubMethod();  // stored defaults, sound, open levels (0.3 s after start)
    void setSound();
    void soundOn();
    void soundOff();
    void openSetting();
    void closeSetting();
    void play();
    void openBikePanel();
    void closeBikePanel();
    void nextBike();
    void previousBike();
    void currentBikeStatus();
    void showPrice();
    int _price() const;  // throws for a bike with no price
    void purchaseBike();
    void closePurchaseWarning();
    void selectBike();
    void openLevelPanel();
    void closeLevelPanel();
    void unlockLevels();
    void selectLevel(int levelNumber);
    void rateUs();
    void privacy();
    void moreGames();
    void quit();
    void closeQuit();
    void quitGame();

    // Waits 7 s of game time, then loads the level in the background.
    engine::Sequence loadScene();

private:
    bool attempt(const char* name, const std::function<void()>& body);
    void open(const std::string& page);
    bool levelChosen_ = false;  // a level is on its way: no second choice
};

}  // namespace game
