// The audio model: clips, an audio source with a volume, and one-shot plays that overlap.
//
// Every play is recorded (what, how loud, in which frame) so tests can hear the game; a backend that can
// make sound registers an output that receives the same plays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace dogbed {

// A sound asset, by its path below the assets folder. The backend loads and caches the samples.
struct AudioClip {
    std::string name;
    std::string assetPath;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

struct PlayedSound {
    std::string clip;
    float volume = 1.0f;  // the source's volume times the one-shot's scale times the master volume
    int64_t frame = 0;
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
};

class AudioSystem {
  public:
    // 0 silences every source (the sound switch); 1 is full volume.
    float masterVolume = 1.0f;

    void Play(const AudioClip& clip, float volume, int64_t frame);
    const std::vector<PlayedSound>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    void SetOutput(AudioOutput* output) { output_ = output; }

  private:
    std::vector<PlayedSound> played_;
    AudioOutput* output_ = nullptr;
};

class AudioSource : public Component {
  public:
    float volume = 1.0f;
    bool mute = false;
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
};

}  // namespace dogbed
