#!/usr/bin/env python3
"""Makes every sound and music clip of the game from code and writes them as
OGG Vorbis under assets/audio/, with the clip list assets/audio/audio.json.

  sfx/    the sound list's effects (race, UI, announcer), played by name
  music/  the music list: three loops and two results stings
  car/    the clips the car templates name (engine note per class, skid, ...)

Everything is synthesised here with the standard library (one-pole filters,
pulse trains, a small step sequencer); the announcer lines are spoken by
espeak-ng and roughened by sox, which also encodes the OGG files (its vorbis
format comes with Debian's libsox-fmt-base; scripts/setup installs sox and
espeak-ng). The build and the game never run this: the results are committed.

Run from the repository root:  python3 tools/gen_audio.py [--only NAME ...]
"""
import array
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave
from multiprocessing import Pool

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "assets", "audio"))
SR = 44100        # effects
SR_MUSIC = 32000  # music: mono at a lower rate keeps the loops small
OGG_QUALITY = 3
TAU = 2 * math.pi

# ---- small DSP kit ---------------------------------------------------------------


def lowpass(x, fc, sr, circular=False):
    """One-pole low-pass. `circular`: settle on the end first, so a loop has no seam."""
    a = math.exp(-TAU * fc / sr)
    b = 1 - a
    y = [0.0] * len(x)
    s = 0.0
    if circular:
        for v in x:
            s = b * v + a * s
    for i, v in enumerate(x):
        s = b * v + a * s
        y[i] = s
    return y


def highpass(x, fc, sr, circular=False):
    lp = lowpass(x, fc, sr, circular)
    return [v - l for v, l in zip(x, lp)]


def bandpass(x, lo, hi, sr, circular=False):
    return lowpass(highpass(x, lo, sr, circular), hi, sr, circular)


def noise(n, rng):
    return [rng.uniform(-1, 1) for _ in range(n)]


def mix_into(buf, src, at, gain=1.0, wrap=False):
    """Adds `src` into `buf` from sample `at`; `wrap` folds the tail onto the start."""
    n = len(buf)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def normalize(x, peak):
    m = max(1e-9, max(abs(v) for v in x))
    k = peak / m
    return [v * k for v in x]


def soft_clip(x, drive=1.0):
    t = math.tanh(drive)
    return [math.tanh(v * drive) / t for v in x]


def fade(x, fade_in, fade_out, sr):
    n = len(x)
    a, b = int(fade_in * sr), int(fade_out * sr)
    y = list(x)
    for i in range(min(a, n)):
        y[i] *= i / a
    for i in range(min(b, n)):
        y[n - 1 - i] *= i / b
    return y


def env_ad(n, attack, decay, sr):
    """Attack then exponential decay (decay = time constant in seconds)."""
    a = max(1, int(attack * sr))
    out = [0.0] * n
    for i in range(n):
        out[i] = i / a if i < a else math.exp(-(i - a) / (decay * sr))
    return out


def tone(freq, dur, sr, shape="sine", amp=1.0, sweep_to=None):
    """A tone whose frequency glides exponentially to `sweep_to`."""
    n = int(dur * sr)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (i / n)
        ph += f / sr
        p = ph % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2 * p - 1
        else:  # triangle
            v = 4 * abs(p - 0.5) - 1
        out[i] = v * amp
    return out


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def silence(dur, sr):
    return [0.0] * int(dur * sr)


# ---- writing -------------------------------------------------------------------------


def write_ogg(rel, samples, sr):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pcm = array.array("h", (max(-32767, min(32767, int(v * 32767))) for v in samples))
    with tempfile.NamedTemporaryFile(suffix=".wav", delete=False) as tmp:
        wav = tmp.name
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())
    subprocess.run(["sox", "-R", wav, "-C", str(OGG_QUALITY), path], check=True)
    os.unlink(wav)


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1
        data = array.array("h", w.readframes(w.getnframes()))
    return [v / 32768 for v in data], w.getframerate()


# ---- the engine notes -------------------------------------------------------------
# A note is a train of firing pulses: each cylinder's firing is a damped ring of
# the exhaust (a few resonances) with a burst of combustion noise whose strength
# follows the load; cylinders differ a little in strength and timing, which
# gives the sub-harmonic burble. Pitch 1 is the note at about 2000 to 2700 rpm
# (a racing car is rarely at idle); the car doubles the pitch at top speed. The loop holds a whole number of engine cycles
# and wraps every tail, so it repeats without a seam.

ENGINES = {
    # firing Hz at pitch 1, cylinders, per-cylinder strength spread, timing jitter,
    # exhaust resonances (Hz, decay s, gain), load, noise, muffler cut-off, whine Hz
    "D": dict(fire=80, cyl=4, spread=0.10, jitter=0.02, res=[(220, 0.010, 1.0), (640, 0.004, 0.5)],
              load=0.55, noise=0.35, cutoff=2600, whine=0, body=0.5),
    "C": dict(fire=90, cyl=4, spread=0.16, jitter=0.03, res=[(180, 0.012, 1.0), (900, 0.003, 0.6)],
              load=0.7, noise=0.5, cutoff=3400, whine=2900, body=0.45),
    "B": dict(fire=125, cyl=6, spread=0.06, jitter=0.01, res=[(260, 0.010, 1.0), (1150, 0.003, 0.45)],
              load=0.65, noise=0.3, cutoff=4200, whine=0, body=0.4),
    "A": dict(fire=120, cyl=8, spread=0.30, jitter=0.02, res=[(140, 0.018, 1.0), (420, 0.006, 0.6)],
              load=0.8, noise=0.45, cutoff=2400, whine=0, body=0.7),
    "S": dict(fire=210, cyl=10, spread=0.08, jitter=0.008, res=[(330, 0.007, 1.0), (1600, 0.002, 0.7),
                                                                (2500, 0.0015, 0.35)],
              load=0.85, noise=0.4, cutoff=6500, whine=4100, body=0.35),
}


def engine_note(klass, seconds=2.0, sr=SR):
    p = ENGINES[klass]
    rng = random.Random("engine" + klass)
    n = int(seconds * sr)
    fires = max(p["cyl"], round(p["fire"] * seconds / p["cyl"]) * p["cyl"])  # whole engine cycles
    period = n / fires
    strength = [1 + rng.uniform(-p["spread"], p["spread"]) for _ in range(p["cyl"])]
    if klass == "A":  # cross-plane V8: two banks fire unevenly, the classic lope
        strength = [1.25, 0.75, 1.1, 0.8, 1.3, 0.7, 1.05, 0.85]
    offset = [rng.uniform(-p["jitter"], p["jitter"]) * period for _ in range(p["cyl"])]
    buf = [0.0] * n
    pulse_len = int(0.06 * sr)
    for k in range(fires):
        c = k % p["cyl"]
        at = int(k * period + offset[c]) % n
        g = strength[c]
        pulse = [0.0] * pulse_len
        for f, decay, gain in p["res"]:
            w = TAU * f * (1 + rng.uniform(-0.01, 0.01)) / sr
            d = 1 / (decay * sr)
            for i in range(pulse_len):
                pulse[i] += gain * math.exp(-i * d) * math.sin(w * i)
        # The exhaust valve's pop: a sharp, short push that carries the whole
        # harmonic series of the firing rate.
        popn = int(0.0015 * sr)
        for i in range(popn):
            pulse[i] += 1.6 * (1 - i / popn)
        # Combustion noise rises with load and decays fast.
        nd = 1 / (0.004 * sr)
        amt = p["noise"] * (0.4 + p["load"])
        for i in range(pulse_len):
            pulse[i] += amt * rng.uniform(-1, 1) * math.exp(-i * nd)
        mix_into(buf, pulse, at, g, wrap=True)
    # The block's low hum at the firing rate and the crank rate.
    crank = fires / p["cyl"] * 2 / seconds  # revolutions per second
    for i in range(n):
        t = i / sr
        buf[i] += 0.4 * p["body"] * (math.sin(TAU * (fires / seconds) * t) + 0.5 * math.sin(TAU * crank * t))
    buf = lowpass(buf, p["cutoff"], sr, circular=True)
    buf = highpass(buf, 35, sr, circular=True)
    if p["whine"]:  # turbo or gear whine, a whole number of cycles per loop
        wf = round(p["whine"] * seconds) / seconds
        for i in range(n):
            buf[i] += 0.04 * math.sin(TAU * wf * i / sr) * (1 + 0.3 * math.sin(TAU * i / n * 4))
    # The clipping's new overtones are cut back to the muffler's band.
    return normalize(lowpass(soft_clip(normalize(buf, 0.9), 1.4), p["cutoff"] * 2, sr, circular=True), 0.9)


# ---- tyres, impacts, nitro ---------------------------------------------------------------


def squeal(seconds=1.5, sr=SR):
    rng = random.Random("skid")
    n = int(seconds * sr)
    buf = [0.0] * n
    for base, amp, wobble, rate in ((930, 1.0, 25, 3), (1395, 0.5, 40, 5), (1860, 0.3, 55, 7), (2790, 0.12, 70, 4)):
        f0 = round(base * seconds) / seconds  # whole cycles in the loop
        ph = 0.0
        for i in range(n):
            x = i / n
            f = f0 + wobble * math.sin(TAU * rate * x) + 0.5 * wobble * math.sin(TAU * (rate + 6) * x + 1)
            ph += f / sr
            am = 0.75 + 0.25 * math.sin(TAU * (rate * 3) * x)
            buf[i] += amp * am * math.sin(TAU * ph)
    hiss = bandpass(noise(n, rng), 1500, 5000, sr, circular=True)
    buf = [v + 0.5 * h for v, h in zip(buf, hiss)]
    # The phase sums to whole cycles only approximately: blend the ends.
    return soft_clip(normalize(loop_blend(buf, int(0.05 * sr)), 0.8), 1.2)


def loop_blend(x, overlap):
    """Folds the last `overlap` samples onto the start with a cross-fade."""
    n = len(x) - overlap
    y = x[:n]
    for i in range(overlap):
        w = i / overlap
        y[i] = x[n + i] * (1 - w) + x[i] * w
    return y


def impact(heavy, sr=SR):
    rng = random.Random("impact%d" % heavy)
    dur = 1.2 if heavy else 0.5
    n = int(dur * sr)
    thump = tone(110 if heavy else 170, dur, sr, sweep_to=40 if heavy else 70)
    e = env_ad(n, 0.002, 0.12 if heavy else 0.05, sr)
    crunch = lowpass(noise(n, rng), 3500 if heavy else 5000, sr)
    ce = env_ad(n, 0.001, 0.09 if heavy else 0.03, sr)
    out = [1.0 * t * a + 0.9 * c * b for t, a, c, b in zip(thump, e, crunch, ce)]
    # Sheet metal rings on.
    for f, g, d in ((523, 0.25, 0.25), (1187, 0.18, 0.18), (1733, 0.12, 0.12), (2411, 0.08, 0.09)):
        f = f * (0.8 if heavy else 1.1)
        r = tone(f, dur, sr)
        re = env_ad(n, 0.001, d * (1.6 if heavy else 0.7), sr)
        out = [o + g * v * w for o, v, w in zip(out, r, re)]
    if heavy:  # debris after the hit
        for _ in range(9):
            at = int(rng.uniform(0.08, 0.6) * sr)
            m = int(0.03 * sr)
            bit = [rng.uniform(-1, 1) * math.exp(-i / (0.006 * sr)) for i in range(m)]
            mix_into(out, highpass(bit, 1500, sr), at, rng.uniform(0.15, 0.35))
    return soft_clip(normalize(out, 0.95), 1.6)


def jet(stage, seconds=2.0, sr=SR):
    rng = random.Random("jet%d" % stage)
    n = int(seconds * sr)
    roar = bandpass(noise(n, rng), 300 if stage == 1 else 200, 2500 if stage == 1 else 5000, sr, circular=True)
    hiss = highpass(noise(n, rng), 4000, sr, circular=True)
    rumble = lowpass(noise(n, rng), 120, sr, circular=True)
    out = [0.0] * n
    for i in range(n):
        x = i / n
        flutter = 1 + 0.15 * math.sin(TAU * 14 * x) + 0.08 * math.sin(TAU * 23 * x + 2)
        out[i] = flutter * (roar[i] + (0.25 if stage == 1 else 0.5) * hiss[i]) + (0 if stage == 1 else 6) * rumble[i]
    if stage == 2:  # the afterburner's tone
        f = round(95 * seconds) / seconds
        for i in range(n):
            out[i] += 0.25 * math.sin(TAU * f * i / sr) * (1 + 0.3 * math.sin(TAU * 7 * i / n))
    return soft_clip(normalize(out, 0.85 if stage == 1 else 0.95), 1.5)


def touch_ground(sr=SR):
    rng = random.Random("land")
    n = int(0.6 * sr)
    thud = tone(85, 0.6, sr, sweep_to=45)
    e = env_ad(n, 0.003, 0.08, sr)
    clunk = bandpass(noise(n, rng), 300, 1800, sr)
    ce = env_ad(n, 0.001, 0.025, sr)
    out = [t * a + 0.6 * c * b for t, a, c, b in zip(thud, e, clunk, ce)]
    spring = tone(310, 0.6, sr)  # the suspension's rattle
    se = env_ad(n, 0.02, 0.1, sr)
    out = [o + 0.12 * s * w * math.sin(TAU * 18 * i / sr) for i, (o, s, w) in enumerate(zip(out, spring, se))]
    return soft_clip(normalize(out, 0.9), 1.3)


def jet_stop(sr=SR):
    rng = random.Random("jetstop")
    dur = 0.7
    n = int(dur * sr)
    hiss = highpass(noise(n, rng), 2500, sr)
    out = [0.0] * n
    for i in range(n):
        x = i / n
        out[i] = hiss[i] * (min(1, x * 40)) * math.exp(-x * 5)
    pop = tone(160, 0.15, sr, sweep_to=60)
    mix_into(out, [v * math.exp(-i / (0.03 * sr)) for i, v in enumerate(pop)], 0, 0.8)
    return normalize(lowpass(out, 9000, sr), 0.8)


# ---- race sounds -------------------------------------------------------------------------


def beep(freq, dur, sr=SR, amp=1.0):
    t = tone(freq, dur, sr, "square")
    t2 = tone(freq * 2, dur, sr)
    n = len(t)
    e = [min(1, i / (0.004 * sr)) * min(1, (n - i) / (0.03 * sr)) for i in range(n)]
    return lowpass([(0.6 * a + 0.4 * b) * w * amp for a, b, w in zip(t, t2, e)], 5000, sr)


def race_start(sr=SR):
    # Beeps on "3", "2", "1" and the long one on "GO", as the count-down shows them.
    out = silence(5.8, sr)
    for at in (0.0, 1.1, 2.7):
        mix_into(out, beep(784, 0.28, sr), int(at * sr))
    mix_into(out, beep(1568, 0.95, sr), int(4.7 * sr))
    mix_into(out, beep(1175, 0.95, sr, 0.5), int(4.7 * sr))
    return normalize(out, 0.9)


def passby(horn, sr=SR):
    rng = random.Random("passby%d" % horn)
    dur = 2.6
    n = int(dur * sr)
    out = [0.0] * n
    ph = ph2 = 0.0
    road = lowpass(noise(n, rng), 900, sr)
    for i in range(n):
        t = i / sr - 1.2  # closest at 1.2 s
        # Doppler for 25 m/s passing 4 m away.
        v_rad = 25 * (25 * t) / math.sqrt((25 * t) ** 2 + 16)
        shift = 343 / (343 + v_rad)
        dist = math.sqrt((25 * t) ** 2 + 16)
        amp = 4 / dist
        f = 95 * shift
        ph += f / sr
        ph2 += 2.03 * f / sr
        eng = math.sin(TAU * ph) + 0.5 * math.sin(TAU * ph2) + 0.3 * (1 if (ph * 3) % 1 < 0.5 else -1)
        out[i] = amp * (0.5 * eng + 1.2 * road[i])
    if horn:  # two horn tones, the usual pair a minor third apart
        for i in range(int(0.55 * sr), int(1.45 * sr)):
            t = i / sr - 1.2
            v_rad = 25 * (25 * t) / math.sqrt((25 * t) ** 2 + 16)
            s = 343 / (343 + v_rad)
            amp = 4 / math.sqrt((25 * t) ** 2 + 16)
            x = i / sr
            h = sum((1 if (x * f * s) % 1 < 0.5 else -1) for f in (415, 494))
            out[i] += 0.25 * amp * h
    return fade(soft_clip(normalize(lowpass(out, 4500, sr), 0.9), 1.2), 0.2, 0.4, sr)


def warning_loop(sr=SR):
    # Two urgent beeps a second, repeating.
    out = silence(1.0, sr)
    mix_into(out, beep(988, 0.12, sr), 0)
    mix_into(out, beep(988, 0.12, sr), int(0.2 * sr))
    return normalize(out, 0.8)


def result_count(sr=SR):
    # Fast ticks while the score counts up; loops until stopped.
    out = silence(0.5, sr)
    for k in range(8):
        b = tone(1760 if k % 2 else 2093, 0.03, sr, "sine")
        b = [v * min(1, i / 40) * math.exp(-i / (0.008 * sr)) for i, v in enumerate(b)]
        mix_into(out, b, int((k * 0.0625 + 0.004) * sr))
    return normalize(out, 0.6)


def brass(freqs, dur, sr=SR, bright=3000):
    n = int(dur * sr)
    out = [0.0] * n
    for f in freqs:
        for det in (-0.004, 0.0, 0.005):
            t = tone(f * (1 + det), dur, sr, "saw")
            out = [o + v for o, v in zip(out, t)]
    e = [min(1, i / (0.02 * sr)) * math.exp(-max(0, i - 0.1 * sr) / (0.5 * dur * sr)) for i in range(n)]
    return lowpass([v * w for v, w in zip(out, e)], bright, sr)


def finish(win, sr=SR):
    out = silence(2.8, sr)
    if win:  # rising major fanfare
        notes = [(60, 0.0, 0.18), (64, 0.16, 0.18), (67, 0.32, 0.18), (72, 0.48, 2.2)]
        for m, at, d in notes:
            mix_into(out, brass([midi_hz(m), midi_hz(m - 12)], d, sr, 3500), int(at * sr), 0.5)
        mix_into(out, brass([midi_hz(64), midi_hz(67)], 2.2, sr, 2500), int(0.48 * sr), 0.3)
    else:  # falling minor, slow
        notes = [(67, 0.0, 0.35), (63, 0.35, 0.35), (60, 0.7, 0.35), (55, 1.05, 1.7)]
        for m, at, d in notes:
            mix_into(out, brass([midi_hz(m), midi_hz(m - 12)], d, sr, 1800), int(at * sr), 0.5)
    return fade(normalize(out, 0.9), 0.0, 0.3, sr)


def pickup(sr=SR):
    out = silence(0.6, sr)
    for k, m in enumerate((76, 81, 88, 93)):
        b = tone(midi_hz(m), 0.25, sr, "triangle")
        b = [v * math.exp(-i / (0.06 * sr)) for i, v in enumerate(b)]
        mix_into(out, b, int(k * 0.05 * sr), 0.7)
    rng = random.Random("pickup")
    sparkle = highpass(noise(len(out), rng), 6000, sr)
    out = [o + 0.2 * s * math.exp(-i / (0.12 * sr)) for i, (o, s) in enumerate(zip(out, sparkle))]
    return normalize(out, 0.85)


def city_break(sr=SR):
    rng = random.Random("break")
    out = impact(False, sr)[: int(0.5 * sr)] + [0.0] * int(0.5 * sr)
    out = [v * 0.6 for v in out]
    for _ in range(14):  # splinters of plastic and wood
        at = int(rng.uniform(0.0, 0.55) * sr)
        m = int(rng.uniform(0.02, 0.06) * sr)
        f = rng.uniform(700, 2600)
        bit = [math.sin(TAU * f * i / sr) * rng.uniform(0.4, 1) * math.exp(-i / (0.01 * sr)) for i in range(m)]
        mix_into(out, bit, at, rng.uniform(0.2, 0.45))
    crack = highpass(noise(int(0.08 * sr), rng), 1200, sr)
    mix_into(out, [v * math.exp(-i / (0.015 * sr)) for i, v in enumerate(crack)], 0, 0.9)
    return normalize(out, 0.95)


def load_complete(sr=SR):
    out = silence(1.0, sr)
    for k, m in enumerate((72, 79, 84)):
        b = tone(midi_hz(m), 0.6, sr, "sine")
        b2 = tone(midi_hz(m) * 2, 0.6, sr, "sine")
        mix_into(out, [(v + 0.3 * w) * math.exp(-i / (0.15 * sr)) for i, (v, w) in enumerate(zip(b, b2))],
                 int(k * 0.09 * sr), 0.6)
    return normalize(out, 0.8)


# ---- UI ----------------------------------------------------------------------------------


def ui_click(sr=SR):
    n = int(0.05 * sr)
    t = tone(2200, 0.05, sr, "triangle", sweep_to=1400)
    return normalize([v * math.exp(-i / (0.008 * sr)) for i, v in enumerate(t)], 0.7)


def two_notes(m1, m2, shape, sr=SR, gap=0.07):
    out = silence(0.3, sr)
    for k, m in enumerate((m1, m2)):
        b = tone(midi_hz(m), 0.18, sr, shape)
        mix_into(out, [v * math.exp(-i / (0.05 * sr)) for i, v in enumerate(b)], int(k * gap * sr))
    return normalize(lowpass(out, 6000, sr), 0.7)


def ui_popup(sr=SR):
    rng = random.Random("popup")
    n = int(0.3 * sr)
    w = bandpass(noise(n, rng), 600, 4000, sr)
    out = [v * math.sin(math.pi * i / n) ** 2 for i, v in enumerate(w)]
    blip = tone(660, 0.3, sr, "sine", sweep_to=1320)
    out = [o + 0.3 * b * math.sin(math.pi * i / n) for i, (o, b) in enumerate(zip(out, blip))]
    return normalize(out, 0.6)


def ui_coin(sr=SR):
    out = silence(0.45, sr)
    for k, m in enumerate((83, 88)):
        b = tone(midi_hz(m), 0.35, sr, "square")
        mix_into(out, [v * math.exp(-i / (0.09 * sr)) for i, v in enumerate(b)], int(k * 0.07 * sr), 0.5)
    return normalize(lowpass(out, 7000, sr), 0.7)


def ui_upgrade(sr=SR):
    out = silence(0.7, sr)
    for k, m in enumerate((67, 71, 74, 79, 83)):
        b = tone(midi_hz(m), 0.3, sr, "triangle")
        mix_into(out, [v * math.exp(-i / (0.07 * sr)) for i, v in enumerate(b)], int(k * 0.06 * sr), 0.6)
    return normalize(out, 0.75)


# ---- the announcer -------------------------------------------------------------------------

VOICE_LINES = {
    "voice_crash_no_good": "No good!",
    "voice_crash_thatisgonnahur": "That is gonna hurt!",
    "voice_crash_thatisgonnahur2": "Ooh! That's gonna hurt!",
    "voice_crash_wipe_our": "Wipe out!",
    "voice_fly": "You're flying!",
    "voice_good_1": "Good move!",
    "voice_good_2": "Great driving!",
    "voice_unbelievebal": "Unbelievable!",
}


def announcer(name, text):
    """espeak-ng's voice, lower and slower, compressed, driven and with a
    touch of stadium: short and loud enough to cut through the engines."""
    out = os.path.join(ROOT, "sfx", name + ".ogg")
    with tempfile.TemporaryDirectory() as d:
        raw = os.path.join(d, "raw.wav")
        subprocess.run(["espeak-ng", "-v", "en-us+m3", "-s", "140", "-p", "30", "-a", "180", "-w", raw, text],
                       check=True)
        subprocess.run(["sox", "-R", raw, "-r", str(SR), "-C", str(OGG_QUALITY), out,
                        "gain", "-8", "highpass", "120", "pitch", "-180", "tempo", "0.95",
                        "overdrive", "8", "10",
                        "compand", "0.003,0.08", "6:-60,-60,-30,-12,-12,-6,0,-3", "-10", "-60", "0.02",
                        "equalizer", "2800", "1q", "5", "equalizer", "180", "1q", "3",
                        "reverb", "22", "40", "55", "gain", "-n", "-1", "pad", "0.05", "0.1"], check=True)


# ---- the music sequencer -------------------------------------------------------------------
# A track is a list of bars; each bar names a chord and patterns for the parts
# (drums, bass, arpeggio, pad, lead). Notes are rendered once per distinct
# (instrument, pitch, length) and added into one buffer whose tails wrap onto
# its start, so the loop's end runs into its beginning without a seam.


class Synth:
    def __init__(self, sr, seed):
        self.sr = sr
        self.rng = random.Random(seed)
        self.cache = {}

    def note(self, inst, m, dur):
        key = (inst, m, round(dur, 4))
        if key not in self.cache:
            self.cache[key] = getattr(self, "_" + inst)(m, dur)
        return self.cache[key]

    def _kick(self, m, dur):
        sr = self.sr
        t = tone(150, 0.35, sr, sweep_to=42)
        return [v * math.exp(-i / (0.09 * sr)) for i, v in enumerate(t)]

    def _softkick(self, m, dur):
        sr = self.sr
        t = tone(110, 0.3, sr, sweep_to=50)
        return [0.7 * v * math.exp(-i / (0.07 * sr)) for i, v in enumerate(t)]

    def _snare(self, m, dur):
        sr = self.sr
        n = int(0.25 * sr)
        nz = highpass(noise(n, self.rng), 1200, sr)
        body = tone(190, 0.25, sr, sweep_to=150)
        return [(0.8 * a * math.exp(-i / (0.06 * sr)) + 0.5 * b * math.exp(-i / (0.03 * sr)))
                for i, (a, b) in enumerate(zip(nz, body))]

    def _hat(self, m, dur):
        sr = self.sr
        n = int(0.06 * sr)
        nz = highpass(noise(n, self.rng), 7000, sr)
        return [0.35 * v * math.exp(-i / (0.012 * sr)) for i, v in enumerate(nz)]

    def _shaker(self, m, dur):
        sr = self.sr
        n = int(0.09 * sr)
        nz = bandpass(noise(n, self.rng), 4000, 9000, sr)
        return [0.2 * v * math.sin(math.pi * i / n) for i, v in enumerate(nz)]

    def _bass(self, m, dur):
        sr = self.sr
        f = midi_hz(m)
        n = int(dur * sr)
        a = tone(f, dur, sr, "saw")
        b = tone(f * 1.004, dur, sr, "saw")
        e = [min(1, i / 80) * (0.55 + 0.45 * math.exp(-i / (0.08 * sr))) * min(1, (n - i) / 200) for i in range(n)]
        return lowpass(lowpass([(x + y) * w * 0.5 for x, y, w in zip(a, b, e)], 700, sr), 1400, sr)

    def _warmbass(self, m, dur):
        sr = self.sr
        f = midi_hz(m)
        n = int(dur * sr)
        a = tone(f, dur, sr, "triangle")
        e = [min(1, i / 300) * math.exp(-i / (0.6 * sr)) * min(1, (n - i) / 400) for i in range(n)]
        return [0.9 * x * w for x, w in zip(a, e)]

    def _pluck(self, m, dur):
        sr = self.sr
        f = midi_hz(m)
        n = int(max(dur, 0.3) * sr)
        a = tone(f, n / sr, sr, "square")
        b = tone(f * 1.007, n / sr, sr, "saw")
        e = [min(1, i / 60) * math.exp(-i / (0.12 * sr)) for i in range(n)]
        return lowpass([(0.5 * x + 0.5 * y) * w * 0.45 for x, y, w in zip(a, b, e)], 2600, sr)

    def _pad(self, m, dur):
        sr = self.sr
        f = midi_hz(m)
        # The release rings past the note, under the next chord's attack, so
        # chord changes cross-fade instead of dipping.
        held, rel = int(dur * sr), int(0.45 * sr)
        n = held + rel
        out = [0.0] * n
        for det in (-0.006, 0.0, 0.0065):
            t = tone(f * (1 + det), n / sr, sr, "saw")
            out = [o + v for o, v in zip(out, t)]
        att = int(0.3 * sr)
        e = [min(1, i / att) * (1 if i < held else 1 - (i - held) / rel) for i in range(n)]
        return lowpass(lowpass([o * w * 0.12 for o, w in zip(out, e)], 1300, sr), 2200, sr)

    def _lead(self, m, dur):
        sr = self.sr
        f = midi_hz(m)
        n = int(dur * sr)
        out = [0.0] * n
        ph = 0.0
        for i in range(n):
            vib = 1 + 0.006 * math.sin(TAU * 5.5 * i / sr) * min(1, i / (0.25 * sr))
            ph += f * vib / sr
            p = ph % 1
            out[i] = 0.6 * (2 * p - 1) + 0.4 * (1 if p < 0.5 else -1)
        e = [min(1, i / 200) * (0.7 + 0.3 * math.exp(-i / (0.1 * sr))) * min(1, (n - i) / 600) for i in range(n)]
        return lowpass([v * w * 0.35 for v, w in zip(out, e)], 3200, sr)

    def _epiano(self, m, dur):
        sr = self.sr
        f = midi_hz(m)
        n = int(max(dur, 0.8) * sr)
        out = [0.0] * n
        for i in range(n):
            t = i / sr
            mod = 1.2 * math.exp(-t * 6) * math.sin(TAU * f * 2 * t)
            out[i] = math.sin(TAU * f * t + mod) * math.exp(-t * 2.2) * min(1, i / 40)
        return [v * 0.35 for v in out]

    def _bell(self, m, dur):
        sr = self.sr
        f = midi_hz(m)
        n = int(1.2 * sr)
        out = [0.0] * n
        for i in range(n):
            t = i / sr
            out[i] = (math.sin(TAU * f * t) + 0.4 * math.sin(TAU * f * 2.76 * t) * math.exp(-t * 4)) * math.exp(-t * 3)
        return [v * 0.22 for v in out]


CHORDS = {  # root (MIDI) and intervals
    "Am": (57, (0, 3, 7)), "F": (53, (0, 4, 7)), "C": (48, (0, 4, 7)), "G": (55, (0, 4, 7)),
    "Dm": (50, (0, 3, 7)), "E": (52, (0, 4, 7)), "Em": (52, (0, 3, 7)), "Bb": (58, (0, 4, 7)),
    "Fmaj7": (53, (0, 4, 7, 11)), "Em7": (52, (0, 3, 7, 10)), "Dm7": (50, (0, 3, 7, 10)),
    "Cmaj7": (48, (0, 4, 7, 11)), "Am7": (57, (0, 3, 7, 10)), "G6": (55, (0, 4, 7, 9)),
    "Gm": (55, (0, 3, 7)), "Eb": (51, (0, 4, 7)), "Cm": (48, (0, 3, 7)), "D": (50, (0, 4, 7)),
}


def render_track(bpm, sr, bars, parts, seed, echo=None):
    """bars: list of (chord, set of part names); parts: name -> function
    (synth, chord, bar index, step seconds) -> list of (instrument, midi, start step, steps, gain)."""
    synth = Synth(sr, seed)
    step = 60.0 / bpm / 4  # a sixteenth
    bar_len = int(round(step * 16 * sr))
    n = bar_len * len(bars)
    buses = {}
    for b, (chord, active) in enumerate(bars):
        for name in active:
            bus, fn = parts[name]
            buf = buses.setdefault(bus, [0.0] * n)
            for inst, m, start, steps, gain in fn(synth, chord, b):
                src = synth.note(inst, m, steps * step)
                mix_into(buf, src, b * bar_len + int(round(start * step * sr)), gain, wrap=True)
    out = [0.0] * n
    for bus, buf in buses.items():
        if echo and bus in echo:  # a circular feedback echo: the loop feeds its own start
            delay_steps, fb = echo[bus]
            d = int(round(delay_steps * step * sr))
            y = list(buf)
            for _ in range(2):
                for i in range(n):
                    y[i] = buf[i] + fb * y[i - d]
            buf = y
        for i in range(n):
            out[i] += buf[i]
    out = soft_clip(normalize(out, 0.9), 1.1)
    return normalize(out, 0.7)  # music sits below the effects


def arp_pattern(order):
    def part(s, chord, b):
        root, iv = CHORDS[chord]
        tones = [root + 12 + i for i in iv] + [root + 24 + iv[0]]
        return [("pluck", tones[order[k % len(order)] % len(tones)], k, 1, 0.55) for k in range(16)]
    return part


def octave_bass(s, chord, b):
    root = CHORDS[chord][0] - 24
    return [("bass", root + (12 if k % 2 else 0), k * 2, 2, 0.8) for k in range(8)]


def pad_part(s, chord, b):
    root, iv = CHORDS[chord]
    return [("pad", root + i, 0, 16, 1.0) for i in iv]


def four_floor(s, chord, b):
    ev = [("kick", 0, k * 4, 1, 1.0) for k in range(4)]
    ev += [("snare", 0, 4, 1, 0.8), ("snare", 0, 12, 1, 0.8)]
    ev += [("hat", 0, k * 4 + 2, 1, 0.8) for k in range(4)]
    return ev


def hats16(s, chord, b):
    return [("hat", 0, k, 1, 0.5 if k % 2 else 0.3) for k in range(16)]


def lead_line(seed, density):
    rng = random.Random(seed)
    memo = {}

    def part(s, chord, b):
        # Phrases repeat every four bars with the chord's tones at the accents.
        key = (chord, b % 4)
        if key not in memo:
            root, iv = CHORDS[chord]
            scale = [0, 2, 3, 5, 7, 8, 10]
            ev, k = [], 0
            while k < 16:
                steps = rng.choice([2, 2, 3, 4]) if rng.random() < density else 4
                steps = min(steps, 16 - k)
                if k % 4 == 0:
                    m = root + 24 + rng.choice(iv)
                else:
                    m = 69 + rng.choice(scale) - 12 + 12 * (rng.random() < 0.3)
                if rng.random() < 0.85:
                    ev.append(("lead", m, k, steps, 0.7))
                k += steps
            memo[key] = ev
        return memo[key]
    return part


def racing_track():
    prog_a = ["Am", "F", "C", "G"]
    prog_b = ["Dm", "Am", "Bb", "E"]
    parts = {
        "drums": ("drums", four_floor), "hats": ("drums", hats16), "bass": ("bass", octave_bass),
        "arp": ("arp", arp_pattern([0, 1, 2, 3, 2, 1, 0, 2])), "pad": ("pad", pad_part),
        "lead": ("lead", lead_line("lead1", 0.6)),
    }
    bars = []
    bars += [(prog_a[b % 4], {"pad", "hats", "bass"}) for b in range(8)]
    bars += [(prog_a[b % 4], {"pad", "drums", "hats", "bass", "arp"}) for b in range(16)]
    bars += [(prog_b[b % 4], {"pad", "drums", "bass", "lead", "arp"}) for b in range(8)]
    bars += [(prog_a[b % 4], {"pad", "drums", "hats", "bass", "arp", "lead"}) for b in range(16)]
    return render_track(120, SR_MUSIC, bars, parts, "racing", echo={"lead": (3, 0.35), "arp": (6, 0.25)})


def racing_track2():
    prog_a = ["Em", "C", "G", "D"]
    prog_b = ["C", "D", "Em", "Em"]
    parts = {
        "drums": ("drums", four_floor), "hats": ("drums", hats16), "bass": ("bass", octave_bass),
        "arp": ("arp", arp_pattern([0, 2, 1, 3, 0, 2, 3, 1])), "pad": ("pad", pad_part),
        "lead": ("lead", lead_line("lead2", 0.8)),
    }
    bars = []
    bars += [(prog_a[b % 4], {"drums", "bass", "arp"}) for b in range(8)]
    bars += [(prog_a[b % 4], {"pad", "drums", "hats", "bass", "arp", "lead"}) for b in range(16)]
    bars += [(prog_b[b % 4], {"pad", "hats", "bass", "arp"}) for b in range(8)]
    bars += [(prog_a[b % 4], {"pad", "drums", "hats", "bass", "arp", "lead"}) for b in range(16)]
    return render_track(128, SR_MUSIC, bars, parts, "racing2", echo={"lead": (3, 0.3), "arp": (3, 0.2)})


def garage_track():
    prog = ["Fmaj7", "Em7", "Dm7", "Cmaj7", "Fmaj7", "Em7", "Am7", "G6"]

    def keys(s, chord, b):
        root, iv = CHORDS[chord]
        return [("epiano", root + 12 + i, 0, 8, 0.6) for i in iv] + \
               [("epiano", root + 12 + iv[1], 10, 6, 0.4), ("epiano", root + 12 + iv[-1], 12, 4, 0.4)]

    def bass(s, chord, b):
        root = CHORDS[chord][0] - 12
        return [("warmbass", root, 0, 6, 0.9), ("warmbass", root + 7, 6, 4, 0.6), ("warmbass", root, 10, 6, 0.7)]

    def drums(s, chord, b):
        ev = [("softkick", 0, 0, 1, 1.0), ("softkick", 0, 10, 1, 0.7), ("snare", 0, 8, 1, 0.35)]
        return ev + [("shaker", 0, k * 2, 1, 0.8 if k % 2 else 0.5) for k in range(8)]

    def bells(s, chord, b):
        root, iv = CHORDS[chord]
        rng = random.Random("bells%d" % (b % 8))
        return [("bell", root + 24 + rng.choice(iv), k, 4, 0.6) for k in (2, 7, 13) if rng.random() < 0.7]

    parts = {"keys": ("keys", keys), "bass": ("bass", bass), "drums": ("drums", drums),
             "bells": ("bells", bells), "pad": ("pad", pad_part)}
    bars = []
    bars += [(prog[b % 8], {"keys", "pad"}) for b in range(8)]
    bars += [(prog[b % 8], {"keys", "bass", "drums"}) for b in range(8)]
    bars += [(prog[b % 8], {"keys", "bass", "drums", "bells", "pad"}) for b in range(8)]
    bars += [(prog[b % 8], {"keys", "bass", "drums", "bells"}) for b in range(8)]
    return render_track(96, SR_MUSIC, bars, parts, "garage", echo={"bells": (6, 0.4), "keys": (12, 0.15)})


def result_sting(win):
    sr = SR_MUSIC
    synth = Synth(sr, "sting%d" % win)
    out = silence(6.0, sr)
    chords = [("C", 0.0), ("G", 1.0), ("Am", 2.0), ("F", 3.0)] if win else [("Am", 0.0), ("F", 1.5), ("E", 3.0)]
    for chord, at in chords:
        root, iv = CHORDS[chord]
        for i in iv:
            mix_into(out, synth.note("pad", root + i, 2.6), int(at * sr), 1.2)
        mix_into(out, synth.note("bass", root - 12, 0.9), int(at * sr), 0.7)
        if win:
            for k, i in enumerate(iv + (12,)):
                mix_into(out, synth.note("pluck", root + 12 + i, 0.2), int((at + k * 0.125) * sr), 0.6)
    return fade(normalize(soft_clip(normalize(out, 0.9), 1.1), 0.7), 0.0, 1.0, sr)


# ---- the catalogue ---------------------------------------------------------------------------
# (file under assets/audio, maker, rate); the sound and music lists below refer to
# them by file. Every name of the game's race effects is here.

CLIPS = {
    "sfx/RaceStart.ogg": (race_start, SR),
    "sfx/Passby_car_horn.ogg": (lambda: passby(True), SR),
    "sfx/Passby_car.ogg": (lambda: passby(False), SR),
    "sfx/sfx_result_count.ogg": (result_count, SR),
    "sfx/sfx_finish_lose.ogg": (lambda: finish(False), SR),
    "sfx/sfx_finish_win.ogg": (lambda: finish(True), SR),
    "sfx/sfx_countdown_warning_loop.ogg": (warning_loop, SR),
    "sfx/sfx_pickup.ogg": (pickup, SR),
    "sfx/sfx_city_break.ogg": (city_break, SR),
    "sfx/sfx_impact_light.ogg": (lambda: impact(False), SR),
    "sfx/sfx_impact_heavy.ogg": (lambda: impact(True), SR),
    "sfx/sfx_load_complete.ogg": (load_complete, SR),
    "sfx/ui_click.ogg": (ui_click, SR),
    "sfx/ui_confirm.ogg": (lambda: two_notes(76, 83, "triangle"), SR),
    "sfx/ui_cancel.ogg": (lambda: two_notes(79, 72, "triangle"), SR),
    "sfx/ui_error.ogg": (lambda: two_notes(50, 49, "square", gap=0.12), SR),
    "sfx/ui_popup.ogg": (ui_popup, SR),
    "sfx/ui_coin.ogg": (ui_coin, SR),
    "sfx/ui_upgrade.ogg": (ui_upgrade, SR),
    "car/skid.ogg": (squeal, SR),
    "car/impact.ogg": (lambda: impact(False), SR),
    "car/jet1.ogg": (lambda: jet(1), SR),
    "car/jet2.ogg": (lambda: jet(2), SR),
    "car/touch_ground.ogg": (touch_ground, SR),
    "car/jet_stop.ogg": (jet_stop, SR),
    "music/BGM_Racing.ogg": (racing_track, SR_MUSIC),
    "music/BGM_Racing2.ogg": (racing_track2, SR_MUSIC),
    "music/BGM-Garage.ogg": (garage_track, SR_MUSIC),
    "music/BGM_Result_Win.ogg": (lambda: result_sting(True), SR_MUSIC),
    "music/BGM_Result_Lose.ogg": (lambda: result_sting(False), SR_MUSIC),
}
for _k in ENGINES:
    CLIPS["car/engine_%s.ogg" % _k] = ((lambda k: lambda: engine_note(k))(_k), SR)

# The sound list: the race effects first, in the order of their names in the
# game (so a name's index is its number), then the rest.
GAME_SOUNDS = ["RaceStart", "Passby_car_horn", "Passby_car", "sfx_result_count", "sfx_finish_lose",
               "sfx_finish_win", "voice_crash_no_good", "voice_crash_thatisgonnahur",
               "voice_crash_thatisgonnahur2", "voice_crash_wipe_our", "voice_fly", "voice_good_1",
               "voice_good_2", "voice_unbelievebal", "sfx_countdown_warning_loop"]
LOOPING = {"sfx_countdown_warning_loop", "sfx_result_count"}
SOUND_VOLUMES = {"Passby_car": 0.8, "Passby_car_horn": 0.8, "sfx_result_count": 0.6, "ui_click": 0.8}
EXTRA_SOUNDS = ["sfx_pickup", "sfx_city_break", "sfx_impact_light", "sfx_impact_heavy", "sfx_load_complete",
                "ui_click", "ui_confirm", "ui_cancel", "ui_error", "ui_popup", "ui_coin", "ui_upgrade"]
MUSIC = [("BGM_Racing", True, 0.6), ("BGM_Racing2", True, 0.6), ("BGM-Garage", True, 0.55),
         ("BGM_Result_Win", False, 0.6), ("BGM_Result_Lose", False, 0.6)]


def clip_list():
    sounds = []
    for name in GAME_SOUNDS + EXTRA_SOUNDS:
        e = {"clip": "audio/sfx/%s.ogg" % name}
        if name in SOUND_VOLUMES:
            e["volume"] = SOUND_VOLUMES[name]
        if name in LOOPING:
            e["loop"] = True
        sounds.append(e)
    musics = [dict(clip="audio/music/%s.ogg" % n, volume=v, **({"loop": True} if loop else {}))
              for n, loop, v in MUSIC]
    return {"sounds": sounds, "musics": musics}


def make(job):
    rel, kind = job
    if kind == "voice":
        name = os.path.splitext(os.path.basename(rel))[0]
        announcer(name, VOICE_LINES[name])
    else:
        maker, sr = CLIPS[rel]
        write_ogg(rel, maker(), sr)
    return rel


def main(argv):
    if not shutil.which("sox") or not shutil.which("espeak-ng"):
        sys.exit("gen_audio: needs sox (with its vorbis format) and espeak-ng on PATH")
    only = set(argv[argv.index("--only") + 1:]) if "--only" in argv else None
    jobs = [(rel, "synth") for rel in CLIPS] + [("sfx/%s.ogg" % n, "voice") for n in VOICE_LINES]
    if only:
        jobs = [j for j in jobs if os.path.splitext(os.path.basename(j[0]))[0] in only]
    # The long music jobs first, so the pool ends together.
    jobs.sort(key=lambda j: not j[0].startswith("music/"))
    with Pool(min(6, os.cpu_count() or 1)) as pool:
        for rel in pool.imap_unordered(make, jobs):
            print("wrote assets/audio/" + rel)
    with open(os.path.join(ROOT, "audio.json"), "w") as f:
        json.dump(clip_list(), f, indent=1)
        f.write("\n")
    print("wrote assets/audio/audio.json")


if __name__ == "__main__":
    main(sys.argv[1:])
