/*
 * Helpers that write and read sound files through libsndfile for the device audio tests.
 * soundBytes writes silence in a chosen format and returns the file's raw bytes. readSound opens a
 * file and reports its header info and its loudest absolute sample.
 */
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace audiotest {

// What libsndfile reads from a sound file, and its loudest sample (0 to 1).
struct SoundFile {
    bool opened = false;
    SF_INFO info{};
    double peak = 0;
};

inline SoundFile readSound(const std::filesystem::path& path)
{
    SoundFile sound;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &sound.info);
    if (!file) return sound;
    sound.opened = true;
    // Frames are interleaved across channels, so the buffer holds frames × channels samples.
    std::vector<double> samples(static_cast<std::size_t>(sound.info.frames * sound.info.channels));
    sf_readf_double(file, samples.data(), sound.info.frames);
    // sf_readf_double scales samples to -1..1 by default, so the absolute maximum falls in 0..1.
    for (double sample : samples) sound.peak = std::max(sound.peak, std::abs(sample));
    sf_close(file);
    return sound;
}

inline std::vector<unsigned char> bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A sound of silence in another container or encoding, written by libsndfile.
inline std::vector<unsigned char> soundBytes(const std::filesystem::path& path, int format, int frames)
{
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A value-initialised vector of shorts is all zeros, which is silence.
    std::vector<short> silence(static_cast<std::size_t>(frames));
    sf_writef_short(file, silence.data(), frames);
    sf_close(file);
    return bytesOf(path);
}

}  // namespace audiotest
