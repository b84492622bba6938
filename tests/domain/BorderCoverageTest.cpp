#include <gtest/gtest.h>

#include "algo/Random.h"
#include "db/sqlite/sqlite3x.h"
#include "domain/project.h"
#include "objects/proceduralBitmaps.h"
#include "rendering/StrokeData.h"
#include "support/StrokeFixtures.h"
#include "support/TestSupport.h"

using osk::Point;
using osk::Rect;

namespace {

// Share of the painting's pixels inside rect that no longer show the background.
double coverage(const osk::ImageRGBA& painting, const Rect<int>& rect, uint32_t background) {
    int covered = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) covered += painting.at(x, y) != background;
    return static_cast<double>(covered) / ((rect.right() - rect.left() + 1) * (rect.bottom() - rect.top() + 1));
}

}  // namespace

// Automatic painting over a background, the way apply-all places its points: once most of
// the picture is covered, the bands along all four edges are covered too.
TEST(AutomaticPaintingCoverage, TheFourBorderBandsAreCoveredLikeTheRest) {
    osk_test::TempDir dir;
    sqlite3x::sqlite3_connection db(dir.file("ae.db"));
    osk::ApplySettings settings;
    const uint32_t background = 0xFFFFFFFFu;
    osk::ImageRGBA photo = osk_test::sourcePhotoCrop(400, 300);
    osk::Project project(dir.path(), db, osk::makeProceduralBrushes(), osk::makeProceduralTextures(), photo, settings,
                         false, false, background);
    ASSERT_TRUE(project.setup(nullptr));
    const osk::Style style = osk_test::makeTestStyle();
    const int w = project.width(), h = project.height();
    const Rect<int> whole(0, 0, w - 1, h - 1);

    osk::RandomCoords points(Point<int>(w, h), 1);
    int applications = 0;
    while (coverage(project.result(), whole, background) < 0.98 && applications < 600) {
        project.autoPaint(points(), 1.0f, style);
        ++applications;
    }
    ASSERT_GE(coverage(project.result(), whole, background), 0.98) << "after " << applications << " applications";

    const int band = 10;
    const struct {
        const char* name;
        Rect<int> rect;
    } bands[] = {
        {"left", Rect<int>(0, 0, band - 1, h - 1)},
        {"right", Rect<int>(w - band, 0, w - 1, h - 1)},
        {"bottom (row 0)", Rect<int>(0, 0, w - 1, band - 1)},
        {"top", Rect<int>(0, h - band, w - 1, h - 1)},
    };
    const double interior = coverage(project.result(), Rect<int>(band, band, w - band - 1, h - band - 1), background);
    EXPECT_GE(interior, 0.98);
    // Edge pixels are reached from one side only, so a band trails the interior a little.
    for (const auto& b : bands) EXPECT_GE(coverage(project.result(), b.rect, background), 0.75) << b.name;
}
