#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace pk {

namespace {

// The room rings for a few seconds after the last send; past that it is skipped.
constexpr int kReverbTailFrames = AudioMixer::kSampleRate * 6;

// Linear up to the knee, then a tanh shoulder that meets it with the same slope and never
// passes 1: loud piles of effects thicken instead of clipping.
inline float SoftClip(float x) {
    constexpr float knee = 0.8f;
    float a = std::fabs(x);
    if (a <= knee) return x;
    float y = knee + (1.f - knee) * std::tanh((a - knee) / (1.f - knee));
    return x < 0.f ? -y : y;
}

bool Audible(float pitch) {
    return std::isfinite(pitch) && pitch >= AudioMixer::kMinPitch;
}

}  // namespace

AudioMixer::AudioMixer() : reverb_(kSampleRate), sendBuffer_(kBufferFrames) {
    auto add = [&](const char* name, const char* parameter) {
        AudioMixerGroup& g = groups_.emplace_back();
        g.mixer_ = this;
        g.name_ = name;
        g.parameter_ = parameter;
        g.index_ = int(groups_.size()) - 1;
    };
    add("Master", "masterVolume");
    add("Music", "musicVolume");
    add("SFX", "sfxVolume");
    voices_.reserve(std::size_t(maxVoices_) * 2);
}

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

float AudioMixer::DecibelsToGain(float dB) {
    return std::pow(10.f, dB / 20.f);
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) {
    for (auto& g : groups_)
        if (g.name_ == name) return &g;
    return nullptr;
}

AudioMixerGroup* AudioMixer::FindParameter(const std::string& parameter) {
    for (auto& g : groups_)
        if (g.parameter_ == parameter) return &g;
    return nullptr;
}

const AudioMixerGroup* AudioMixer::FindParameter(const std::string& parameter) const {
    for (auto& g : groups_)
        if (g.parameter_ == parameter) return &g;
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& parameter, float dB) {
    std::lock_guard lock(mutex_);
    AudioMixerGroup* g = FindParameter(parameter);
    if (!g) return false;
    if (std::isnan(dB)) dB = kMinDb;
    g->volumeDb_ = std::clamp(dB, kMinDb, kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& dB) const {
    std::lock_guard lock(mutex_);
    const AudioMixerGroup* g = FindParameter(parameter);
    if (!g) return false;
    dB = g->volumeDb_;
    return true;
}

void AudioMixer::SetMaxVoices(int n) {
    std::lock_guard lock(mutex_);
    maxVoices_ = std::max(1, n);
}

int AudioMixer::maxVoices() const {
    std::lock_guard lock(mutex_);
    return maxVoices_;
}

void AudioMixer::SetReverb(float roomSize, float damping, float wet) {
    std::lock_guard lock(mutex_);
    reverb_.SetRoom(roomSize, damping, wet);
}

float AudioMixer::GroupGain(const AudioMixerGroup* g) const {
    float master = DecibelsToGain(groups_[0].volumeDb_);
    if (!g || g->mixer_ != this || g->index_ == 0) return master;
    return master * DecibelsToGain(g->volumeDb_);
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id && !v.stopping && !v.ended) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id && !v.stopping && !v.ended) return &v;
    return nullptr;
}

int AudioMixer::CountActive() const {
    int n = 0;
    for (auto& v : voices_) n += (!v.stopping && !v.ended) ? 1 : 0;
    return n;
}

VoiceId AudioMixer::Play(const AudioClip* clip, const VoiceParams& params, std::uint64_t owner,
                         bool oneShot, float volumeScale) {
    if (!clip || clip->frames() == 0 || !Audible(params.pitch)) return 0;
    std::lock_guard lock(mutex_);
    if (CountActive() >= maxVoices_) {
        Voice* victim = nullptr;
        for (auto& v : voices_)
            if (!v.stopping && !v.ended && !v.params.loop && (!victim || v.id < victim->id))
                victim = &v;
        if (!victim) return 0;
        victim->stopping = true;
    }
    // A streamed clip has one reader: a new voice on it takes over where the old one was, so
    // the two never read the stream at once.
    if (clip->ring())
        for (auto& o : voices_)
            if (o.clip == clip) o.ended = true;
    Voice v;
    v.id = nextId_++;
    v.owner = owner;
    v.clip = clip;
    v.keep = clip->weak_from_this().lock();
    v.params = params;
    v.params.pitch = std::min(params.pitch, kMaxPitch);
    v.volumeScale = volumeScale;
    v.oneShot = oneShot;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::SetParams(VoiceId id, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->params = params;
        v->params.pitch = std::isfinite(params.pitch) ? std::min(params.pitch, kMaxPitch) : 0.f;
    }
}

void AudioMixer::UpdateOwner(std::uint64_t owner, float volume, float reverbSend,
                             const AudioMixerGroup* group) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.owner == owner && v.oneShot) {
            v.params.volume = volume * v.volumeScale;
            v.params.reverbSend = reverbSend;
            v.params.group = group;
        }
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->stopping = true;
}

void AudioMixer::StopOwner(std::uint64_t owner) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.owner == owner) v.stopping = true;
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) v.stopping = true;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return id != 0 && Find(id) != nullptr;
}

float AudioMixer::VoiceTime(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return 0.f;
    // A stream counts its frames from its start; the time into the loop is what matters.
    const double at =
        v->clip->ring() ? std::fmod(v->position, double(v->clip->frames())) : v->position;
    return float(at / v->clip->frequency());
}

int AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return CountActive();
}

void AudioMixer::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool AudioMixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void AudioMixer::MixVoice(Voice& v, float* out, float* send, int frames) {
    const AudioClip& clip = *v.clip;
    const std::int64_t total = clip.frames();
    const std::int64_t ready = clip.readyFrames();
    const bool audible = Audible(v.params.pitch);
    const double step = audible ? double(v.params.pitch) * clip.frequency() / kSampleRate : 0.0;

    float target = (v.stopping || !audible) ? 0.f : v.params.volume * GroupGain(v.params.group);
    target = std::max(0.f, target);
    float sendTarget = target * std::clamp(v.params.reverbSend, 0.f, 1.f);
    if (v.fresh) {
        v.gain = target;
        v.send = sendTarget;
        v.fresh = false;
    }
    const float g0 = v.gain, dg = (target - g0) / float(frames);
    const float s0 = v.send, ds = (sendTarget - s0) / float(frames);
    v.gain = target;
    v.send = sendTarget;

    if (AudioRing* ring = clip.ring()) {
        MixStream(v, *ring, out, send, frames, step, g0, dg, s0, ds);
        return;
    }

    // A silent voice only moves its read position: the muted music loops cost next to nothing.
    if (g0 == 0.f && target == 0.f) {
        if (ready < total) return;  // still being rendered: wait for it
        v.position += step * frames;
        if (v.position >= double(total)) {
            if (v.params.loop)
                v.position = std::fmod(v.position, double(total));
            else
                v.ended = true;
        }
        return;
    }

    if (clip.format() == SampleFormat::Int16)
        MixFrames(v, clip.data16(), out, send, frames, step, g0, dg, s0, ds);
    else
        MixFrames(v, clip.data(), out, send, frames, step, g0, dg, s0, ds);
}

template <class Sample>
void AudioMixer::MixFrames(Voice& v, const Sample* data, float* out, float* send, int frames,
                           double step, float g0, float dg, float s0, float ds) {
    const AudioClip& clip = *v.clip;
    const std::int64_t total = clip.frames();
    const std::int64_t ready = clip.readyFrames();
    const int ch = clip.channels();
    // A 16-bit clip has a scale per block of frames; a float clip reads as it is.
    const float* scales = clip.blockScales();
    auto scaleAt = [scales](std::int64_t frame) {
        return scales ? scales[std::size_t(frame >> AudioClip::kScaleShift)] : 1.f;
    };
    for (int i = 0; i < frames; ++i) {
        if (v.position >= double(ready)) {
            if (ready < total) return;  // the rest is not rendered yet: hold here
            if (!v.params.loop) {
                v.ended = true;
                return;
            }
            v.position = std::fmod(v.position, double(total));
        }
        std::int64_t i0 = std::int64_t(v.position);
        float frac = float(v.position - double(i0));
        std::int64_t i1 = i0 + 1;
        if (i1 >= total)
            i1 = v.params.loop ? 0 : i0;  // a loop reads across its seam into its first frame
        else if (i1 >= ready)
            i1 = i0;
        const float sa = scaleAt(i0), sb = scaleAt(i1);
        float l, r;
        if (ch == 1) {
            float a = float(data[i0]) * sa, b = float(data[i1]) * sb;
            l = r = a + (b - a) * frac;
        } else {
            const Sample* a = data + i0 * ch;
            const Sample* b = data + i1 * ch;
            float al = float(a[0]) * sa, ar = float(a[1]) * sa;
            l = al + (float(b[0]) * sb - al) * frac;
            r = ar + (float(b[1]) * sb - ar) * frac;
        }
        float g = g0 + dg * float(i);
        out[2 * i] += l * g;
        out[2 * i + 1] += r * g;
        send[i] += (l + r) * 0.5f * (s0 + ds * float(i));
        v.position += step;
    }
    if (v.position >= double(total) && !v.params.loop && ready >= total) v.ended = true;
}

// A stream is read from its ring as its producer makes it. A muted one keeps its clock running:
// it passes over what it would have played, so the game's loops, played side by side and
// cross-faded, stay in time with one another and a track faded in comes in where the others are.
void AudioMixer::MixStream(Voice& v, AudioRing& ring, float* out, float* send, int frames,
                           double step, float g0, float dg, float s0, float ds) {
    if (!ring.ready()) return;  // waits at its start until the producer has begun
    // A voice taking over a stream begins where the stream is.
    v.position = std::max(v.position, double(ring.readPosition()));
    const std::int64_t end = ring.writePosition();
    if (g0 == 0.f && dg == 0.f) {
        // Never past what is made: a producer behind holds a muted voice as it holds one heard.
        v.position = std::max(v.position, std::min(v.position + step * frames, double(end - 1)));
    } else {
        for (int i = 0; i < frames; ++i) {
            const auto i0 = std::int64_t(v.position);
            if (i0 + 1 >= end) break;  // not made yet: holds here until it is
            const float frac = float(v.position - double(i0));
            const float* a = ring.Frame(i0);
            const float* b = ring.Frame(i0 + 1);
            const float l = a[0] + (b[0] - a[0]) * frac;
            const float r = a[1] + (b[1] - a[1]) * frac;
            const float g = g0 + dg * float(i);
            out[2 * i] += l * g;
            out[2 * i + 1] += r * g;
            send[i] += (l + r) * 0.5f * (s0 + ds * float(i));
            v.position += step;
        }
    }
    ring.Consume(std::int64_t(v.position));
    if (!v.params.loop && v.position >= double(v.clip->frames())) v.ended = true;
}

void AudioMixer::RenderChunk(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.f);
    float* send = sendBuffer_.data();
    std::fill(send, send + frames, 0.f);
    bool anySend = false;
    for (auto& v : voices_) {
        if (v.ended) continue;
        MixVoice(v, out, send, frames);
        anySend = anySend || v.send > 0.f;  // a muted voice sends nothing, whatever its send
        if (v.stopping) v.ended = true;     // it has faded out across this buffer
    }
    reverbIdleFrames_ = anySend ? 0 : reverbIdleFrames_ + frames;
    if (reverbIdleFrames_ < kReverbTailFrames) reverb_.Process(send, out, frames);
    for (int i = 0; i < 2 * frames; ++i) out[i] = SoftClip(out[i]);
    std::erase_if(voices_, [](const Voice& v) { return v.ended; });
}

void AudioMixer::Render(float* out, int frames) {
    std::lock_guard lock(mutex_);
    if (paused_) {
        std::fill(out, out + 2 * std::max(0, frames), 0.f);
        return;
    }
    while (frames > 0) {
        int n = std::min(frames, kBufferFrames);
        RenderChunk(out, n);
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace pk
