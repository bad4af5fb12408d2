/*
 * Owns the process-wide backend in a function-local static, which get() refills if empty.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/NullAudio.h"

namespace engine {

namespace {
std::unique_ptr<Audio>& slot() {
    static std::unique_ptr<Audio> backend = std::make_unique<NullAudio>();
    return backend;
}
} // namespace

Audio::~Audio() = default;

Audio& Audio::get() {
    auto& s = slot();
    if (!s) s = std::make_unique<NullAudio>();
    return *s;
}

void Audio::set(std::unique_ptr<Audio> backend) {
    auto& s = slot();
    // The old backend is ended before being destroyed; references to it then dangle.
    if (s) s->end();
    s = backend ? std::move(backend) : std::make_unique<NullAudio>();
}

} // namespace engine
