/*
 * Builds audio sources at run time that stay silent until asked, and starts sources that exist,
 * passing over empty references and objects without one.
 */
#include "game/level/Sounds.h"

namespace game {

engine::Ref<engine::audio::AudioSource> addSoundSource(engine::GameObject& on, const std::string& clip) {
    auto source = std::make_shared<engine::audio::AudioSource>();
    source->clip = clip;
    source->playOnAwake = false;
    source->spatial = true;  // linear fall-off between minDistance and maxDistance
    // Attached last, so the source joins its object with its clip set and playOnAwake already off.
    on.attach(source);
    return engine::Ref<engine::audio::AudioSource>(source);
}

void playAll(std::initializer_list<const engine::Ref<engine::audio::AudioSource>*> sources) {
    for (const auto* s : sources)
        if (engine::audio::AudioSource* source = s->get()) source->play();
}

bool playOwnSound(engine::GameObject& object) {
    auto* source = object.getComponent<engine::audio::AudioSource>();
    if (!source) return false;
    source->play();
    return true;
}

}  // namespace game
