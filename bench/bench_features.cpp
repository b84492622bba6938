// Feature extraction on full-size photographs: nanoseconds per pixel of the whole
// extraction and of each step, and the peak memory the extraction adds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/FeatureExtraction.h"
#include "image/ImageRGBA.h"
#include "image/OskaImageIO.h"

namespace {

// Tried in this order; the first one that loads is used.
const char* const kPhotos[] = {"dandelions_5312x2988.jpg", "mountain_sunset_4272x2848.jpg"};

// A 6000 x 4000 picture with photo-like content: smooth value noise at two scales,
// a few hard-edged shapes and fine sensor-like noise.
const osk::ImageRGBA& synthetic24MP() {
    // Built once, on first use, by the lambda. Every later call returns the same 24-million-pixel
    // image.
    static const std::unique_ptr<osk::ImageRGBA> image = [] {
        const int W = 6000, H = 4000;
        auto img = std::make_unique<osk::ImageRGBA>(W, H);
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        // A coarse 41 × 41 grid holds three values per node, one per channel. A fine 301 × 301
        // grid holds one value per node and is shared by all channels.
        const int cells = 41, fine = 301;
        std::vector<float> coarse(cells * cells * 3), detail(fine * fine);
        for (auto& v : coarse) v = u(rng);
        for (auto& v : detail) v = u(rng);
        // Bilinear interpolation at (x, y) in a grid n nodes wide, with stride values per node,
        // reading channel c. It also reads the nodes at ix + 1 and iy + 1, so x and y must stay
        // below n - 1.
        auto sample = [](const std::vector<float>& g, int n, int stride, int c, float x, float y) {
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            const float fx = x - ix, fy = y - iy;
            auto at = [&](int i, int j) { return g[(static_cast<size_t>(j) * n + i) * stride + c]; };
            return (at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx) * (1 - fy) +
                   (at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx) * fy;
        };
        uint32_t noise = 12345;
        for (int y = 0; y < H; ++y) {
            uint32_t* row = img->row(y);
            for (int x = 0; x < W; ++x) {
                // The factor uses cells - 1.001 rather than cells - 1. At x = 5999, cx = 5999 ×
                // 39.999 / 6000 ≈ 39.99, so ix + 1 is at most 40, the last node.
                const float cx = x * (cells - 1.001f) / W, cy = y * (cells - 1.001f) / H;
                const float d = sample(detail, fine, 1, 0, x * (fine - 1.001f) / W, y * (fine - 1.001f) / H);
                uint32_t px = 0xff000000u;
                for (int c = 0; c < 3; ++c) {
                    // Coarse colour times 200 plus shared detail times 40 gives values in [0, 240]
                    // before inversion and noise.
                    float v = sample(coarse, cells, 3, c, cx, cy) * 200.0f + d * 40.0f;
                    // Inverts blocks of 700 × 500 pixels whenever the sum of the block indices is
                    // a multiple of 5. Block (0, 0) is inverted and block (1, 0) is not, giving
                    // sharp edges at block borders.
                    if ((x / 700 + y / 500) % 5 == 0) v = 255.0f - v;  // hard edges
                    // A linear congruential step. Its top four bits give 0 to 15, and subtracting
                    // 8 gives noise in [-8, 7].
                    noise = noise * 1664525u + 1013904223u;
                    v += static_cast<float>(noise >> 28) - 8.0f;
                    // Clamped to [0, 255] and packed at byte c, so channel 0 is the lowest byte.
                    px |= static_cast<uint32_t>(std::fmin(std::fmax(v, 0.0f), 255.0f)) << (8 * c);
                }
                row[x] = px;
            }
        }
        return img;
    }();
    return *image;
}

// The tried flag makes the load happen once even when no photo loads; after that the result is
// nullptr.
const osk::ImageRGBA* photo() {
    static std::unique_ptr<osk::ImageRGBA> image;
    static bool tried = false;
    if (!tried) {
        tried = true;
        for (const char* name : kPhotos) {
            auto candidate = std::make_unique<osk::ImageRGBA>();
            if (oskaImageIO.loadImage(std::string(CORVINA_SHARED_DIR) + "/photos/" + name, *candidate)) {
                image = std::move(candidate);
                break;
            }
        }
    }
    return image.get();
}

}  // namespace

// Counting allocator: every malloc-family call of the process goes through these, so
// the peak of live heap bytes during one extraction is its extra memory.
extern "C" {
// The C library's own allocator entry points. The replacements below call these instead of the
// public names, so they do not call themselves.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
// Bytes in live heap blocks, and the highest value reached since the last reset.
std::atomic<long long> liveBytes{0}, peakBytes{0};

// Adds the usable size of the block, which can exceed the requested size. The compare-exchange
// loop raises peakBytes to now unless another thread has already set a higher value. On failure it
// reloads peak and retries.
void* counted(void* p) {
    if (p) {
        const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
        long long peak = peakBytes.load();
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}
// Subtracts the same usable size that counted added for this block, so live bytes return to their
// earlier value after a free.
void uncount(void* p) {
    if (p) liveBytes -= static_cast<long long>(malloc_usable_size(p));
}
}  // namespace

extern "C" {
// Defining these functions in the program replaces the C library's versions for the whole process.
// Allocations from the library, the benchmark framework and the code under test are all counted.
void* malloc(size_t n) { return counted(__libc_malloc(n)); }
void* calloc(size_t n, size_t size) { return counted(__libc_calloc(n, size)); }
void* realloc(void* p, size_t n) {
    // The old block is subtracted before the call, since realloc may move or release it.
    uncount(p);
    return counted(__libc_realloc(p, n));
}
void free(void* p) {
    uncount(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) { return counted(__libc_memalign(alignment, n)); }
// aligned_alloc goes through the same aligned path as memalign.
void* aligned_alloc(size_t alignment, size_t n) { return counted(__libc_memalign(alignment, n)); }
// Reports failure by returning ENOMEM instead of setting errno. out is written only on success.
int posix_memalign(void** out, size_t alignment, size_t n) {
    void* p = counted(__libc_memalign(alignment, n));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {

// Peak of the heap bytes one extraction adds on top of what was live before (the
// feature map it returns included).
double peakExtraMegabytes(const osk::ImageRGBA& source) {
    // The map is empty when the baseline is read. The pixels the extraction stores in it therefore
    // count as extra.
    osk::ImageRGBA map;
    const long long before = liveBytes.load();
    // Resetting the peak to the current live bytes discards earlier peaks. The result is the
    // highest rise above the baseline, in MiB.
    peakBytes = before;
    osk::extractFeatures(source, map, [](int) { return true; });
    return static_cast<double>(peakBytes.load() - before) / 1048576.0;
}

// The rate flag multiplies pixels × 1e-9 by iterations and divides by time, and the invert flag
// flips the ratio, which gives nanoseconds per pixel. For example, 24e6 pixels in 0.12 s per
// iteration gives 0.12 / 0.024 = 5 ns/px.
void setPerPixel(benchmark::State& state, size_t pixels) {
    state.counters["ns_per_px"] = benchmark::Counter(static_cast<double>(pixels) * 1e-9,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    state.counters["Mpx"] = static_cast<double>(pixels) / 1e6;
}

void runExtraction(benchmark::State& state, const osk::ImageRGBA& source) {
    // Declared outside the loop, so the same map object receives every iteration's result.
    osk::ImageRGBA map;
    for (auto _ : state) {
        osk::extractFeatures(source, map, [](int) { return true; });
        benchmark::DoNotOptimize(map.pixels);
    }
    setPerPixel(state, source.pixelCount());
    // Runs one more extraction after the timed loop, so measuring memory adds nothing to the
    // timings.
    state.counters["peak_extra_MB"] = peakExtraMegabytes(source);
    // For example, a 240 MiB peak on 24e6 pixels gives 240 × 1048576 / 24e6 ≈ 10.5 bytes per
    // pixel.
    state.counters["extra_bytes_per_px"] = state.counters["peak_extra_MB"] * 1048576.0 / source.pixelCount();
}

void BM_ExtractFeatures_Photo(benchmark::State& state) {
    const osk::ImageRGBA* source = photo();
    // After SkipWithError the state loop runs no iterations. The empty loop only passes through
    // the state as the library expects.
    if (!source) {
        state.SkipWithError("no shared photo");
        for (auto _ : state) {
        }
        return;
    }
    runExtraction(state, *source);
}
// A fixed three iterations, because one extraction of a full photo takes long.
BENCHMARK(BM_ExtractFeatures_Photo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExtractFeatures_24MP(benchmark::State& state) { runExtraction(state, synthetic24MP()); }
BENCHMARK(BM_ExtractFeatures_24MP)->Unit(benchmark::kMillisecond)->Iterations(3);

// The planes of the 24 MP picture as the extraction sees them, for the step timings.
struct Planes {
    int W, H;
    size_t n;
    std::vector<unsigned char> light, hueSat, magnitude, edges;
    std::vector<int16_t> gx, gy;
    // Builds the step inputs once, from the synthetic picture: the inverted light plane, its two
    // gradients, their clamped magnitude and the Canny edges. Each step benchmark then times one
    // stage on the same data.
    Planes() {
        const osk::ImageRGBA& img = synthetic24MP();
        W = static_cast<int>(img.width);
        H = static_cast<int>(img.height);
        n = img.pixelCount();
        light.resize(n);
        hueSat.resize(n);
        img.splitColorAndGray(light.data(), hueSat.data());
        // Inverts the light plane, so 200 becomes 55.
        for (auto& v : light) v = static_cast<unsigned char>(255 - v);
        gx.resize(n);
        gy.resize(n);
        osk::sobel_x(light.data(), gx.data(), W, H);
        osk::sobel_y(light.data(), gy.data(), W, H);
        magnitude.resize(n);
        // L1 magnitude clamped to a byte. For example, gx = -200 and gy = 100 give 300, stored as
        // 255.
        for (size_t i = 0; i < n; ++i) magnitude[i] = static_cast<unsigned char>(std::min(std::abs(gx[i]) + std::abs(gy[i]), 255));
        edges.resize(n);
        osk::cannyEdgeDetector(light.data(), edges.data(), W, H);
    }
};

// Built on the first call, inside the first step benchmark but before its timed loop.
const Planes& planes() {
    static const Planes p;
    return p;
}

void BM_Step_SplitColorAndGray(benchmark::State& state) {
    const osk::ImageRGBA& img = synthetic24MP();
    std::vector<unsigned char> l(img.pixelCount()), hs(img.pixelCount());
    // The same two output buffers are overwritten on every iteration, so their allocation is not
    // timed.
    for (auto _ : state) img.splitColorAndGray(l.data(), hs.data());
    setPerPixel(state, img.pixelCount());
}
BENCHMARK(BM_Step_SplitColorAndGray)->Unit(benchmark::kMillisecond);

void BM_Step_SobelXY(benchmark::State& state) {
    const Planes& p = planes();
    std::vector<int16_t> gx(p.n), gy(p.n);
    for (auto _ : state) {
        osk::sobel_x(p.light.data(), gx.data(), p.W, p.H);
        osk::sobel_y(p.light.data(), gy.data(), p.W, p.H);
    }
    setPerPixel(state, p.n);
}
BENCHMARK(BM_Step_SobelXY)->Unit(benchmark::kMillisecond);

// Times a step that works in place: each run starts from a fresh, untimed copy of its input.
template <typename Step>
void timeInPlace(benchmark::State& state, const std::vector<unsigned char>& input, Step step) {
    // The copy back from input happens with timing paused. Without it, each later run would work
    // on the previous run's output rather than on the original plane.
    std::vector<unsigned char> plane(input.size());
    for (auto _ : state) {
        state.PauseTiming();
        plane = input;
        state.ResumeTiming();
        step(plane.data());
    }
    setPerPixel(state, input.size());
}

void BM_Step_RepeatGaussian10(benchmark::State& state) {
    const Planes& p = planes();
    // Ten repeated Gaussian passes over the gradient magnitude plane, restored before each run.
    timeInPlace(state, p.magnitude, [&p](unsigned char* plane) { osk::repeatGaussian(plane, p.W, p.H, 10); });
}
BENCHMARK(BM_Step_RepeatGaussian10)->Unit(benchmark::kMillisecond);

void BM_Step_FilterJain(benchmark::State& state) {
    const Planes& p = planes();
    std::vector<unsigned char> dirs(p.n);
    for (auto _ : state) osk::filterJain(p.gx.data(), p.gy.data(), dirs.data(), p.W, p.H, 16);
    setPerPixel(state, p.n);
}
BENCHMARK(BM_Step_FilterJain)->Unit(benchmark::kMillisecond);

void BM_Step_Canny(benchmark::State& state) {
    const Planes& p = planes();
    std::vector<unsigned char> edges(p.n);
    // Reads the light plane and writes a separate edge plane, so no copy is needed between runs.
    for (auto _ : state) osk::cannyEdgeDetector(p.light.data(), edges.data(), p.W, p.H);
    setPerPixel(state, p.n);
}
BENCHMARK(BM_Step_Canny)->Unit(benchmark::kMillisecond);

void BM_Step_Skeleton(benchmark::State& state) {
    const Planes& p = planes();
    // The skeleton step changes the edge plane in place, so each run gets a fresh copy of the
    // Canny edges.
    timeInPlace(state, p.edges, [&p](unsigned char* plane) { osk::skeleton(plane, p.W, p.H); });
}
BENCHMARK(BM_Step_Skeleton)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_Step_DirBlockJain(benchmark::State& state) {
    const Planes& p = planes();
    // Sized (W / 16) × (H / 16): 375 × 250 = 93,750 values for the 6000 × 4000 picture.
    std::vector<float> angles((p.W / 16) * (p.H / 16));
    for (auto _ : state) osk::DirBlockJain(angles.data(), p.gx.data(), p.gy.data(), p.W, p.H, 16);
    // The rate is per input pixel, even though the output has one value per block.
    setPerPixel(state, p.n);
}
BENCHMARK(BM_Step_DirBlockJain)->Unit(benchmark::kMillisecond);
}  // namespace
