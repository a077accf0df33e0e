#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pk {

// A tune as the synthesiser plays it: instruments and timed notes. Parsed from the text format
// of content/music (described in docs/audio.md): sections of bars with a chord per bar or part of
// one, parts that voice the chords (pad), walk them in steps (bass, arp), play written phrases
// (melody) or hit drums, and a form that strings sections into the whole loop.
struct MusicInstrument {
    enum class Wave {
        Sine,
        Triangle,
        Saw,
        Square,
        Fm,
        Noise,  // pitched (noise: pitch ignored)
        Kick,
        Snare,
        Hat,
        OpenHat,
        Shaker,
        Rim,
        Tom,  // drums
    };
    std::string name;
    Wave wave = Wave::Sine;
    float attack = 0.01f, decay = 0.3f, sustain = 0.7f, release = 0.3f;  // seconds; sustain level
    float gainDb = -12.f;
    float pan = 0.f;      // -1 left to 1 right
    float reverb = 0.2f;  // send to the tune's room
    float echo = 0.f;     // send to the tune's echo
    int voices = 1;       // unison copies, spread by `detune` cents and across the stereo field
    float detune = 0.f;
    float cutoff = 18000.f;   // low-pass, Hz
    float resonance = 0.1f;   // 0 to 1
    float filterEnv = 0.f;    // octaves the cutoff rises at the envelope's peak
    float ratio = 1.f;        // fm: modulator frequency over carrier
    float index = 0.f;        // fm: modulation depth at the note's start
    float indexDecay = 0.5f;  // fm: seconds for the depth to fall by e
    float duty = 0.5f;        // square: pulse width
    float vibrato = 0.f;      // cents
    float vibratoRate = 5.f;  // Hz
    int octave = 0;           // transposition of the parts that voice chords
    float gate = 1.f;         // fraction of a step a stepped note holds
    float pitchDrop = 0.f;    // drums: start this many octaves above and fall in the first 60 ms
    float tone = 1.f;         // drums: pitch factor of the body
};

struct MusicNote {
    double start = 0.0;     // seconds
    double duration = 0.0;  // seconds the note is held (its release follows)
    float midi = 60.f;
    float velocity = 1.f;
    int instrument = 0;
};

struct MusicScore {
    float tempo = 90.f;  // beats per minute
    int beatsPerBar = 4;
    bool loop = true;
    double length = 0.0;  // seconds of the whole form
    float roomSize = 0.7f, roomDamping = 0.4f, roomWet = 0.3f;
    float echoBeats = 0.75f, echoFeedback = 0.35f, echoWet = 0.3f;
    float levelDb = -20.f;  // the rendered tune's RMS level
    // The gain (dB) that brings this tune's render to its level, when the score says it: a
    // streamed loop then plays at once instead of being rendered through first to measure it.
    // The content test checks it against the measured value.
    std::optional<float> levelGainDb;
    std::uint32_t seed = 1;
    std::vector<MusicInstrument> instruments;
    std::vector<MusicNote> notes;
};

// False with the line and what is wrong in `error`.
bool ParseMusicScore(const std::string& text, MusicScore& out, std::string& error);

// MIDI note number of a name such as "c4", "f#5", "bb3" (c4 = 60); -1 when it is not one.
int NoteNumber(const std::string& name);

}  // namespace pk
