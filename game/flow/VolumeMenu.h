#pragma once
// The settings' volume panel: a row per sound channel (the bike's engine, the effects, the
// music) with a bar, its percentage and buttons to turn it down and up by a step. A change is
// stored and heard at once; the sound switch stays over them all (off, nothing is heard).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

namespace game {

class VolumeMenu final : public engine::Behaviour {
    TILT_COMPONENT(VolumeMenu)
public:
    static constexpr int kStep = 10;  // percent a button press moves

    // Set in the scene, one of each per channel, in the same order.
    engine::Ref<engine::GameObject> volumePanel;
    std::vector<std::string> channels;                 // the audio channels' names
    std::vector<engine::Ref<engine::GameObject>> bars;  // each bar's fill, as wide as the volume
    std::vector<engine::Ref<engine::ui::Text>> values;  // each volume in percent

    void fields(engine::FieldVisitor& v) override;
    void start() override;

    void openVolume();
    void closeVolume();
    void volumeDown(int channel);
    void volumeUp(int channel);

private:
    bool attempt(const char* name, const std::function<void()>& body);
    void change(int channel, int by);
    void show(std::size_t channel);
    std::vector<float> barWidths_;  // reference pixels of a full bar
};

}  // namespace game
