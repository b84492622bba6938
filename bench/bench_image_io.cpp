// Load and save speed of image files, reported as milliseconds per megapixel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "image/OskaImageIO.h"

namespace {

const std::string kPhoto = CORVINA_SHARED_DIR "/photos/dandelions_5312x2988.jpg";

// The photo decoded once, shared by the save benchmarks; empty when missing.
const osk::ImageRGBA& decodedPhoto() {
    // The static local is built once, on the first call. Its load result is ignored, so when the
    // photo is missing the image stays empty, and BM_SavePhoto detects this through isValid.
    static osk::ImageRGBA photo = [] {
        osk::ImageRGBA image;
        oskaImageIO.loadImage(kPhoto, image);
        return image;
    }();
    return photo;
}

template <typename Body>
void timePerMegapixel(benchmark::State& state, double megapixels, Body body) {
    // The clock spans the whole loop, so the loop's own overhead is included. Example: 5312×2988
    // is 15.87 MP, so 10 loads in 1587 ms report 1587 / (10 × 15.87) = 10 ms per MP.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["ms_per_MP"] = ms / (static_cast<double>(state.iterations()) * megapixels);
    state.counters["MP"] = megapixels;
}

void BM_LoadJpegPhoto(benchmark::State& state) {
    if (!std::filesystem::exists(kPhoto)) {
        state.SkipWithError("photo missing");
        return;
    }
    // The megapixel count comes from the shared decode, which runs before the timed loop rather
    // than inside it.
    const double megapixels = decodedPhoto().pixelCount() / 1e6;
    timePerMegapixel(state, megapixels, [] {
        osk::ImageRGBA image;
        // A failed load ends the whole process, not only this benchmark.
        if (!oskaImageIO.loadImage(kPhoto, image)) std::abort();
        benchmark::DoNotOptimize(image.pixels);
    });
}

void BM_SavePhoto(benchmark::State& state, int format, const char* suffix) {
    const osk::ImageRGBA& photo = decodedPhoto();
    if (!photo.isValid()) {
        state.SkipWithError("photo missing");
        return;
    }
    // Each format writes to one fixed file name, which every iteration overwrites. The file is
    // removed once timing ends.
    const std::string path = (std::filesystem::temp_directory_path() / ("corvina-bench-save" + std::string(suffix))).string();
    timePerMegapixel(state, photo.pixelCount() / 1e6, [&] {
        if (!oskaImageIO.saveImage(path, photo, osk::EncodingFormat{format})) std::abort();
    });
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_LoadJpegPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Saves run a fixed 2 (PNG) or 3 (JPEG) iterations, while loads repeat for at least 2 seconds.
BENCHMARK_CAPTURE(BM_SavePhoto, png, osk::EncodingFormat::PNG, ".png")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_SavePhoto, jpeg, osk::EncodingFormat::JPEG, ".jpg")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
