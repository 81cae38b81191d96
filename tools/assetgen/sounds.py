"""The program's WAV sounds (resource type "SOUND"), synthesised: tones with envelopes, filtered
noise and their mixes. All are short, because the table plays several of them synchronously and
waits for their end. 22,050 samples a second, 16-bit mono PCM.
"""
import math
import struct

RATE = 22050


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def noise(seconds, seed):
    """Repeatable white noise in -1..1."""
    state = seed & 0x7FFFFFFF or 1
    out = []
    for _ in range(int(RATE * seconds)):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(state / 0x3FFFFFFF - 1.0)
    return out


def lowpass(samples, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, low)]


def envelope(samples, attack, decay_rate):
    """A linear rise over attack seconds, then exponential decay (decay_rate per second)."""
    out = []
    rise = max(1, int(RATE * attack))
    for i, s in enumerate(samples):
        t = i / RATE
        gain = i / rise if i < rise else math.exp(-decay_rate * (t - attack))
        out.append(s * gain)
    return out


def tone(freq, seconds, harmonics=(1.0,), glide=0.0, vibrato=0.0):
    """A tone with the given harmonic amplitudes; glide moves the pitch by that factor over the
    sound, vibrato wobbles it by that share."""
    out, phase = [], 0.0
    n = int(RATE * seconds)
    for i in range(n):
        t = i / n
        f = freq * (1 + glide * t) * (1 + vibrato * math.sin(2 * math.pi * 6 * i / RATE))
        phase += 2 * math.pi * f / RATE
        out.append(sum(a * math.sin(phase * (k + 1)) for k, a in enumerate(harmonics)))
    return out


def note(freq, seconds, attack=0.004, decay=12.0, harmonics=(1.0, 0.35, 0.15), glide=0.0):
    return envelope(tone(freq, seconds, harmonics, glide), attack, decay)


def mix(*parts):
    """Parts given as (start in seconds, samples, gain)."""
    length = max(int(RATE * start) + len(s) for start, s, _ in parts)
    out = [0.0] * length
    for start, samples, gain in parts:
        offset = int(RATE * start)
        for i, s in enumerate(samples):
            out[offset + i] += s * gain
    return out


def thump(freq, seconds, seed, grit=0.4):
    """A knock or a slap: a falling low tone with a burst of noise."""
    body = envelope(tone(freq, seconds, (1.0, 0.5), glide=-0.45), 0.001, 28)
    hit = envelope(lowpass(noise(seconds, seed), 2500), 0.0005, 60)
    return mix((0, body, 1.0), (0, hit, grit))


def boom(seconds, seed, low=180.0, rumble=0.0):
    """An explosion: low noise that fades, with a falling thud."""
    n = envelope(lowpass(noise(seconds, seed), low * 6), 0.002, 7.5)
    thud = envelope(tone(low / 2, seconds, (1.0, 0.4), glide=-0.6), 0.002, 9)
    parts = [(0, n, 1.0), (0, thud, 0.8)]
    if rumble:
        parts.append((0.05, envelope(lowpass(noise(seconds - 0.05, seed + 7), low * 2), 0.03, 5), rumble))
    return mix(*parts)


def chime(freqs, step, seconds=0.16, decay=14.0):
    return mix(*[(i * step, note(f, seconds, decay=decay, harmonics=(1.0, 0.25, 0.1, 0.05)), 1.0)
                 for i, f in enumerate(freqs)])


def sparkle(freqs, step, seed):
    bell = chime(freqs, step, 0.14, 18)
    glitter = envelope(highpass(noise(step * len(freqs) + 0.1, seed), 5000), 0.01, 14)
    return mix((0, bell, 1.0), (0, glitter, 0.12))


def beep(freq, seconds):
    """A hollow, square-like beep, apart from the bells of the other sounds."""
    return envelope(tone(freq, seconds, (1.0, 0.0, 0.33, 0.0, 0.2)), 0.003, 9)


def c(semitones):
    """A pitch in semitones above the C of 523 Hz."""
    return 523.25 * 2 ** (semitones / 12)


# Id: (what it is for, samples). Card-type and table sounds 2000-2034 (2008 and 2022 come with no
# sound of their own; ours are a soft turn signal and the biggest bomb), the clock's last
# seconds 29000-29006 (29000 + seconds left), and the sounds of buttons, calls and boxes.
def catalogue():
    return {
        2000: ("a card dealt", mix((0, highpass(envelope(noise(0.045, 1), 0.001, 80), 900), 0.9))),
        2001: ("cards played", thump(140, 0.14, 2, grit=0.8)),
        2002: ("the bid opens", chime((c(0), c(4), c(7)), 0.07)),
        2005: ("cards laid open", mix((0, envelope(highpass(noise(0.22, 5), 1500), 0.12, 18), 0.8),
                                      (0.12, thump(200, 0.08, 6), 0.6))),
        2008: ("a turn begins", note(c(9), 0.16, decay=16, harmonics=(1.0, 0.2))),
        2009: ("a hand turned over", mix((0, thump(420, 0.05, 9, 1.0), 1.0), (0.07, thump(520, 0.05, 10, 1.0), 1.0))),
        2011: ("points counted", mix(*[(i * 0.045, note(c(19 + (i % 3) * 2), 0.12, decay=24,
                                                        harmonics=(1.0, 0.6, 0.3, 0.2)), 0.7) for i in range(5)])),
        2012: ("a pass: two knocks", mix((0, thump(110, 0.09, 12, 0.5), 1.0), (0.11, thump(105, 0.09, 13, 0.5), 1.0))),
        2018: ("a bomb of four", boom(0.32, 14, 200)),
        2019: ("a bomb of five", mix((0, boom(0.36, 15, 170), 1.0), (0, note(c(-12), 0.2, decay=10), 0.3))),
        2020: ("a bomb of six", mix((0, boom(0.38, 16, 150, 0.5), 1.0), (0.02, note(c(-17), 0.25, decay=8), 0.3))),
        2021: ("a bomb of seven or more", boom(0.44, 17, 120, 0.9)),
        2022: ("the biggest bomb", mix((0, note(c(24), 0.18, decay=3, glide=-0.5), 0.4), (0.12, boom(0.33, 18, 110, 1.0), 1.0))),
        2027: ("the deal is over", chime((c(0), c(5), c(9)), 0.08)),
        2028: ("the open cards are put away", mix((0, note(c(-9), 0.3, decay=7, harmonics=(1.0, 0.7, 0.5, 0.35, 0.2)), 0.8),
                                                  (0, note(c(-8.6), 0.3, decay=7), 0.3))),
        2029: ("a bid", note(c(12), 0.16, decay=14, harmonics=(1.0, 0.3, 0.1))),
        2030: ("no bid", mix((0, note(c(7), 0.1, decay=20), 1.0), (0.09, note(c(2), 0.13, decay=16), 1.0))),
        2031: ("three jokers", mix(*[(i * 0.08, note(f, 0.16, decay=9, harmonics=(1.0, 0.5, 0.3)), 0.8)
                                     for i, f in enumerate((c(0), c(4), c(7), c(12)))])),
        2032: ("three identical cards", sparkle((c(7), c(11), c(14)), 0.06, 19)),
        2033: ("runs of identical triples", sparkle((c(7), c(11), c(14), c(19)), 0.06, 20)),
        2034: ("linked bombs", mix((0, boom(0.2, 21, 180), 1.0), (0.16, boom(0.28, 22, 140, 0.6), 1.0))),
        29000: ("the clock runs out", mix((0, beep(440, 0.28), 0.8), (0, beep(445, 0.28), 0.5))),
        29001: ("one second left", beep(1900, 0.07)),
        29002: ("two seconds left", beep(1750, 0.07)),
        29003: ("three seconds left", beep(1600, 0.07)),
        29004: ("four seconds left", beep(1450, 0.07)),
        29005: ("five seconds left", beep(1300, 0.07)),
        29006: ("six seconds left", beep(1150, 0.07)),
        29010: ("a button", mix((0, highpass(envelope(noise(0.025, 30), 0.0005, 200), 2000), 0.7),
                                (0, envelope(tone(2200, 0.02), 0.0005, 150), 0.3))),
        29012: ("somebody calls you", mix(*[(i * 0.09, envelope(tone(1000 if i % 2 == 0 else 1300, 0.08, (1.0, 0.2)),
                                                                 0.002, 10), 0.7) for i in range(4)])),
        29013: ("a call sent", mix((0, note(c(12), 0.1, decay=18), 1.0), (0.08, note(c(16), 0.12, decay=16), 1.0))),
        29014: ("a warning", mix((0, note(c(4), 0.14, decay=8, harmonics=(1.0, 0.5, 0.25)), 1.0),
                                 (0.13, note(c(-1), 0.18, decay=8, harmonics=(1.0, 0.5, 0.25)), 1.0))),
        29015: ("a request", chime((c(12), c(7), c(16)), 0.08)),
    }


def wav_file(samples, peak=0.7):
    """16-bit PCM, scaled so that the loudest sample reaches peak."""
    top = max((abs(s) for s in samples), default=0.0) or 1.0
    fade = int(RATE * 0.004)  # no click at the end
    data = bytearray()
    for i, s in enumerate(samples):
        g = min(1.0, (len(samples) - i) / fade)
        data += struct.pack("<h", int(round(s / top * peak * g * 32767)))
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, RATE,
                         RATE * 2, 2, 16, b"data", len(data))
    return header + bytes(data)


def sound_files():
    """(file name, bytes) of every sound: sound_ID.wav, as resources/game_assets.rc names them."""
    return [("sound_%d.wav" % sound_id, wav_file(samples)) for sound_id, (_, samples) in sorted(catalogue().items())]
