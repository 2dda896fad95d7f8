#pragma once
// The main of benchmarks that run the game's layers: headless, as the game runs with --headless, so no
// sound device is opened.
#include "Engine/Audio/AudioSystem.h"

#include <benchmark/benchmark.h>

#define VENNOR_HEADLESS_BENCHMARK_MAIN()                                                                   \
    int main(int argc, char** argv) {                                                                      \
        Engine::Audio::AudioSettings audio;                                                                \
        audio.backend = Engine::Audio::BackendChoice::Recorder;                                            \
        Engine::Audio::AudioSystem::Configure(audio);                                                      \
        benchmark::Initialize(&argc, argv);                                                                \
        benchmark::RunSpecifiedBenchmarks();                                                               \
        benchmark::Shutdown();                                                                             \
        return 0;                                                                                          \
    }
