#!/usr/bin/env python3
"""Writes the game's sound effects and music as 16-bit PCM mono WAV files.

Run from the repository root:  python3 tools/make_sounds.py [output folder, default content/sounds]
Pure Python; the output is deterministic (seeded noise), so regenerating gives the same files.

Every sound is layered: partials with their own envelopes, filtered noise for the attack or the body, and
a small room (a few comb and all-pass filters). Effects are normalised to one peak; the music is set to a
loudness well under them (MUSIC_RMS), so that with the music source's volume it sits about 9 dB lower.
Loops (engine, menu bed, chase) are rendered circularly: whole cycles per loop, noise and room tails
wrapped round, so the end runs into the start without a seam.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
MUSIC_RATE = 11025  # the long chase loop: half the rate keeps the file small; it is a bed, not an effect
EFFECT_PEAK = 0.89
MUSIC_RMS = 0.085   # about -21 dBFS


# ------------------------------------------------------------------------------------------- building blocks
def silence(seconds, rate=RATE):
    return [0.0] * int(seconds * rate)


def mix_into(dst, src, at=0, gain=1.0):
    """Adds src into dst from sample `at`, growing dst as needed."""
    end = at + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[at + i] += v * gain
    return dst


def wrap_into(dst, src, at, gain=1.0):
    """Adds src into the loop dst from sample `at`, wrapping past the end to the start."""
    n = len(dst)
    for i, v in enumerate(src):
        dst[(at + i) % n] += v * gain


def noise(n, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(n)]


def lowpass(x, cutoff, rate=RATE, circular=False):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / rate)
    y, s = [0.0] * len(x), 0.0
    for _ in range(2 if circular else 1):  # a second pass starts from the end's state: no seam in a loop
        for i, v in enumerate(x):
            s += a * (v - s)
            y[i] = s
    return y


def highpass(x, cutoff, rate=RATE, circular=False):
    return [a - b for a, b in zip(x, lowpass(x, cutoff, rate, circular))]


def bandpass(x, freqs, q=2.0, rate=RATE):
    """A resonant two-pole band-pass whose centre may move: freqs is one value or one per sample."""
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        f = freqs[i] if isinstance(freqs, list) else freqs
        w = 2 * math.pi * min(f, rate * 0.45) / rate
        alpha = math.sin(w) / (2 * q)
        a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
        out = (alpha * v - alpha * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def partials(freq, seconds, ratios, decays=None, rate=RATE, sweep_to=None, phase_seed=0):
    """A sum of partials (ratio, gain) of one pitch; each decays at its own rate (seconds to 1/e; None:
    sustained). The pitch may glide exponentially to sweep_to over the sound."""
    n = int(seconds * rate)
    out = [0.0] * n
    rnd = random.Random(phase_seed)
    for k, (ratio, gain) in enumerate(ratios):
        decay = decays[k] if decays else None
        phase = rnd.uniform(0, 2 * math.pi)
        for i in range(n):
            f = freq if sweep_to is None else freq * (sweep_to / freq) ** (i / n)
            phase += 2 * math.pi * f * ratio / rate
            env = math.exp(-i / (decay * rate)) if decay else 1.0
            out[i] += gain * env * math.sin(phase)
    return out


def shape(x, attack, release=None, rate=RATE, curve=1.0):
    """A smooth attack (raised cosine) and an optional release to the end, both in seconds."""
    n = len(x)
    a = max(1, int(attack * rate))
    r = int(release * rate) if release else 0
    y = list(x)
    for i in range(min(a, n)):
        y[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(min(r, n)):
        y[n - 1 - i] *= (i / r) ** curve
    return y


def exp_env(x, decay, rate=RATE, hold=0.0):
    h = int(hold * rate)
    return [v * (1.0 if i < h else math.exp(-(i - h) / (decay * rate))) for i, v in enumerate(x)]


def room(x, mix=0.18, size=1.0, rate=RATE, circular=False):
    """A small Schroeder room: four combs in parallel, two all-passes in series. A circular room wraps its
    tail round to the start (for loops); otherwise the tail lengthens the sound."""
    src = list(x) + ([] if circular else [0.0] * int(0.6 * size * rate))
    n = len(src)
    wet = [0.0] * n
    for delay_ms, fb in ((29.7, 0.78), (37.1, 0.76), (41.1, 0.74), (43.7, 0.72)):
        d = int(delay_ms * size * rate / 1000)
        buf = [0.0] * n
        for _ in range(2 if circular else 1):
            for i in range(n):
                buf[i] = src[i] + fb * (buf[i - d] if (i >= d or circular) else 0.0)
        for i in range(n):
            wet[i] += buf[i] * 0.25
    for delay_ms, g in ((5.0, 0.7), (1.7, 0.7)):
        d = int(delay_ms * rate / 1000)
        out = [0.0] * n
        for _ in range(2 if circular else 1):
            for i in range(n):
                back_in = wet[i - d] if (i >= d or circular) else 0.0
                back_out = out[i - d] if (i >= d or circular) else 0.0
                out[i] = -g * wet[i] + back_in + g * back_out
        wet = out
    return [d + mix * w for d, w in zip(src, wet)]


def soft_clip(x, drive=1.0):
    return [math.tanh(v * drive) / math.tanh(drive) for v in x]


def normalise_peak(x, peak=EFFECT_PEAK):
    top = max(1e-9, max(abs(v) for v in x))
    return [v * peak / top for v in x]


def normalise_rms(x, rms):
    now = math.sqrt(sum(v * v for v in x) / max(1, len(x)))
    return [v * rms / max(1e-9, now) for v in x]


def fade_tail(x, seconds=0.02, rate=RATE):
    return shape(x, 0.0005, seconds, rate)


# ------------------------------------------------------------------------------------------------- effects
def engine_loop(seconds=1.0):
    """The police engine at idle pitch: harmonics of a 40 Hz firing note pulsed at 20 Hz over a rough
    low-passed noise; the game raises its pitch with the speed."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for k, g in ((1, 0.9), (2, 0.65), (3, 0.45), (4, 0.3), (6, 0.15), (8, 0.08)):
        for i in range(n):
            out[i] += g * math.sin(2 * math.pi * 40.0 * k * i / RATE + k)  # whole cycles in the loop
    rough = lowpass(noise(n, 7), 500, circular=True)
    pulse = [0.55 + 0.45 * math.sin(2 * math.pi * 20 * i / RATE) ** 2 for i in range(n)]
    out = [(o * 0.5 + r * 2.2) * p for o, r, p in zip(out, rough, pulse)]
    out = lowpass(out, 1400, circular=True)
    return normalise_peak(soft_clip(normalise_peak(out, 1.0), 1.6), 0.7)


def ram():
    """A low thump plus a metallic crunch."""
    n = int(0.55 * RATE)
    out = exp_env(partials(110, 0.55, [(1, 1.0), (2, 0.35)], sweep_to=42), 0.09)
    mix_into(out, exp_env(bandpass(noise(n, 11), 2200, q=1.4), 0.05), 0, 1.4)
    metal = partials(620, 0.55, [(1, 0.5), (2.41, 0.4), (3.93, 0.35), (5.87, 0.2)], [0.12, 0.08, 0.06, 0.04])
    mix_into(out, metal, int(0.004 * RATE), 0.45)
    return normalise_peak(fade_tail(room(soft_clip(shape(out, 0.001, 0.05), 1.5), 0.15), 0.05))


def hack_tick():
    """A soft tick: a short resonant knock."""
    n = int(0.07 * RATE)
    out = exp_env(partials(1750, 0.07, [(1, 1.0), (1.5, 0.3), (2.7, 0.15)], [0.018, 0.012, 0.008]), 0.03)
    mix_into(out, exp_env(bandpass(noise(n, 21), 3500, q=3.0), 0.004), 0, 0.6)
    return normalise_peak(shape(out, 0.0008, 0.01), 0.85)


def hack_done():
    """A bright chime: two bell notes a fifth apart (inharmonic bell partials), with a room."""
    bell = [(1, 1.0), (2.01, 0.45), (2.76, 0.35), (5.4, 0.18), (8.93, 0.08)]
    decays = [0.45, 0.3, 0.22, 0.12, 0.07]
    out = partials(1318.5, 0.9, bell, decays, phase_seed=3)
    mix_into(out, partials(1975.5, 0.8, bell, decays, phase_seed=4), int(0.07 * RATE), 0.8)
    mix_into(out, exp_env(bandpass(noise(int(0.03 * RATE), 31), 6000, q=1.0), 0.006), 0, 0.4)
    return normalise_peak(fade_tail(room(shape(out, 0.001), 0.25), 0.1))


def booster():
    """A rising whoosh: noise through a band-pass sweeping up, and a rising tone under it."""
    seconds = 0.85
    n = int(seconds * RATE)
    air = bandpass(noise(n, 41), [300 * 12 ** (i / n) for i in range(n)], q=1.8)
    tone = partials(180, seconds, [(1, 0.5), (2, 0.3), (3, 0.2)], sweep_to=520)
    env = [math.sin(math.pi * (i / n) ** 0.7) ** 1.2 for i in range(n)]
    out = [(a * 2.4 + t * 0.35) * e for a, t, e in zip(air, tone, env)]
    return normalise_peak(fade_tail(room(out, 0.12), 0.05))


def crash():
    """A heavy impact: a deep drop, a wide noise burst and rattling debris, in a room."""
    seconds = 1.3
    n = int(seconds * RATE)
    out = exp_env(partials(90, seconds, [(1, 1.0), (1.5, 0.4), (2, 0.3)], sweep_to=28), 0.22)
    mix_into(out, exp_env(lowpass(noise(n, 51), 2500), 0.12), 0, 1.6)
    rnd = random.Random(52)
    for _ in range(14):  # debris: short metallic clinks scattered after the hit
        at = int(rnd.uniform(0.05, 0.7) * RATE)
        clink = exp_env(partials(rnd.uniform(900, 2600), 0.12, [(1, 1.0), (2.7, 0.5)], [0.04, 0.025],
                                 phase_seed=at), 0.03)
        mix_into(out, clink, at, rnd.uniform(0.08, 0.22))
    return normalise_peak(fade_tail(room(soft_clip(shape(out, 0.001), 2.0), 0.2, 1.3), 0.15))


def catch():
    """The catch: a cuff's double click and a bright brass-like chord stab."""
    out = silence(1.0)
    for k, at in enumerate((0.0, 0.06)):
        mix_into(out, exp_env(bandpass(noise(int(0.04 * RATE), 61 + k), 4200, q=4.0), 0.005), int(at * RATE), 0.9)
    brass = [(k, 1.0 / k) for k in range(1, 9)]  # a saw-like stack, softened below
    for freq in (392.0, 493.9, 587.3, 784.0):  # G major
        note = shape(exp_env(partials(freq, 0.85, brass, phase_seed=int(freq)), 0.35, hold=0.08), 0.015, 0.2)
        mix_into(out, lowpass(note, 3000), int(0.1 * RATE), 0.35)
    return normalise_peak(fade_tail(room(out, 0.25), 0.1))


def explosion():
    """The thief's vehicle breaking apart: a low rumble with a crackling tail."""
    seconds = 1.8
    n = int(seconds * RATE)
    rumble = exp_env(lowpass(lowpass(noise(n, 71), 300), 300), 0.45, hold=0.03)
    crack = exp_env(highpass(noise(n, 72), 1500), 0.08)
    boom = exp_env(partials(60, seconds, [(1, 1.0), (2, 0.3)], sweep_to=30), 0.3)
    out = [r * 9.0 + c * 0.5 + b for r, c, b in zip(rumble, crack, boom)]
    rnd = random.Random(73)
    for _ in range(30):  # crackles
        at = int(rnd.uniform(0.1, 1.3) * RATE)
        burst = exp_env(bandpass(noise(int(0.02 * RATE), at), rnd.uniform(1500, 4000), q=2.0), 0.004)
        mix_into(out, burst, at, rnd.uniform(0.1, 0.35))
    return normalise_peak(fade_tail(room(soft_clip(shape(out, 0.002), 1.8), 0.2, 1.4), 0.3))


def coin():
    """A short high ding: two quick notes with bright partials."""
    ding = [(1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.06)]
    out = partials(1975.5, 0.3, ding, [0.12, 0.07, 0.04, 0.03], phase_seed=81)
    mix_into(out, partials(2637.0, 0.28, ding, [0.14, 0.08, 0.05, 0.03], phase_seed=82), int(0.055 * RATE), 0.9)
    return normalise_peak(fade_tail(room(shape(out, 0.0008), 0.12), 0.05), 0.8)


def click():
    """An interface tap: a short wooden knock, soft but clearly heard."""
    n = int(0.06 * RATE)
    out = exp_env(partials(820, 0.06, [(1, 1.0), (2.3, 0.45), (3.9, 0.2)], [0.02, 0.012, 0.007]), 0.02)
    mix_into(out, exp_env(bandpass(noise(n, 91), 2500, q=1.5), 0.003), 0, 0.7)
    return normalise_peak(shape(out, 0.0005, 0.01), 0.75)


# --------------------------------------------------------------------------------------------------- music
def hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def soft_note(freq, seconds, rate=RATE, bright=6, decay=None, seed=0):
    """A note of a few falling harmonics; with a decay each harmonic dies faster than the one below."""
    stack = [(k, (1.0 / k) ** 1.3) for k in range(1, bright + 1)]
    decays = [decay / k for k in range(1, bright + 1)] if decay else None
    return shape(partials(freq, seconds, stack, decays, rate=rate, phase_seed=seed), 0.01, min(0.15, seconds * 0.4), rate)


def stinger(notes, chord, dark=False):
    """A short phrase, then a held chord: doubled, slightly detuned voices in a room."""
    out = []
    t = 0.0
    for freq, seconds in notes:
        for detune in (1.0, 1.004):
            note = soft_note(freq * detune, seconds + 0.15, bright=4 if dark else 7, decay=0.5, seed=int(freq))
            mix_into(out, lowpass(note, 1800 if dark else 4200), int(t * RATE), 0.5)
        t += seconds
    for freq in chord:
        for detune in (0.997, 1.003):
            note = shape(soft_note(freq * detune, 0.9, bright=4 if dark else 6, decay=0.9, seed=int(freq) + 1), 0.02, 0.5)
            mix_into(out, lowpass(note, 1600 if dark else 4000), int(t * RATE), 0.3)
    return normalise_peak(fade_tail(room(out, 0.3, 1.2), 0.2), 0.8)


def win():
    return stinger([(523.25, 0.1), (659.25, 0.1), (783.99, 0.1)], [523.25, 659.25, 783.99, 1046.5])


def lose():
    return stinger([(392.0, 0.16), (349.23, 0.16), (311.13, 0.16)], [233.08, 277.18, 349.23], dark=True)


def menu_bed(seconds=8.0):
    """A calm pad: two chords, each swelling over half the loop and fading under the other. Every partial
    makes whole cycles in the loop."""
    rate = MUSIC_RATE
    n = int(seconds * rate)
    out = [0.0] * n
    for c, chord in enumerate(((-21, -9, -5, -2), (-16, -9, -4, 0))):  # C and F, low and soft
        for semis in chord:
            f = round(hz(semis) * seconds) / seconds
            for detune in (-1, 0, 1):
                fd = f + detune / seconds
                for k, g in ((1, 1.0), (2, 0.3), (3, 0.1)):
                    w = 2 * math.pi * fd * k / rate
                    for i in range(n):
                        env = math.sin(math.pi * (((i / n) - c * 0.5) % 1.0)) ** 2
                        out[i] += 0.05 * g * env * math.sin(w * i + k + semis)
    air = lowpass(highpass(noise(n, 101), 1500, rate, circular=True), 4000, rate, circular=True)
    out = [o + 0.01 * a for o, a in zip(out, air)]
    return normalise_rms(room(out, 0.3, 1.5, rate, circular=True), MUSIC_RMS)


def chase_loop(bars=16, bpm=120):
    """A driving loop: kick, off-beat hats, a snare on two and four, a bass line, a pad and a lead arpeggio
    over Am F C G. Everything sits on the bar grid and tails wrap round, so it loops without a seam."""
    rate = MUSIC_RATE
    beat = 60.0 / bpm
    n = int(round(bars * 4 * beat * rate))
    out = [0.0] * n
    kick = shape(exp_env(partials(140, 0.35, [(1, 1.0), (2, 0.2)], rate=rate, sweep_to=45), 0.08, rate), 0.001, 0.05, rate)
    hat = exp_env(highpass(noise(int(0.06 * rate), 111), 3000, rate), 0.012, rate)
    snare = exp_env(partials(190, 0.2, [(1, 1.0), (1.6, 0.5)], rate=rate), 0.05, rate)
    mix_into(snare, exp_env(bandpass(noise(int(0.2 * rate), 112), 2500, 0.8, rate), 0.06, rate), 0, 1.5)
    roots = [-36, -40, -33, -38]  # A1 F1 C2 G1
    chord_tones = [(0, 3, 7), (0, 4, 7), (0, 4, 7), (0, 4, 7)]
    step = int(round(beat * rate))
    for bar in range(bars):
        chord = (bar // 2) % 4
        root = roots[chord]
        for b in range(4):
            at = (bar * 4 + b) * step
            wrap_into(out, kick, at, 0.9)
            if b in (1, 3):
                wrap_into(out, snare, at, 0.35)
            wrap_into(out, hat, at + step // 2, 0.25)
            for e in range(2):  # bass: eighths on the root, the fifth on the bar's last one
                semis = root + (7 if (b == 3 and e == 1) else 0)
                note = exp_env(soft_note(hz(semis), beat / 2 * 0.9, rate, bright=5, seed=bar * 8 + b), 0.15, rate)
                wrap_into(out, lowpass(note, 900, rate), at + e * step // 2, 0.55)
        # The lead arpeggio runs through the second half and every fourth bar, so the halves differ.
        if bar >= bars // 2 or bar % 4 == 3:
            tones = chord_tones[chord]
            for s in range(8):
                semis = root + 36 + tones[s % 3] + (12 if s >= 6 else 0)
                note = exp_env(soft_note(hz(semis), beat * 0.45, rate, bright=4, seed=bar * 16 + s), 0.12, rate)
                wrap_into(out, lowpass(note, 2500, rate), bar * 4 * step + s * step // 2, 0.16)
    for bar in range(0, bars, 2):  # a pad, one chord per two bars, overlapping into the next
        chord = (bar // 2) % 4
        pad = [0.0] * (8 * step + rate // 2)
        for tone in chord_tones[chord]:
            mix_into(pad, soft_note(hz(roots[chord] + 24 + tone), len(pad) / rate, rate, bright=3, seed=bar + tone), 0, 0.05)
        wrap_into(out, shape(pad, 0.4, 0.5, rate), bar * 4 * step)
    out = room(out, 0.15, 1.0, rate, circular=True)
    return normalise_rms(soft_clip(normalise_peak(out, 1.0), 1.3), MUSIC_RMS)


# ---------------------------------------------------------------------------------------------------- files
def write(path, samples, rate=RATE):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples))


# file name: (maker, sample rate)
SOUNDS = {
    "engine.wav": (engine_loop, RATE), "ram.wav": (ram, RATE), "hack_tick.wav": (hack_tick, RATE),
    "hack_done.wav": (hack_done, RATE), "booster.wav": (booster, RATE), "crash.wav": (crash, RATE),
    "catch.wav": (catch, RATE), "explosion.wav": (explosion, RATE), "coin.wav": (coin, RATE),
    "click.wav": (click, RATE), "win.wav": (win, RATE), "lose.wav": (lose, RATE),
    "menu.wav": (menu_bed, MUSIC_RATE), "chase.wav": (chase_loop, MUSIC_RATE),
}


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "content/sounds")
    out.mkdir(parents=True, exist_ok=True)
    only = sys.argv[2:]  # optional: just these files
    for name, (make, rate) in SOUNDS.items():
        if not only or name in only:
            write(out / name, make(), rate)
    for f in sorted(out.glob("*.wav")):
        print(f, f.stat().st_size, "bytes")


if __name__ == "__main__":
    main()
