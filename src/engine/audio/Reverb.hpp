#pragma once

#include <array>
#include <vector>

namespace pk {

// A Freeverb-style stereo room: eight damped comb filters in parallel and four all-pass filters in
// series per channel, the right channel's delays spread a little wider so the tail is stereo.
// Process() adds only the wet signal to the output; the dry signal is the caller's.
class Reverb {
  public:
    explicit Reverb(int sampleRate = 48000);

    // roomSize and damping in [0, 1]; wet is the tail's gain; width in [0, 1].
    void SetRoom(float roomSize, float damping, float wet, float width = 1.f);
    void Clear();

    // Mono send in, stereo wet out (interleaved), added to `stereoOut`.
    void Process(const float* monoIn, float* stereoOut, int frames);

  private:
    struct Comb {
        std::vector<float> buffer;
        int index = 0;
        float store = 0.f;
    };
    struct Allpass {
        std::vector<float> buffer;
        int index = 0;
    };

    std::array<Comb, 8> combL_, combR_;
    std::array<Allpass, 4> allL_, allR_;
    float feedback_ = 0.84f;
    float damp_ = 0.2f;
    float wet1_ = 0.f, wet2_ = 0.f;
    float lowCoef_ = 0.f, lowState_ = 0.f;  // the send's high-pass
};

}  // namespace pk
