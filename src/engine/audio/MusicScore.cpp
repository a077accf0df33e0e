/*
 * Parses a line-based text score into a MusicScore whose notes are timed in seconds. Lines are
 * split into words and dispatched by the first one: settings and instruments go straight into the
 * score, while phrases, sections and the form are held in the parser. Once the text is read, Build
 * walks the form, lays its sections end to end and turns chords, steps and melodies into notes.
 * Instruments and phrases must be defined above the lines that use them, but the form is resolved
 * only at the end.
 */
#include "engine/audio/MusicScore.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace pk {

namespace {

// Any run of whitespace separates words, a carriage return included, so text with CRLF line ends
// reads the same.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The number must fill the whole word, so "1.5x" and an empty word fail. from_chars also accepts
// "inf" and "nan", which the finite test turns away. On failure v may already have been
// overwritten.
bool ToFloat(const std::string& s, float& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, v);
    return ec == std::errc() && p == e && std::isfinite(v);
}

// Semitones above C for a letter of either case, or -1 when it names no note.
int PitchClass(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'c':
            return 0;
        case 'd':
            return 2;
        case 'e':
            return 4;
        case 'f':
            return 5;
        case 'g':
            return 7;
        case 'a':
            return 9;
        case 'b':
            return 11;
        default:
            return -1;
    }
}

// A chord: pitch class of the root, intervals above it, and the pitch class in the bass.
struct Chord {
    int root = 0;
    int bass = 0;
    std::vector<int> intervals;
    double beats = 0.0;
};

// Reads a root, then a quality that must match a table entry exactly, then an optional slash and
// bass note. "F#m7/C#" gives root 5 + 1 = 6, the intervals of "m7" and bass 0 + 1 = 1. Without a
// slash the bass is the root.
bool ParseChord(const std::string& sym, Chord& c) {
    if (sym.empty()) return false;
    std::size_t i = 0;
    auto readRoot = [&](int& pc) {
        if (i >= sym.size()) return false;
        pc = PitchClass(sym[i]);
        // Roots must be capitals, so "am" is refused and A minor is written "Am".
        if (pc < 0 || !std::isupper(static_cast<unsigned char>(sym[i]))) return false;
        ++i;
        if (i < sym.size() && sym[i] == '#')
            pc += 1, ++i;
        else if (i < sym.size() && sym[i] == 'b')
            pc += 11, ++i;
        // A flat adds 11 instead of taking 1 away, which keeps the value from going negative: Cb
        // gives 0 + 11 = 11, and B# gives 12, which wraps to 0.
        pc %= 12;
        return true;
    };
    if (!readRoot(c.root)) return false;
    std::size_t slash = sym.find('/', i);
    std::string quality = sym.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
    // Intervals are semitones above the root; 14 is a ninth, the second raised by an octave.
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},    {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},       {"add9", {0, 4, 7, 14}},  {"madd9", {0, 3, 7, 14}},
        {"m9", {0, 3, 7, 10, 14}}, {"9", {0, 4, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
        {"dim", {0, 3, 6}},        {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},
        {"7sus4", {0, 5, 7, 10}},  {"m7b5", {0, 3, 6, 10}},  {"5", {0, 7}},
    };
    auto q = kQualities.find(quality);
    if (q == kQualities.end()) return false;
    c.intervals = q->second;
    c.bass = c.root;
    if (slash != std::string::npos) {
        i = slash + 1;
        // Only a single note may follow the slash, so "C/Gm" fails here.
        if (!readRoot(c.bass) || i != sym.size()) return false;
    }
    return true;
}

// One slot of a bar. The slots share their bar equally: eight of them in a bar of 4 beats last
// half a beat each. A Hold lengthens the Tone before it.
struct Step {
    enum Kind { Rest, Hold, Tone } kind = Rest;
    int degree = 1;        // chord tone, 1 = root (or the bass note for a bass part)
    float velocity = 0.f;  // drums
};
using Bar = std::vector<Step>;

// Which list is filled depends on the kind: a Melody uses `melody`, while Bass, Arp and Drum use
// `bars`. A Pad leaves both empty, since it is voiced from the section's chords alone.
struct Part {
    enum Kind { Pad, Bass, Arp, Melody, Drum } kind;
    int instrument = 0;
    std::vector<Bar> bars;          // cycled, bar k uses bars[k % size]
    std::vector<MusicNote> melody;  // start and duration in beats, relative to the section
};

// A section is stored once but may be named many times in the form; Build emits its notes anew at
// each place. `line` serves only the error messages.
struct Section {
    int bars = 4;
    std::vector<Chord> chords;
    std::vector<Part> parts;
    int line = 0;
};

// Writes into a score owned by the caller, which must outlive it. Line numbers, definitions and
// the form pile up in its members, so a parser is meant for one Run.
class Parser {
  public:
    explicit Parser(MusicScore& s) : score_(s) {}

    // Stops at the first error and leaves the score partly filled. Errors in a line get its number
    // in front; those from Build come after the last line, so they name the section instead.
    bool Run(const std::string& text, std::string& error) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNo_;
            // A comment starts with '#' at the start of a word; inside one it is a sharp (f#4).
            for (std::size_t i = 0; i < line.size(); ++i)
                if (line[i] == '#' &&
                    (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                    line.resize(i);
                    break;
                }
            auto w = Split(line);
            // Blank and comment-only lines are dropped after being counted, so the numbers in
            // messages match the text.
            if (w.empty()) continue;
            if (!Line(w)) {
                error = "line " + std::to_string(lineNo_) + ": " + error_;
                return false;
            }
        }
        // A "form" line with no names after it ends here too, since it adds nothing to form_.
        if (form_.empty()) {
            error = "no \"form\" line";
            return false;
        }
        if (!Build()) {
            error = error_;
            return false;
        }
        return true;
    }

  private:
    // Returns false so that a caller can store the message and give up in one return statement.
    bool Fail(std::string m) {
        error_ = std::move(m);
        return false;
    }

    // Gives an index, not a pointer, because the vector may move its elements as instruments are
    // added. They are only appended, so an index kept in a Part stays right.
    int FindInstrument(const std::string& name) const {
        for (std::size_t i = 0; i < score_.instruments.size(); ++i)
            if (score_.instruments[i].name == name) return int(i);
        return -1;
    }

    // Demands exactly n numbers after the keyword, so a missing or extra word is an error.
    bool Numbers(const std::vector<std::string>& w, std::size_t n, std::vector<float>& out) {
        if (w.size() != n + 1)
            return Fail("\"" + w[0] + "\" takes " + std::to_string(n) + " number(s)");
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            if (!ToFloat(w[i + 1], out[i])) return Fail("\"" + w[i + 1] + "\" is not a number");
        return true;
    }

    // Handles one line by its first word. current_ stays set until the next "section" line, so a
    // tempo or instrument line in between does not close the section.
    bool Line(const std::vector<std::string>& w) {
        const std::string& k = w[0];
        std::vector<float> v;
        if (k == "tempo") {
            if (!Numbers(w, 1, v)) return false;
            if (v[0] < 20 || v[0] > 300) return Fail("tempo must lie between 20 and 300");
            score_.tempo = v[0];
        } else if (k == "beats") {
            if (!Numbers(w, 1, v)) return false;
            if (v[0] < 1 || v[0] > 16) return Fail("beats per bar must lie between 1 and 16");
            // A fraction is cut, so 3.5 counts as 3. Chords without a length take the value in
            // force when their line is read, while Build uses the final one, so this line belongs
            // above the sections.
            score_.beatsPerBar = int(v[0]);
        } else if (k == "loop") {
            if (w.size() != 2 || (w[1] != "yes" && w[1] != "no"))
                return Fail("\"loop\" is yes or no");
            score_.loop = w[1] == "yes";
        } else if (k == "room") {
            if (!Numbers(w, 3, v)) return false;
            score_.roomSize = v[0], score_.roomDamping = v[1], score_.roomWet = v[2];
        } else if (k == "echo") {
            if (!Numbers(w, 3, v)) return false;
            // The shortest echo is a sixteenth of a beat. Feedback is kept below 1, since an echo
            // fed back at full strength would not die away.
            score_.echoBeats = std::max(0.0625f, v[0]);
            score_.echoFeedback = std::clamp(v[1], 0.f, 0.9f);
            score_.echoWet = v[2];
        } else if (k == "level") {
            if (!Numbers(w, 1, v)) return false;
            // The level is capped at -3: a written 0 becomes -3, while -20 stays.
            score_.levelDb = std::min(v[0], -3.f);
        } else if (k == "levelgain") {
            if (!Numbers(w, 1, v)) return false;
            score_.levelGainDb = v[0];
        } else if (k == "seed") {
            if (!Numbers(w, 1, v)) return false;
            score_.seed = std::uint32_t(std::max(0.f, v[0]));
        } else if (k == "instrument") {
            return Instrument(w);
        } else if (k == "phrase") {
            if (w.size() < 3) return Fail("\"phrase\" takes a name and notes");
            // A phrase can run over several lines: a second line with the same name finds the
            // notes already there and adds to them.
            auto& notes = phrases_[w[1]];
            return Notes(w, 2, notes);
        } else if (k == "section") {
            if (w.size() != 3) return Fail("\"section\" takes a name and a number of bars");
            float bars;
            if (!ToFloat(w[2], bars) || bars < 1 || bars > 64 || bars != std::floor(bars))
                return Fail("a section has 1 to 64 bars");
            if (sections_.count(w[1])) return Fail("section \"" + w[1] + "\" is defined twice");
            // std::map does not move its elements on insertion, so this pointer stays valid as
            // later sections are added.
            current_ = &sections_[w[1]];
            current_->bars = int(bars);
            current_->line = lineNo_;
        } else if (k == "form") {
            // Several "form" lines join up in the order they are written.
            for (std::size_t i = 1; i < w.size(); ++i) form_.push_back(w[i]);
        } else if (k == "chords" || k == "pad" || k == "bass" || k == "arp" || k == "melody" ||
                   k == "drum") {
            if (!current_) return Fail("\"" + k + "\" outside a section");
            return SectionLine(w);
        } else {
            return Fail("unknown keyword \"" + k + "\"");
        }
        return true;
    }

    bool Instrument(const std::vector<std::string>& w) {
        if (w.size() < 2) return Fail("\"instrument\" takes a name");
        if (FindInstrument(w[1]) >= 0) return Fail("instrument \"" + w[1] + "\" defined twice");
        MusicInstrument ins;
        ins.name = w[1];
        using W = MusicInstrument::Wave;
        static const std::map<std::string, W> kWaves = {
            {"sine", W::Sine},     {"triangle", W::Triangle},
            {"saw", W::Saw},       {"square", W::Square},
            {"fm", W::Fm},         {"noise", W::Noise},
            {"kick", W::Kick},     {"snare", W::Snare},
            {"hat", W::Hat},       {"openhat", W::OpenHat},
            {"shaker", W::Shaker}, {"rim", W::Rim},
            {"tom", W::Tom},
        };
        // Built on each call, unlike kWaves, because its pointers lead into this call's own `ins`.
        const std::map<std::string, float*> kFields = {
            {"attack", &ins.attack},
            {"decay", &ins.decay},
            {"sustain", &ins.sustain},
            {"release", &ins.release},
            {"gain", &ins.gainDb},
            {"pan", &ins.pan},
            {"reverb", &ins.reverb},
            {"echo", &ins.echo},
            {"detune", &ins.detune},
            {"cutoff", &ins.cutoff},
            {"resonance", &ins.resonance},
            {"filterenv", &ins.filterEnv},
            {"ratio", &ins.ratio},
            {"index", &ins.index},
            {"indexdecay", &ins.indexDecay},
            {"duty", &ins.duty},
            {"vibrato", &ins.vibrato},
            {"vibratorate", &ins.vibratoRate},
            {"gate", &ins.gate},
            {"drop", &ins.pitchDrop},
            {"tone", &ins.tone},
        };
        for (std::size_t i = 2; i < w.size(); ++i) {
            // Fields may come in any order, and one given twice keeps its last value.
            auto eq = w[i].find('=');
            if (eq == std::string::npos) return Fail("\"" + w[i] + "\" is not key=value");
            std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
            if (key == "wave") {
                auto it = kWaves.find(value);
                if (it == kWaves.end()) return Fail("unknown wave \"" + value + "\"");
                ins.wave = it->second;
                continue;
            }
            float f;
            if (!ToFloat(value, f)) return Fail("\"" + key + "\" needs a number");
            if (key == "voices") {
                ins.voices = std::clamp(int(f), 1, 8);
            } else if (key == "octave") {
                ins.octave = std::clamp(int(f), -4, 4);
            } else if (auto it = kFields.find(key); it != kFields.end()) {
                *it->second = f;
            } else {
                return Fail("unknown instrument field \"" + key + "\"");
            }
        }
        // Limits are applied after the loop, so defaults and written values pass through the same
        // ones: attack=0 becomes 0.001. Fields not named here, such as the gain, are kept as
        // written.
        ins.attack = std::max(ins.attack, 0.001f);
        ins.release = std::max(ins.release, 0.005f);
        ins.decay = std::max(ins.decay, 0.001f);
        ins.sustain = std::clamp(ins.sustain, 0.f, 1.f);
        ins.pan = std::clamp(ins.pan, -1.f, 1.f);
        ins.resonance = std::clamp(ins.resonance, 0.f, 0.95f);
        ins.cutoff = std::clamp(ins.cutoff, 20.f, 20000.f);
        ins.indexDecay = std::max(ins.indexDecay, 0.001f);
        score_.instruments.push_back(ins);
        return true;
    }

    // "e5:1 f#4:0.5 r:2" (beats), appended to `notes` after what they already hold.
    bool Notes(const std::vector<std::string>& w, std::size_t from, std::vector<MusicNote>& notes) {
        // Carries on from the end of the last note held. This works because notes are stored in
        // time order and rests are stored with them.
        double t = notes.empty() ? 0.0 : notes.back().start + notes.back().duration;
        for (std::size_t i = from; i < w.size(); ++i) {
            const std::string& tok = w[i];
            auto colon = tok.find(':');
            if (colon == std::string::npos) {
                auto ph = phrases_.find(tok);
                if (ph == phrases_.end())
                    return Fail("\"" + tok + "\" is neither note:beats nor a phrase");
                // Copies the phrase's notes, moved by t. With t at 4, a phrase "e5:1 r:1" starts
                // its note at 4 and the next token at 6, its closing rest included.
                for (MusicNote n : ph->second) {
                    n.start += t;
                    notes.push_back(n);
                }
                if (!ph->second.empty()) t += ph->second.back().start + ph->second.back().duration;
                continue;
            }
            float beats;
            if (!ToFloat(tok.substr(colon + 1), beats) || beats <= 0)
                return Fail("\"" + tok + "\" needs a positive number of beats");
            std::string name = tok.substr(0, colon);
            MusicNote n;
            n.start = t;
            n.duration = beats;
            if (name == "r") {
                n.velocity = 0.f;  // a rest keeps its place so phrases keep their length
            } else {
                int midi = NoteNumber(name);
                if (midi < 0) return Fail("\"" + name + "\" is not a note");
                n.midi = float(midi);
                // Written notes share one velocity; zero marks a rest, which Build leaves out of
                // the score.
                n.velocity = 0.8f;
            }
            notes.push_back(n);
            t += beats;
        }
        return true;
    }

    bool Steps(const std::vector<std::string>& w, std::size_t from, bool drum,
               std::vector<Bar>& bars) {
        // The first bar opens before any token is read, so a "|" at the very start or end leaves
        // an empty bar, which is refused below. Bars may differ in step count: "x..x | x.x.x." has
        // one of 4 and one of 6.
        bars.emplace_back();
        for (std::size_t i = from; i < w.size(); ++i) {
            const std::string& tok = w[i];
            if (tok == "|") {
                bars.emplace_back();
                continue;
            }
            for (char ch : tok) {  // "x..x" and "x . . x" read the same
                Step s;
                if (ch == '.') {
                    s.kind = Step::Rest;
                } else if (ch == '-') {
                    s.kind = Step::Hold;
                } else if (drum && (ch == 'x' || ch == 'X' || ch == 'o')) {
                    s.kind = Step::Tone;
                    s.velocity = ch == 'X' ? 1.f : ch == 'x' ? 0.7f : 0.35f;
                } else if (!drum && ch >= '1' && ch <= '9') {
                    s.kind = Step::Tone;
                    s.degree = ch - '0';
                } else {
                    return Fail(std::string("unexpected step '") + ch + "'");
                }
                bars.back().push_back(s);
            }
        }
        // Build divides a bar's beats by its step count and takes the bar number modulo the number
        // of bars, so it relies on at least one bar, each with at least one step.
        for (auto& b : bars)
            if (b.empty()) return Fail("an empty bar of steps");
        return true;
    }

    bool SectionLine(const std::vector<std::string>& w) {
        const std::string& k = w[0];
        if (k == "chords") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                std::string sym = w[i];
                // A chord without a length fills one bar: at 4 beats per bar, "Am F:2 G:2" lasts
                // 4, 2 and 2 beats.
                double beats = score_.beatsPerBar;
                if (auto colon = sym.find(':'); colon != std::string::npos) {
                    float b;
                    if (!ToFloat(sym.substr(colon + 1), b) || b <= 0)
                        return Fail("\"" + w[i] + "\" needs a positive number of beats");
                    beats = b;
                    sym.resize(colon);
                }
                Chord c;
                if (!ParseChord(sym, c)) return Fail("\"" + sym + "\" is not a chord");
                c.beats = beats;
                current_->chords.push_back(c);
            }
            return true;
        }
        if (w.size() < 2) return Fail("\"" + k + "\" takes an instrument");
        Part p;
        p.instrument = FindInstrument(w[1]);
        if (p.instrument < 0) return Fail("unknown instrument \"" + w[1] + "\"");
        // Depends on the order of the Wave enum: Kick and the values after it count as drums, so a
        // new pitched wave must go before Kick.
        bool isDrum =
            score_.instruments[std::size_t(p.instrument)].wave >= MusicInstrument::Wave::Kick;
        if (k == "pad") {
            p.kind = Part::Pad;
            if (w.size() != 2) return Fail("\"pad\" takes only an instrument");
        } else if (k == "melody") {
            p.kind = Part::Melody;
            if (!Notes(w, 2, p.melody)) return false;
        } else {
            p.kind = k == "bass" ? Part::Bass : k == "arp" ? Part::Arp : Part::Drum;
            // True when just one side is a drum, so a bass line on a kick fails just as a drum
            // line on a saw does.
            if ((p.kind == Part::Drum) != isDrum)
                return Fail(isDrum ? "a drum instrument plays only \"drum\" parts"
                                   : "\"drum\" needs a drum instrument");
            if (!Steps(w, 2, p.kind == Part::Drum, p.bars)) return false;
        }
        current_->parts.push_back(std::move(p));
        return true;
    }

    // The chord sounding at `beat` of a section (the chords cycle when shorter than it).
    static const Chord* ChordAt(const Section& s, double beat, double& chordStart,
                                double& chordEnd) {
        double total = 0;
        for (auto& c : s.chords) total += c.beats;
        if (total <= 0) return nullptr;
        // Beats already spent in full rounds of the chords. Chords of 4, 2 and 2 beats make a
        // round of 8, so beat 13 starts the walk at 8 and finds the second chord, from 12 to 14.
        double cycle = std::floor(beat / total) * total;
        double t = cycle;
        for (auto& c : s.chords) {
            // The margin hands a beat that rounding left just short of a chord's end to the next
            // chord.
            if (beat < t + c.beats - 1e-9) {
                chordStart = t;
                chordEnd = t + c.beats;
                return &c;
            }
            t += c.beats;
        }
        // Reached when the beat lies within that margin of the round's end, so no chord matched;
        // the last one answers.
        chordStart = t - s.chords.back().beats;
        chordEnd = t;
        return &s.chords.back();
    }

    // Degrees beyond the chord's size go on an octave up: degree 5 of a C triad from 60 has k = 4,
    // which picks interval 4 and adds 12, giving 76. For a bass part degree 1 is the slash note,
    // so C/G from 36 gives 43, while higher degrees still count from the root.
    static int ChordTone(const Chord& c, int degree, int baseMidi, bool bass) {
        if (bass && degree == 1) return baseMidi + c.bass;
        int n = int(c.intervals.size());
        int k = degree - 1;
        return baseMidi + c.root + c.intervals[std::size_t(k % n)] + 12 * (k / n);
    }

    bool Build() {
        const double beatSec = 60.0 / score_.tempo;
        double at = 0;  // beats from the start of the form
        // Takes its own copy of a note in beats from the section's start and stores it in seconds
        // from the start of the form. Rests have done their work by now and are dropped.
        auto emit = [&](MusicNote n, double sectionStart) {
            if (n.velocity <= 0.f) return;
            n.start = (sectionStart + n.start) * beatSec;
            n.duration = n.duration * beatSec;
            score_.notes.push_back(n);
        };
        for (const std::string& name : form_) {
            // Names are looked up only now, so the form may stand above the sections it lists.
            auto it = sections_.find(name);
            if (it == sections_.end()) return Fail("form names unknown section \"" + name + "\"");
            const Section& s = it->second;
            const double bpb = score_.beatsPerBar;
            const double length = s.bars * bpb;
            bool needsChords = false;
            for (auto& p : s.parts)
                needsChords |= p.kind == Part::Pad || p.kind == Part::Bass || p.kind == Part::Arp;
            // ChordAt returns null for a section without chords; refusing it here lets the
            // branches below use the result without a test.
            if (needsChords && s.chords.empty())
                return Fail("section \"" + name + "\" (line " + std::to_string(s.line) +
                            ") voices chords but has no \"chords\" line");
            for (const Part& p : s.parts) {
                const MusicInstrument& ins = score_.instruments[std::size_t(p.instrument)];
                const int oct = 12 * ins.octave;
                if (p.kind == Part::Melody) {
                    for (const MusicNote& n : p.melody) {
                        // The margin forgives rounding in summed fractions of a beat. Rests count
                        // towards the length as well. A melody shorter than its section is not
                        // repeated, unlike bars of steps.
                        if (n.start + n.duration > length + 1e-6)
                            return Fail("a melody of section \"" + name + "\" (line " +
                                        std::to_string(s.line) + ") runs past its " +
                                        std::to_string(s.bars) + " bars");
                        MusicNote m = n;
                        m.midi += float(oct);
                        m.instrument = p.instrument;
                        emit(m, at);
                    }
                } else if (p.kind == Part::Pad) {
                    // One round per chord: b jumps to the end of the chord just voiced.
                    for (double b = 0; b < length - 1e-9;) {
                        double cs = 0, ce = 0;
                        const Chord* c = ChordAt(s, b, cs, ce);
                        // A chord is cut at the section's end: one from beat 6 to 10 in a section
                        // of 8 beats is held for 2.
                        double end = std::min(ce, length);
                        for (int iv : c->intervals) {
                            // Folds the tones by octaves into 53 to 71, so pads stay in one
                            // register whatever the root. Cadd9 starts as 48, 52, 55, 62 and
                            // becomes 60, 64, 55, 62. The instrument's octave is added after the
                            // folding, and a slash bass is not voiced.
                            int midi = 48 + c->root + iv;
                            while (midi < 53) midi += 12;
                            while (midi >= 72) midi -= 12;
                            MusicNote n;
                            n.start = b;
                            n.duration = end - b;
                            n.midi = float(midi + oct);
                            n.velocity = 0.6f;
                            n.instrument = p.instrument;
                            emit(n, at);
                        }
                        b = end;
                    }
                } else {
                    for (int bar = 0; bar < s.bars; ++bar) {
                        const Bar& steps = p.bars[std::size_t(bar) % p.bars.size()];
                        // Worked out per bar, so a bar of 6 steps can follow one of 4 and still
                        // fill the same beats.
                        const double stepBeats = bpb / double(steps.size());
                        for (std::size_t i = 0; i < steps.size(); ++i) {
                            const Step& st = steps[i];
                            // Holds are counted by the tone before them. One that follows a rest
                            // or opens a bar is silent, as the count stops at the bar line.
                            if (st.kind != Step::Tone) continue;
                            std::size_t holds = 0;
                            while (i + 1 + holds < steps.size() &&
                                   steps[i + 1 + holds].kind == Step::Hold)
                                ++holds;
                            double b = bar * bpb + double(i) * stepBeats;
                            MusicNote n;
                            n.start = b;
                            // Held steps sound in full and the gate sets how much of one more step
                            // is added: steps of 0.5 beats with two holds and a gate of 0.9 give
                            // 0.5 * 2.9 = 1.45 beats.
                            n.duration = stepBeats * (double(holds) + ins.gate);
                            n.instrument = p.instrument;
                            if (p.kind == Part::Drum) {
                                // Drums have a fixed pitch, which the instrument's octave does not
                                // shift.
                                n.midi = 60.f;
                                n.velocity = st.velocity;
                            } else {
                                double cs = 0, ce = 0;
                                // Looked up at the step's own beat, so a chord change in mid-bar
                                // alters the steps after it.
                                const Chord* c = ChordAt(s, b, cs, ce);
                                bool bass = p.kind == Part::Bass;
                                n.midi =
                                    float(ChordTone(*c, st.degree, bass ? 36 : 60, bass) + oct);
                                // The first step of a bar is played a little louder to mark the
                                // beat.
                                n.velocity = i == 0 ? 0.85f : 0.7f;
                            }
                            emit(n, at);
                        }
                    }
                }
            }
            // Moves on by the full length in bars, even where the parts fall silent earlier.
            at += length;
        }
        score_.length = at * beatSec;
        // Parts are emitted one after another, so the notes are not yet in time order. Notes that
        // start together may end up in any order, as std::sort is not stable.
        std::sort(score_.notes.begin(), score_.notes.end(),
                  [](const MusicNote& a, const MusicNote& b) { return a.start < b.start; });
        return true;
    }

    MusicScore& score_;
    int lineNo_ = 0;
    std::string error_;
    std::map<std::string, std::vector<MusicNote>> phrases_;
    std::map<std::string, Section> sections_;
    // The section that chord and part lines add to; null until the first "section" line.
    Section* current_ = nullptr;
    std::vector<std::string> form_;
};

}  // namespace

// Gives c4 as 60 and f#4 as 12 * 5 + 6 = 66, or -1 for a bad name. The lowest valid name, cb0,
// gives 11, so -1 cannot be mistaken for a note.
int NoteNumber(const std::string& name) {
    if (name.size() < 2) return -1;
    int pc = PitchClass(name[0]);
    if (pc < 0) return -1;
    std::size_t i = 1;
    if (name[i] == '#')
        pc += 1, ++i;
    else if (name[i] == 'b' && i + 1 < name.size())
        pc -= 1, ++i;
    // Exactly one digit must be left, so "c10", "c-1" and a bare "c#" all fail.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    int octave = name[i] - '0';
    return 12 * (octave + 1) + pc;
}

bool ParseMusicScore(const std::string& text, MusicScore& out, std::string& error) {
    // Resets the score first, so nothing from an earlier parse survives in settings the text
    // leaves out.
    out = MusicScore{};
    return Parser(out).Run(text, error);
}

}  // namespace pk
