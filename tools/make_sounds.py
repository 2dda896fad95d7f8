#!/usr/bin/env python3
"""Writes the game's sound effects and ambient loop as 16-bit PCM mono WAV files.

Run from the repository root:  python3 tools/make_sounds.py [output folder, default content/sounds]
The output is deterministic, so regenerating gives the same files.
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(i, n, attack, release):
    """Linear attack and release (in samples) so no sound starts or ends with a click."""
    a = min(1.0, i / attack) if attack else 1.0
    r = min(1.0, (n - 1 - i) / release) if release else 1.0
    return max(0.0, min(a, r))


def tone(freq, seconds, gain=0.5, attack=0.005, release=0.05, harmonics=(1.0, 0.3, 0.1)):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        v /= sum(harmonics)
        out.append(gain * v * envelope(i, n, int(attack * RATE), int(release * RATE)))
    return out


def sequence(notes, gap=0.0, **kw):
    out = []
    for freq, seconds in notes:
        out += tone(freq, seconds, **kw)
        out += [0.0] * int(gap * RATE)
    return out


def click():
    # A short, bright tick: a fast-decaying 2 kHz burst.
    n = int(0.03 * RATE)
    return [0.6 * math.exp(-i / (0.004 * RATE)) * math.sin(2 * math.pi * 2000 * i / RATE) for i in range(n)]


def ambient_loop(seconds=2.0):
    # A soft pad whose partials all complete whole cycles in the loop length, so the loop joins seamlessly.
    n = int(seconds * RATE)
    partials = [(110.0, 0.30), (165.0, 0.20), (220.0, 0.12), (277.5, 0.08)]
    out = []
    for i in range(n):
        t = i / RATE
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * t / seconds)  # one slow swell per loop
        out.append(swell * sum(g * math.sin(2 * math.pi * f * t) for f, g in partials))
    return out


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "content/sounds")
    out.mkdir(parents=True, exist_ok=True)
    # C major arpeggio up for a win, a falling minor line for a loss.
    write(out / "win.wav", sequence([(523.25, 0.12), (659.25, 0.12), (783.99, 0.12), (1046.5, 0.35)]))
    write(out / "lose.wav", sequence([(392.0, 0.18), (349.23, 0.18), (311.13, 0.18), (233.08, 0.45)],
                                     harmonics=(1.0, 0.5, 0.25)))
    write(out / "click.wav", click())
    write(out / "ambient.wav", ambient_loop())
    for f in sorted(out.glob("*.wav")):
        print(f, f.stat().st_size, "bytes")


if __name__ == "__main__":
    main()
