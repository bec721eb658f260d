// The sound output: SDL2_mixer one-shots that overlap, each on a free channel, samples cached by path.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <string>

#include "engine/Audio.h"
#include "storage/Files.h"

namespace dogbed {

class SdlAudio : public AudioOutput {
  public:
    explicit SdlAudio(const Assets& assets);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return open_; }
    void PlayOneShot(const AudioClip& clip, float volume) override;
    // The process ends right after this goes: the sounds stop, but the device is left open for the
    // process's end to close. Closing it waits for SDL's audio thread to wake and then to drain two
    // buffers, some 70 ms in all, after which the player would still be waiting for the window to go.
    void LeaveOpenAtExit() { leaveOpen_ = true; }
    bool leftOpen() const { return open_ && leaveOpen_; }

  private:
    Mix_Chunk* Load(const AudioClip& clip);
    const Assets& assets_;
    bool open_ = false;
    bool leaveOpen_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded (reported once)
};

}  // namespace dogbed
