// One-shot plays through the engine's audio system.
#include "engine/Audio.h"

#include "engine/Engine.h"

namespace dogbed {

void AudioSystem::Play(const AudioClip& clip, float volume, int64_t frame) {
    float heard = volume * masterVolume;
    // Recorded even when silent or without an output, so a play at master volume 0 is listed with
    // volume 0.
    played_.push_back(PlayedSound{clip.name, heard, frame});
    if (output_ && heard > 0.0f) output_->PlayOneShot(clip, heard);
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    // A muted source returns before the system, so nothing is recorded.
    if (!clip || mute) return;
    engine().audio().Play(*clip, volume * volumeScale, engine().frameCount());
}

}  // namespace dogbed
