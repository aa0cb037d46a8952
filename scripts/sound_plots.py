#!/usr/bin/env python3
"""Plots and measures WAV files the game wrote (--audio-out) so a sound can be judged by eye as well as ear.

For each file: a PNG beside it (or in --out) with the waveform (peak envelope) over a spectrogram, and one
line of figures: length, peak, RMS, the share of samples at full scale, the largest jump between two
samples (a click shows as a jump far above the sound's own), the DC offset and the spectral centroid.

    scripts/sound_plots.py session.wav                    # the whole run
    scripts/sound_plots.py session.wav --from 120 --to 135  # a window of it, in seconds
    scripts/sound_plots.py clips/*.wav --out /tmp/plots

Needs python3-numpy and python3-matplotlib (Debian packages of those names).
"""
import argparse
import os
import sys
import wave

try:
    import numpy as np
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError as missing:
    sys.exit(f"sound_plots: {missing.name} is missing (apt-get install python3-numpy python3-matplotlib)")


def read(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit(f"{path}: {8 * w.getsampwidth()}-bit samples; the game writes 16-bit")
        rate, channels = w.getframerate(), w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    return rate, data.reshape(-1, channels).mean(axis=1) if channels > 1 else data, data


def figures(rate, mono, raw):
    seconds = len(mono) / rate if rate else 0.0
    peak = float(np.max(np.abs(raw))) if raw.size else 0.0
    rms = float(np.sqrt(np.mean(mono**2))) if mono.size else 0.0
    full = float(np.mean(np.abs(raw) >= 32767 / 32768.0)) if raw.size else 0.0
    jump = float(np.max(np.abs(np.diff(mono)))) if mono.size > 1 else 0.0
    dc = float(np.mean(mono)) if mono.size else 0.0
    spectrum = np.abs(np.fft.rfft(mono)) if mono.size else np.zeros(1)
    freqs = np.fft.rfftfreq(len(mono), 1.0 / rate) if mono.size else np.zeros(1)
    centroid = float(np.sum(freqs * spectrum) / np.sum(spectrum)) if np.sum(spectrum) > 0 else 0.0
    return dict(seconds=seconds, peak=peak, rms=rms, fullScale=full, jump=jump, dc=dc, centroidHz=centroid)


def plot(path, rate, mono, stats, png, start):
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(12, 6), sharex=True, gridspec_kw={"height_ratios": [1, 2]})
    t = start + np.arange(len(mono)) / rate
    step = max(1, len(mono) // 4000)  # a peak envelope of about 4000 points keeps long runs readable
    if len(mono) >= 2 * step:
        blocks = mono[: len(mono) // step * step].reshape(-1, step)
        tb = t[: len(blocks) * step : step]
        top.fill_between(tb, blocks.min(axis=1), blocks.max(axis=1), color="#2a6fb0", linewidth=0)
    else:
        top.plot(t, mono, color="#2a6fb0")
    top.axhline(1.0, color="#c03030", linewidth=0.6)
    top.axhline(-1.0, color="#c03030", linewidth=0.6)
    top.set_ylim(-1.05, 1.05)
    top.set_ylabel("level")
    top.set_title(f"{os.path.basename(path)}: peak {stats['peak']:.3f}, RMS {stats['rms']:.3f}, "
                  f"centroid {stats['centroidHz']:.0f} Hz, largest jump {stats['jump']:.3f}")
    nfft = 1024 if len(mono) >= 1024 else max(16, 1 << (len(mono).bit_length() - 1))
    bottom.specgram(mono, NFFT=nfft, Fs=rate, noverlap=nfft // 2, xextent=(t[0], t[-1]) if len(t) else None,
                    cmap="magma", vmin=-120)
    bottom.set_ylim(0, min(12000, rate / 2))
    bottom.set_ylabel("Hz")
    bottom.set_xlabel("seconds")
    fig.tight_layout()
    fig.savefig(png, dpi=80)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+")
    parser.add_argument("--out", help="folder for the PNGs (default: beside each file)")
    parser.add_argument("--from", dest="start", type=float, default=0.0, help="window start, seconds")
    parser.add_argument("--to", dest="end", type=float, default=None, help="window end, seconds")
    args = parser.parse_args()
    if args.out:
        os.makedirs(args.out, exist_ok=True)
    print(f"{'file':40} {'s':>7} {'peak':>6} {'rms':>6} {'full%':>6} {'jump':>6} {'dc':>7} {'centroid':>8}")
    for path in args.files:
        rate, mono, raw = read(path)
        a = int(args.start * rate)
        b = len(mono) if args.end is None else int(args.end * rate)
        channels = len(raw) // max(1, len(mono))
        mono, raw = mono[a:b], raw[a * channels : b * channels]
        if mono.size == 0:
            sys.exit(f"{path}: nothing in the window {args.start}..{args.end} s")
        stats = figures(rate, mono, raw)
        base = os.path.splitext(os.path.basename(path))[0] + ".png"
        png = os.path.join(args.out, base) if args.out else os.path.splitext(path)[0] + ".png"
        plot(path, rate, mono, stats, png, args.start)
        print(f"{os.path.basename(path)[:40]:40} {stats['seconds']:7.2f} {stats['peak']:6.3f} {stats['rms']:6.3f} "
              f"{100 * stats['fullScale']:6.2f} {stats['jump']:6.3f} {stats['dc']:7.4f} {stats['centroidHz']:8.0f}")


if __name__ == "__main__":
    main()
