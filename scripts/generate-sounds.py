#!/usr/bin/env python3
"""Writes Tessera's music and sound effects as small WAV files under content/sounds/.

Everything is synthesised here from sine, triangle, square and noise voices, so the game needs no
outside audio. The output is deterministic (fixed random seed): running it again gives the same
bytes. Mono, 11025 Hz, 8-bit keeps the whole set small. Licence of the generated files: CC0 1.0
(see content/sounds/LICENSE.md)."""

import math
import os
import random
import struct
import sys
import wave

RATE = 11025
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def note(name):
    """'A4' -> Hz; '-' is a rest."""
    if name == "-":
        return 0.0
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12.0)


def voice(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "pulse":
        return 1.0 if p < 0.25 else -1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    return 4.0 * abs(p - 0.5) - 1.0  # triangle


def tone(buf, start, seconds, freq, kind="triangle", volume=0.3, attack=0.01, release=0.08, slide=0.0):
    n = int(seconds * RATE)
    s0 = int(start * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= min(1.0, (seconds - t) / release) if release > 0 else 1.0
        f = freq * (1.0 + slide * t / seconds)
        phase += f / RATE
        if s0 + i < len(buf):
            buf[s0 + i] += volume * env * voice(kind, phase)


def noise(buf, start, seconds, volume=0.3, decay=20.0, rng=None):
    rng = rng or random.Random(1)
    s0 = int(start * RATE)
    last = 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        last = 0.6 * last + 0.4 * rng.uniform(-1, 1)  # a softer, brown-ish noise
        if s0 + i < len(buf):
            buf[s0 + i] += volume * math.exp(-decay * t) * last


def save(path, buf):
    path = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-9, max(abs(x) for x in buf))
    scale = min(1.0, 0.95 / peak)
    frames = bytes(max(0, min(255, int(128 + 127 * x * scale))) for x in buf)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(frames)
    return path


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def music(melody, bass, beat, lead="triangle", pad="sine", volume=0.25):
    """A loop: the melody over a bass line, each a list of note names per beat."""
    length = beat * len(melody)
    buf = silence(length)
    for i, n in enumerate(melody):
        f = note(n)
        if f:
            tone(buf, i * beat, beat * 0.95, f, lead, volume, 0.01, beat * 0.4)
    bar = beat * len(melody) / len(bass)
    for i, n in enumerate(bass):
        f = note(n)
        if f:
            tone(buf, i * bar, bar, f, pad, volume * 0.8, 0.05, bar * 0.3)
    return buf


def tracks():
    # Each zone its own mood: the village calm in C major, the fields brighter, the dungeon and
    # jail in minor, the boss fast and low, PvP urgent.
    yield "music/Village.wav", music(
        ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "-", "D5", "E5", "G5", "E5", "D5", "C5", "D5", "-"],
        ["C3", "A2", "F2", "G2"], 0.4)
    yield "music/Field.wav", music(
        ["G5", "A5", "B5", "D6", "B5", "A5", "G5", "E5", "G5", "A5", "B5", "A5", "G5", "E5", "D5", "-"],
        ["G2", "E2", "C3", "D3"], 0.32, lead="pulse")
    yield "music/Dungeon.wav", music(
        ["A4", "-", "C5", "B4", "A4", "-", "E4", "-", "F4", "-", "E4", "D4", "E4", "-", "-", "-"],
        ["A2", "F2", "D2", "E2"], 0.45, pad="triangle")
    yield "music/Boss.wav", music(
        ["D4", "D4", "F4", "D4", "G#4", "A4", "D4", "C5", "D4", "D4", "F4", "D4", "A4", "G#4", "F4", "E4"],
        ["D2", "D2", "Bb1", "A1"], 0.22, lead="square", pad="saw", volume=0.2)
    yield "music/Jail.wav", music(
        ["E4", "-", "-", "G4", "F#4", "-", "E4", "-", "B3", "-", "-", "-", "C4", "B3", "A3", "-"],
        ["E2", "C2", "A1", "B1"], 0.5)
    yield "music/Pvp.wav", music(
        ["E5", "E5", "D5", "E5", "G5", "E5", "D5", "B4", "E5", "E5", "D5", "E5", "A5", "G5", "E5", "D5"],
        ["E2", "E2", "C2", "D2"], 0.24, lead="pulse", pad="square", volume=0.18)


def effects():
    rng = random.Random(7)

    def fx(seconds, *parts):
        buf = silence(seconds)
        for part in parts:
            part(buf)
        return buf

    yield "ui/Trumpet.wav", fx(0.9, lambda b: [tone(b, i * 0.15, 0.14 if i < 3 else 0.45, note(n), "saw", 0.35)
                                              for i, n in enumerate(["C5", "E5", "G5", "C6"])])
    yield "ui/Loot.wav", fx(0.3, lambda b: [tone(b, i * 0.07, 0.1, note(n), "square", 0.25)
                                           for i, n in enumerate(["A5", "C#6", "E6"])])
    yield "ui/Coins.wav", fx(0.35, lambda b: [tone(b, i * 0.08, 0.2, note(n), "sine", 0.35)
                                             for i, n in enumerate(["B6", "E7"])])
    yield "ui/Click.wav", fx(0.06, lambda b: tone(b, 0, 0.05, 1200, "square", 0.25, 0.001, 0.03))
    yield "ui/Popup.wav", fx(0.25, lambda b: tone(b, 0, 0.22, note("E5"), "sine", 0.3, 0.005, 0.15, slide=0.5))
    yield "world/Footstep.wav", fx(0.5, lambda b: noise(b, 0.0, 0.12, 0.5, 40, rng),
                                   lambda b: noise(b, 0.25, 0.12, 0.4, 40, rng))
    yield "world/Hit.wav", fx(0.2, lambda b: noise(b, 0, 0.18, 0.6, 25, rng),
                              lambda b: tone(b, 0, 0.1, 180, "square", 0.2, 0.001, 0.08, slide=-0.5))
    yield "world/Death.wav", fx(0.7, lambda b: tone(b, 0, 0.65, 300, "saw", 0.3, 0.01, 0.3, slide=-0.7))
    yield "skills/Slash.wav", fx(0.25, lambda b: noise(b, 0, 0.22, 0.6, 14, rng))
    yield "skills/Whirl.wav", fx(0.5, lambda b: noise(b, 0, 0.45, 0.5, 5, rng),
                                 lambda b: tone(b, 0, 0.45, 220, "triangle", 0.2, 0.05, 0.2, slide=1.0))
    yield "skills/Bow.wav", fx(0.25, lambda b: tone(b, 0, 0.2, 700, "triangle", 0.35, 0.001, 0.15, slide=-0.6))
    yield "skills/Volley.wav", fx(0.45, lambda b: [tone(b, i * 0.1, 0.18, 750 - 60 * i, "triangle", 0.3, 0.001, 0.1, slide=-0.6)
                                                   for i in range(3)])
    yield "skills/Bolt.wav", fx(0.35, lambda b: tone(b, 0, 0.3, 900, "square", 0.25, 0.001, 0.2, slide=-0.8),
                                lambda b: noise(b, 0, 0.3, 0.2, 10, rng))
    yield "skills/Fireball.wav", fx(0.6, lambda b: noise(b, 0, 0.55, 0.6, 4, rng),
                                    lambda b: tone(b, 0, 0.5, 120, "saw", 0.2, 0.05, 0.3, slide=-0.3))
    yield "skills/Heal.wav", fx(0.6, lambda b: [tone(b, i * 0.1, 0.3, note(n), "sine", 0.25, 0.02, 0.2)
                                               for i, n in enumerate(["C5", "E5", "G5", "C6"])])
    yield "skills/Smite.wav", fx(0.4, lambda b: tone(b, 0, 0.35, note("G4"), "square", 0.3, 0.001, 0.25, slide=0.4),
                                 lambda b: noise(b, 0, 0.2, 0.3, 20, rng))


def main():
    written = []
    for path, buf in list(tracks()) + list(effects()):
        written.append(save(path, buf))
    total = sum(os.path.getsize(p) for p in written)
    print(f"{len(written)} files, {total // 1024} KiB, in {os.path.normpath(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
