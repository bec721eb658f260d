// Opening the mixer and playing one-shots.
#include "backends/sdl/SdlAudio.h"

#include <algorithm>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include "storage/Log.h"

namespace dogbed {
namespace {

#if defined(__linux__)
void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card, ALSA's library reports the missing card itself, eight lines on stderr, before the
// mixer says it in one. Its own reports are turned off (SDL loads the same library, which stays loaded),
// so "no sound" is said once.
void QuietAlsa() {
#if defined(__linux__)
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaReport);
#endif
}

}  // namespace

SdlAudio::SdlAudio(const Assets& assets) : assets_(assets) {
    QuietAlsa();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("no sound: ") + Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(16);  // a burst of put-down sounds and a win may overlap
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    // Left open, the mixer's callback goes on mixing silence (no channel plays, no chunk is left) until
    // the process ends.
    if (!leaveOpen_) Mix_CloseAudio();
}

Mix_Chunk* SdlAudio::Load(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.assetPath); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (Result<Bytes> bytes = assets_.Read(clip.assetPath, ReadLimit::kMedia)) {
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (!chunk) Log::Error("sound " + clip.assetPath + " does not decode: " + Mix_GetError());
    } else {
        Log::Error("sound " + clip.assetPath + ": " + bytes.error().message);
    }
    chunks_[clip.assetPath] = chunk;
    return chunk;
}

void SdlAudio::PlayOneShot(const AudioClip& clip, float volume) {
    if (!open_) return;
    Mix_Chunk* chunk = Load(clip);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return;  // every channel busy: this one is dropped
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace dogbed
