// The mixer's cost: one second of output at 48 kHz, mixed in device-sized buffers of 1024 frames, with 16
// effect voices (short clips looping, at different pitches, so each resamples) and one music loop. Reported:
// the time per second of audio (Google Benchmark's time, one iteration = one second), that time as a share
// of the second (cpu_share), the heap allocations of the mixing itself (allocs_per_second, 0 expected: the
// device's callback must never allocate; -1 when the build does not count), and the loudest sample
// (peak, below 1 by the limiter).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/synth.h"
#include "engine/core/alloc_counter.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 1024;

void BM_MixOneSecond(benchmark::State& state) {
  const int effects = static_cast<int>(state.range(0));
  vl::AudioMixerDef def;
  def.silent = true;
  def.sampleRate = kRate;
  vl::AudioMixer mixer(def);
  vl::MusicLoopDef music;
  music.seed = 7;
  const vl::ClipHandle tune = mixer.AddClip(vl::Synth::MusicLoop(kRate, music));
  const vl::ClipHandle hum = mixer.AddClip(vl::Synth::EngineHum(kRate, 58.0f, 2.0f));
  const vl::ClipHandle noise = mixer.AddClip(vl::Synth::Noise(kRate, 0.5f, 2200.0f, 300.0f));
  mixer.Play(tune, {.volume = 0.5f, .loop = true, .group = vl::AudioGroup::Music});
  for (int i = 0; i < effects; ++i)
    mixer.Play(i % 2 ? hum : noise, {.volume = 0.4f, .pitch = 0.8f + 0.03f * static_cast<float>(i), .loop = true});

  std::vector<float> out(2 * kBuffer);
  const bool counting = vl::AllocationCountingAvailable();
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = vl::ThreadAllocationCount();
    for (int done = 0; done < kRate; done += kBuffer) mixer.MixInto(out.data(), std::min(kBuffer, kRate - done));
    allocations += vl::ThreadAllocationCount() - before;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["cpu_share"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
  state.counters["allocs_per_second"] =
      counting ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : -1.0;
  state.counters["peak"] = mixer.Peak();
  state.counters["voices"] = mixer.ActiveVoices();
}

}  // namespace

BENCHMARK(BM_MixOneSecond)->Arg(16)->Arg(47)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
