/*
 * Renders the tune by adding sine-based notes into one shared Ring. pirateJig sizes the ring for
 * two verses, playVerse walks the score tables once for each, and bowed, plucked and drum add
 * their samples on top of what is there. Normalizing comes last because overlapping notes sum to
 * an unpredictable peak.
 */
#include "tools/TuneComposer.h"

#include "tools/Synth.h"

#include <cmath>

namespace {
const double TWO_PI = 6.28318530717958647692;
const double EIGHTH = 0.19; // seconds; a 6/8 bar is six of them
const int HOLD = -1;        // the previous note goes on
const int REST = 0;

// Eight bars of six eighths, MIDI note numbers.
const int MELODY[8][6] = {
    {69, 74, 74, 74, 76, 77},   {76, 74, 72, 69, HOLD, 67},       {65, 69, 69, 67, 64, 60},
    {62, 64, 65, 64, 62, HOLD}, {69, 74, 74, 74, 76, 77},         {79, 77, 76, 74, 72, 69},
    {70, 67, 64, 69, 73, 76},   {74, HOLD, HOLD, 74, REST, REST},
};
// Bass root for each half bar.
const int BASS[8][2] = {{38, 38}, {36, 41}, {41, 36}, {38, 45}, {38, 38}, {43, 38}, {43, 45}, {38, 38}};

double hertz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

class Ring {
public:
    explicit Ring(size_t n) : s(n, 0.0f) {}
    // The modulo wraps late samples to the front, so the ring must not be empty. The last bass
    // pluck starts at 18.05 s of an 18.24 s tune and lasts 0.5 s, so its final 0.31 s sounds at
    // the start.
    void add(size_t at, float v) { s[at % s.size()] += v; }
    std::vector<float> s;
};

void bowed(Ring& ring, double start, double length, int midi, float level) {
    double f = hertz(midi);
    int n = Synth::samples(length + 0.12);
    size_t at = size_t(Synth::samples(start));
    for (int i = 0; i < n; ++i) {
        double t = double(i) / Synth::RATE;
        // Vibrato depth grows from zero over the first 0.25 s, so short notes stay nearly
        // straight.
        double vib = 0.004 * std::sin(TWO_PI * 5.5 * t) * std::min(1.0, t * 4.0);
        double ph = TWO_PI * f * t * (1.0 + vib);
        double v = std::sin(ph) + 0.45 * std::sin(2 * ph) + 0.25 * std::sin(3 * ph) + 0.12 * std::sin(4 * ph);
        // After a 20 ms attack the level sags from 1.0 to 0.75 at `length`; the release starts
        // from that same 0.75, so there is no jump. The extra 0.12 s in n gives it room to fade.
        double env = std::min(1.0, t / 0.02) *
                     (t < length ? 1.0 - 0.25 * t / length : 0.75 * std::exp(-(t - length) / 0.03));
        ring.add(at + i, float(v * env * level));
    }
}

void plucked(Ring& ring, double start, int midi, float level) {
    double f = hertz(midi);
    int n = Synth::samples(0.5);
    size_t at = size_t(Synth::samples(start));
    for (int i = 0; i < n; ++i) {
        double t = double(i) / Synth::RATE;
        double v = std::sin(TWO_PI * f * t) + 0.3 * std::sin(TWO_PI * 2 * f * t);
        // The linear factor brings the end down to zero; the exponential alone would still be at
        // about 4% and click.
        double env = std::min(1.0, t / 0.005) * std::exp(-t / 0.16) * (1.0 - double(i) / n);
        ring.add(at + i, float(v * env * level));
    }
}

void drum(Ring& ring, Synth& synth, double start, float level) {
    Synth::LowPass lp;
    int n = Synth::samples(0.15);
    size_t at = size_t(Synth::samples(start));
    for (int i = 0; i < n; ++i) {
        double t = double(i) / Synth::RATE;
        // Pitch is the derivative of the phase, 90 - 300t, so it slides from 90 Hz to 45 Hz over
        // 0.15 s.
        double body = std::sin(TWO_PI * (90.0 - 150.0 * t) * t);
        double v =
            (body + 0.6 * lp.process(synth.noise(), 1200.0)) * std::exp(-t / 0.04) * (1.0 - double(i) / n);
        ring.add(at + i, float(v * level));
    }
}

// One pass over the eight bars starting at `start` seconds; the second pass adds a harmony a sixth below.
void playVerse(Ring& ring, Synth& synth, double start, bool harmony) {
    for (int bar = 0; bar < 8; ++bar) {
        for (int e = 0; e < 6; ++e) {
            int note = MELODY[bar][e];
            if (note == HOLD || note == REST)
                continue;
            // Counts the holds after the note, within this bar only: 74, HOLD, HOLD gives len 3, a
            // bowed length of about 0.52 s. A HOLD in a bar's first column would therefore be
            // silent.
            int len = 1;
            while (e + len < 6 && MELODY[bar][e + len] == HOLD)
                ++len;
            double at = start + (bar * 6 + e) * EIGHTH;
            bowed(ring, at, len * EIGHTH * 0.92, note, 0.22f);
            if (harmony)
                bowed(ring, at, len * EIGHTH * 0.92, note - 9, 0.1f);
        }
        for (int half = 0; half < 2; ++half) {
            double at = start + (bar * 6 + half * 3) * EIGHTH;
            plucked(ring, at, BASS[bar][half], 0.35f);
            plucked(ring, at + 2 * EIGHTH, BASS[bar][half] + 12, 0.15f);
            drum(ring, synth, at, half == 0 ? 0.35f : 0.22f);
        }
    }
}
} // namespace

std::vector<float> TuneComposer::pirateJig() {
    const double verse = 8 * 6 * EIGHTH;
    Ring ring(size_t(Synth::samples(2 * verse)));
    Synth synth(71);
    playVerse(ring, synth, 0.0, false);
    playVerse(ring, synth, verse, true);
    Synth::normalize(ring.s, 0.7f);
    return ring.s;
}
