/*
 * Turns OpenAL's pending error into a yes or no for the caller, with a message naming the error
 * and the step.
 */
#include "engine/audio/al_check.hpp"

#include <stdexcept>
#include <string>

#include <AL/al.h>

#include "engine/core/log.hpp"

namespace engine {

namespace {

const char* al_error_name(ALenum error) {
    switch (error) {
    case AL_INVALID_NAME: return "AL_INVALID_NAME";
    case AL_INVALID_ENUM: return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE: return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION: return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY: return "AL_OUT_OF_MEMORY";
    default: return "an unknown error";
    }
}

}  // namespace

bool al_ok(const char* step) {
    // Reading the error also clears it, and an error left by an earlier unchecked call is blamed
    // on this step.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    const std::string message = std::string("audio: ") + al_error_name(error) + " in " + step;
#ifdef BUSLINE_AUDIO_CHECKS
    throw std::logic_error(message);
#else
    // Shared by all steps and engines in the process: later failures return false without a log
    // line.
    static bool said = false;
    if (!said) log_line(message + "; the game goes on silent");
    said = true;
    return false;
#endif
}

}  // namespace engine
