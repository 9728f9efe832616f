#!/usr/bin/env python3
"""Writes the program's six short interface sounds into src/app/resources/.

Each is 16-bit PCM, mono, 22050 Hz and well under a second. The sounds are synthesised from sine tones with soft
envelopes; the noise in the click and the knock comes from a fixed seed, so every run writes the same bytes.
Run from the repository's root: tools/make-sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 0.55 * 32767
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "app", "resources")


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(into, samples, start_seconds):
    start = int(start_seconds * RATE)
    need = start + len(samples)
    if len(into) < need:
        into.extend([0.0] * (need - len(into)))
    for i, s in enumerate(samples):
        into[start + i] += s


def tone(freq, seconds, decay, attack=0.006, harmonic=0.15, glide_to=None):
    """A sine with a little second harmonic, a short attack and an exponential decay (decay in seconds)."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / n)
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack) * math.exp(-t / decay)
        # a short fade at the very end avoids a click when the sound stops
        env *= min(1.0, (n - i) / (0.004 * RATE))
        out.append(env * (math.sin(phase) + harmonic * math.sin(2 * phase)) / (1 + harmonic))
    return out


def knock(seconds, seed):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 190 - 70 * min(1.0, t / 0.05)
        phase += 2 * math.pi * f / RATE
        body = math.sin(phase) * math.exp(-t / 0.035)
        tap = (rng.random() * 2 - 1) * math.exp(-t / 0.004) * 0.5
        out.append(min(1.0, t / 0.001) * (body + tap) * min(1.0, (n - i) / (0.004 * RATE)))
    return out


def click():
    rng = random.Random(7)
    n = int(0.035 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        s = math.sin(2 * math.pi * 2600 * t) * math.exp(-t / 0.006)
        s += (rng.random() * 2 - 1) * math.exp(-t / 0.0015) * 0.3
        out.append(s * min(1.0, (n - i) / (0.003 * RATE)))
    return out


def quorix():
    out = silence(0.0)
    for k, f in enumerate((523.25, 659.25, 783.99, 1046.50)):
        mix(out, [0.45 * s for s in tone(f, 0.55 - 0.08 * k, 0.18)], 0.08 * k)
    return out


def opening():
    out = silence(0.0)
    mix(out, tone(587.33, 0.10, 0.06), 0.0)
    mix(out, tone(880.00, 0.16, 0.07), 0.07)
    return out


def closing():
    out = silence(0.0)
    mix(out, tone(880.00, 0.10, 0.06), 0.0)
    mix(out, tone(587.33, 0.18, 0.08), 0.07)
    return out


def question():
    out = silence(0.0)
    mix(out, tone(392.00, 0.14, 0.09), 0.0)
    mix(out, tone(587.33, 0.24, 0.10, glide_to=659.25), 0.12)
    return out


def knocking():
    out = silence(0.0)
    mix(out, knock(0.14, 3), 0.0)
    mix(out, knock(0.14, 5), 0.16)
    return out


def write(name, samples):
    top = max(1e-9, max(abs(s) for s in samples))
    frames = b"".join(struct.pack("<h", int(round(s / top * PEAK))) for s in samples)
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("quorix.wav", quorix())
    write("click.wav", click())
    write("open.wav", opening())
    write("close.wav", closing())
    write("frage.wav", question())
    write("knock.wav", knocking())
