#pragma once
// Sound output: one output device, tracker modules played from memory and sound files played
// as streams, all mixed into 44,100 Hz stereo. Every call answers failure (false or a 0 handle)
// without effect when the device is not initialised, so a run without sound goes on silently.

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// Device number of the system's default output device.
constexpr int AUDIO_DEFAULT_DEVICE = -1;
// Module flag: at its end the module starts again from its first order, without a gap.
constexpr std::uint32_t AUDIO_MUSIC_LOOP = 4;
// Stream flag: at its end the stream starts again from its beginning.
constexpr std::uint32_t AUDIO_STREAM_LOOP = 4;

// Opens the output device (AUDIO_DEFAULT_DEVICE) for the given rate; `flags` and `window` are
// accepted for the caller's convenience and change nothing. The output is silent until
// AudioStart. False when there is no usable device or it is already open.
bool AudioInit(int device, int frequency, std::uint32_t flags, WindowHandle window);

// Loads a tracker module (XM, MOD, S3M, IT, ...) from the `size` bytes at `data`, which the
// caller may release afterwards. Returns its handle, or 0 when the bytes are not a module.
// AUDIO_MUSIC_LOOP makes it repeat forever.
std::uint32_t AudioLoadModule(const void* data, std::size_t size, std::uint32_t flags);

// Opens the sound file at `path` (WAV, FLAC, Ogg Vorbis, ...) as a stream, converted to the
// output's rate. Returns its handle, or 0 when the file cannot be read as sound.
std::uint32_t AudioCreateFileStream(const char* path, std::uint32_t flags);

// Starts the output: modules and streams that play are heard. False when not initialised.
bool AudioStart();

// Stops the output and with it every module and stream; they stay loaded at their places.
// False when not initialised.
bool AudioStop();

// Plays a loaded module from where it stands (its beginning after loading). False when the
// handle is not a loaded module.
bool AudioPlayModule(std::uint32_t music);

// Plays a stream; with `flush` non-zero from its beginning, else from where it stands.
// AUDIO_STREAM_LOOP in `flags` repeats it. False when the handle is not an open stream.
bool AudioPlayStream(std::uint32_t stream, int flush, std::uint32_t flags);

// Frees a module or a stream; its handle is never valid again. False for an unknown handle.
bool AudioFreeModule(std::uint32_t music);
bool AudioFreeStream(std::uint32_t stream);

// Stops the output, frees every module and stream and closes the device. Harmless when the
// device is not open.
void AudioFree();
