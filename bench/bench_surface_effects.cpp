// Surface effects on a stroke-sized layer (80 x 30): the per-stroke cost of texturing,
// 3-D shading and gradients in the bitmap renderers.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "image/LineDrawing.h"
#include "image/SurfaceEffects.h"

namespace {

constexpr int kWidth = 80;
constexpr int kHeight = 30;
// Both emboss calls in this file use these two angles.
constexpr double kAzimuth = 0.06981317007977318;
constexpr double kElevation = 0.5235987755982988;

// A stroke-like layer: a soft band of alpha across the middle rows.
osk::ImageRGBA strokeLayer() {
    osk::ImageRGBA layer(kWidth, kHeight);
    uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // distance is the row's distance from the middle row, which is 15. Only rows 9 to 21,
            // where distance is under 7, get any alpha.
            const int distance = y > kHeight / 2 ? y - kHeight / 2 : kHeight / 2 - y;
            // alpha is 255 − 30 × distance, minus the state's top 4 bits (0–15). For example,
            // distance 0 gives 240–255, and distance 6 gives 60–75.
            const uint32_t alpha = distance < 7 ? 255 - distance * 30 - (seed >> 28) : 0;
            // Alpha goes in the top byte, with the fixed colour 0x3366AA in the lower three bytes.
            layer.at(x, y) = alpha << 24 | 0x3366AA;
        }
    return layer;
}

osk::ImageRGBA texture() {
    osk::ImageRGBA tex(64, 64);
    uint32_t seed = 99;
    for (size_t i = 0; i < tex.pixelCount(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The texture is fully opaque, with the state's upper 24 bits as its colour.
        tex.pixels[i] = 0xFF000000u | (seed >> 8);
    }
    return tex;
}

void BM_TextureEmboss(benchmark::State& state) {
    const osk::ImageRGBA layer = strokeLayer();
    const osk::ImageRGBA tex = texture();
    osk::ImageRGBA target = layer;
    osk::ImageRGBA heightMap;
    for (auto _ : state) {
        heightMap = layer;  // the renderer copies the layer for every stroke
        osk::copyTiledToAlpha(tex, heightMap);
        // The timed work is the copy, the tiling and the emboss together. BM_EmbossOnly times the
        // emboss alone, for comparison.
        osk::embossUsingAlpha(kAzimuth, kElevation, 1, 0, heightMap, target);
        benchmark::DoNotOptimize(target.pixels);
    }
}
BENCHMARK(BM_TextureEmboss);

void BM_Emboss3D(benchmark::State& state) {
    const osk::ImageRGBA layer = strokeLayer();
    osk::ImageRGBA target = layer;
    osk::ImageRGBA heightMap;
    const int softness = static_cast<int>(state.range(0));
    for (auto _ : state) {
        heightMap = layer;
        // The softness argument is 0 or 2, taken from the benchmark's Arg values.
        osk::embossUsingAlpha(kAzimuth, kElevation, 2, softness, heightMap, target);
        benchmark::DoNotOptimize(target.pixels);
    }
}
BENCHMARK(BM_Emboss3D)->Arg(0)->Arg(2);

void BM_EmbossOnly(benchmark::State& state) {
    osk::ImageRGBA heightMap = strokeLayer();
    osk::ImageRGBA target = heightMap;
    for (auto _ : state) {
        // There is no copy here: every iteration passes the same heightMap object to the emboss.
        osk::embossUsingAlpha(kAzimuth, kElevation, 2, 0, heightMap, target);
        benchmark::DoNotOptimize(target.pixels);
    }
}
BENCHMARK(BM_EmbossOnly);

void BM_BlurPass(benchmark::State& state) {
    osk::ImageRGBA layer = strokeLayer();
    for (auto _ : state) {
        // The blur runs in place, so each iteration blurs the previous iteration's result.
        osk::splitBlurAlpha(layer, 1);
        benchmark::DoNotOptimize(layer.pixels);
    }
}
BENCHMARK(BM_BlurPass);

void BM_TextureTiling(benchmark::State& state) {
    osk::ImageRGBA layer = strokeLayer();
    const osk::ImageRGBA tex = texture();
    for (auto _ : state) {
        // The tiling writes into the same layer on every iteration.
        osk::copyTiledToAlpha(tex, layer);
        benchmark::DoNotOptimize(layer.pixels);
    }
}
BENCHMARK(BM_TextureTiling);

void BM_Gradient(benchmark::State& state) {
    osk::ImageRGBA layer = strokeLayer();
    for (auto _ : state) {
        // Draws a horizontal gradient along the middle row, from x = 5 to x = 64.
        osk::fillGradient(layer, osk::Point<int>(5, 15), osk::Point<int>(64, 15), 0xFF2040A0, 0xFFA04020);
        benchmark::DoNotOptimize(layer.pixels);
    }
}
BENCHMARK(BM_Gradient);

// Ten threads of one bristle stroke, 1.5 pixels wide.
void BM_BristleThreads(benchmark::State& state) {
    osk::ImageRGBA layer(kWidth, kHeight);
    osk::PolylineSetD threads;
    for (int t = 0; t < 10; ++t) {
        osk::PointsSequence<double> thread;
        // Each thread has 13 points, with x from 4 to 76 in steps of 6. Every other point drops
        // 0.7 pixels, giving a zigzag. For example, thread 9 runs between y = 23 and y = 23.7.
        for (int i = 0; i <= 12; ++i) thread.add(4.0 + i * 6.0, 5.0 + t * 2.0 + (i % 2) * 0.7);
        threads.push_back(thread);
    }
    for (auto _ : state) {
        // All ten threads are drawn onto the same layer on every iteration.
        osk::drawPolygonSet(layer, 1.5, 0xFFC0C0C0, threads, 0, 1);
        benchmark::DoNotOptimize(layer.pixels);
    }
}
BENCHMARK(BM_BristleThreads);

}  // namespace
