// Costs of the stock bitmap library: a resized copy served from the cache, a
// resized copy made afresh, and loading a library of brushes from the database.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "db/sqlite/sqlite3x.h"
#include "db/UniqueID.h"
#include "image/OskaImageIO.h"
#include "objects/StockBitmaps.h"

namespace {

// Fills a size×size image with pseudo-random greys from a linear congruential step. The same seed
// always yields the same image.
osk::ImageRGBAPtr brushImage(int size, uint32_t seed) {
    auto image = std::make_shared<osk::ImageRGBA>(size, size);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < image->pixelCount(); ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t grey = (state >> 24) & 0xff;
        // The top byte is set to 0xff, and the grey byte is repeated in the three lower bytes.
        image->pixels[i] = 0xff000000u | grey << 16 | grey << 8 | grey;
    }
    return image;
}

// A database file holding one library of `count` brushes of size x size.
class BrushLibraryFile {
public:
    BrushLibraryFile(int count, int size) {
        // The process id in the name keeps separate benchmark processes from sharing one file. The
        // remove that follows clears any file left behind under the same name.
        path_ = (std::filesystem::temp_directory_path() /
                 ("corvina_bench_stock_" + std::to_string(::getpid()) + ".db")).string();
        std::remove(path_.c_str());
        sqlite3x::sqlite3_connection db(path_);
        // Creates the two tables by hand and registers library 1 with sizes from 1×1 to 512×512;
        // every bitmap is added to that library.
        db.executenonquery(
            "CREATE TABLE stockBitmaps (id INTEGER PRIMARY KEY, name TEXT, min_width INTEGER, min_height INTEGER, "
            "max_width INTEGER, max_height INTEGER);");
        db.executenonquery(
            "CREATE TABLE stockBitmapItems (UID VARCHAR(32) NOT NULL, image BLOB, stockBitmap_id INTEGER NOT NULL);");
        db.executenonquery("INSERT INTO stockBitmaps VALUES (1, 'brushes', 1, 1, 512, 512);");
        // Puts all the inserts in one transaction, committed once at the end.
        sqlite3x::sqlite3_transaction transaction(db);
        osk::StockBitmaps library(db, 1);
        for (int k = 0; k < count; ++k)
            library.insertNewBitmap(db, *brushImage(size, k + 1), osk::UniqueID(k + 1).asString());
        transaction.commit();
    }
    ~BrushLibraryFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void BM_AtSizeCacheHit(benchmark::State& state) {
    // The file and library are built before the timed loop, so only lookups are measured.
    BrushLibraryFile file(1, 128);
    sqlite3x::sqlite3_connection db(file.path());
    osk::StockBitmaps library(db, 1);
    const osk::UniqueID uid = library.UidAt(0);
    // This first request fills the cache, so every timed request for 40×30 is a hit.
    library.atSize(uid, 40, 30);
    for (auto _ : state) benchmark::DoNotOptimize(library.atSize(uid, 40, 30));
}
BENCHMARK(BM_AtSizeCacheHit);

// Every request a size not seen before: the nearest-neighbour copy is made.
void BM_AtSizeCacheMiss(benchmark::State& state) {
    BrushLibraryFile file(1, 128);
    sqlite3x::sqlite3_connection db(file.path());
    osk::StockBitmaps library(db, 1);
    const osk::UniqueID uid = library.UidAt(0);
    int w = 20, h = 20;
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.atSize(uid, w, h));
        // w and h each cycle from 20 to 60, giving 41 × 41 = 1681 distinct sizes. The variations
        // container is then cleared with timing paused, so the same sizes can miss again.
        if (++w > 60) {
            w = 20;
            if (++h > 60) {
                state.PauseTiming();
                library.variations.clear();
                h = 20;
                state.ResumeTiming();
            }
        }
    }
}
BENCHMARK(BM_AtSizeCacheMiss);

void BM_LoadLibraryOf100Brushes(benchmark::State& state) {
    BrushLibraryFile file(100, 128);
    sqlite3x::sqlite3_connection db(file.path());
    for (auto _ : state) {
        // Each iteration builds the library from the already open connection. Only the library
        // loading is timed, not opening the database.
        osk::StockBitmaps library(db, 1);
        benchmark::DoNotOptimize(library.count());
    }
}
BENCHMARK(BM_LoadLibraryOf100Brushes)->Unit(benchmark::kMillisecond);

}  // namespace
