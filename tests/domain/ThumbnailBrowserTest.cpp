/*
 * Tests ThumbnailsBrowser, a template that lays out a collection's thumbnails as a grid on one
 * canvas image, draws them and maps clicks back to items. The browser takes its geometry and
 * styling from static members of its item interface. It reaches the items through count, bitmapAt,
 * is_selected and thumbClicked. The fakes here combine a layout struct with recorded items, so a
 * test can change the collection after construction and count picture requests. After a click hits
 * a tile, the next image() renders again into the same buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "domain/thumbnailBrowser.h"
#include "objects/brushesThumbInterface.h"
#include "objects/colorsThumbInterface.h"
#include "objects/patternThumbInterface.h"
#include "objects/textureThumbInterface.h"

using osk::ImageRGBA;
using osk::ImageRGBAPtr;
using osk::Point;
using osk::ThumbnailsBrowser;

namespace {

// The texture grid's geometry on a white background, so tiles, marquees and
// margins can all be told apart.
struct FlippedLayout {
    // Four 96-pixel columns with 2-pixel spacing and 10-pixel margins make the canvas 10 + 4 x 96
    // + 3 x 2 + 10 = 410 wide.
    static int horizontalMargin() { return 10; }
    static int verticalMargin() { return 10; }
    static Point<int> thumbnailSize() { return Point<int>(96, 96); }
    static int cellSpacing() { return 2; }
    static uint32_t backColor() { return 0xFFFFFFFF; }
    static int columNumber() { return 4; }
    // Flipped coordinates put the first grid row at the bottom of the canvas, as the tile origins
    // below show.
    static bool mustFlipCoords() { return true; }
    static bool mustHighlightSelection() { return true; }
    static bool highLightInColor() { return true; }
    static bool drawMarquee() { return true; }
    static uint32_t marqueeColor() { return 0xFF000000; }
};

struct UnflippedLayout : FlippedLayout {
    // The same geometry, with the first grid row at the top margin instead.
    static bool mustFlipCoords() { return false; }
};

// Selection outlined on the tile instead of washed, no marquee.
struct OutlinedLayout : FlippedLayout {
    static bool highLightInColor() { return false; }
    static bool drawMarquee() { return false; }
};

// One column of wide tiles with no vertical margin: an empty grid has no rows at all.
struct ListLayout : FlippedLayout {
    static int verticalMargin() { return 0; }
    static int columNumber() { return 1; }
};

// Opaque, with the index encoded in the second byte: 10 for item 0 and 170 for item 8. It fits in
// that byte up to item 12, which gives 250.
uint32_t tileColor(uint32_t index) { return 0xFF000000u | ((index * 20u + 10u) << 8) | 0x30u; }

// Solid tiles of a distinct colour per item; records what the browser asks.
template <class Layout>
struct FakeItems : Layout {
    // Changing this after construction grows the collection without the browser knowing.
    uint32_t items = 0;
    std::set<uint32_t> selection;
    std::set<uint32_t> missing;  // items without a picture
    // Zero means unset, so tiles fall back to tileColor.
    uint32_t solid = 0;          // when set, every tile has this colour
    std::vector<std::pair<uint32_t, bool>> clicks;
    // Counts bitmapAt calls; it is mutable because bitmapAt is const.
    mutable int pictures = 0;

    explicit FakeItems(uint32_t items) : items(items) {}

    uint32_t count() const { return items; }
    ImageRGBAPtr bitmapAt(uint32_t index, int width, int height) const {
        ++pictures;
        // Items without a picture return null, which the browser must skip without drawing.
        if (missing.count(index)) return nullptr;
        auto tile = std::make_shared<ImageRGBA>(width, height);
        tile->clear(solid ? solid : tileColor(index));
        return tile;
    }
    bool is_selected(uint32_t index) const { return selection.count(index) != 0; }
    void thumbClicked(uint32_t index, bool extend) { clicks.emplace_back(index, extend); }
};

template <class Layout>
struct Grid {
    std::shared_ptr<FakeItems<Layout>> items;
    ThumbnailsBrowser<FakeItems<Layout>> browser;

    // The browser shares the items object, so it sees any later change made to the selection or
    // count through items.
    explicit Grid(uint32_t count, uint32_t highlight = 0xFF0000FF)
        : items(std::make_shared<FakeItems<Layout>>(count)), browser(items, highlight) {}

    // Collects each tile's index and origin in the order the browser visits them.
    std::vector<std::pair<uint32_t, Point<int>>> tiles() const {
        std::vector<std::pair<uint32_t, Point<int>>> visited;
        browser.for_each_tile([&](unsigned index, int x, int y) { visited.emplace_back(index, Point<int>(x, y)); });
        return visited;
    }
};

// Every colour channel within tolerance of the target's.
bool near(uint32_t pixel, uint32_t target, int tolerance) {
    // Only the three low bytes are compared, so alpha never affects the result.
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFFu), b = static_cast<int>((target >> shift) & 0xFFu);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// Checks the browser's static sizing for a real interface without building a browser: rows for a
// count, canvas width, and height for those rows.
template <class Interface>
void expectCanvas(uint32_t count, uint32_t rows, int width, int height) {
    using Browser = ThumbnailsBrowser<Interface>;
    SCOPED_TRACE(count);
    EXPECT_EQ(Browser::rowsFor(count), rows);
    EXPECT_EQ(Browser::canvasWidth(), width);
    EXPECT_EQ(Browser::canvasHeight(rows), height);
}

}  // namespace

TEST(ThumbnailBrowserLayout, CanvasSizesOfEachKindFollowTheItemCount) {
    // brushes 208 x (54 r - 4), textures 410 x (98 r + 18), patterns 304 x (98 r + 6), colours 139 x (17 r + 3)
    expectCanvas<osk::BrushesThumbInterface>(0, 0, 208, 0);
    // Brushes sit one per row, so 3 items give 3 rows and 54 x 3 - 4 = 158. No rows give 0 rather
    // than -4.
    expectCanvas<osk::BrushesThumbInterface>(1, 1, 208, 50);
    expectCanvas<osk::BrushesThumbInterface>(3, 3, 208, 158);
    expectCanvas<osk::TextureThumbInterface>(0, 0, 410, 18);
    expectCanvas<osk::TextureThumbInterface>(1, 1, 410, 116);
    expectCanvas<osk::TextureThumbInterface>(4, 1, 410, 116);
    // Textures hold four per row, so a fifth item starts a second row: 98 x 2 + 18 = 214.
    expectCanvas<osk::TextureThumbInterface>(5, 2, 410, 214);
    expectCanvas<osk::TextureThumbInterface>(9, 3, 410, 312);
    expectCanvas<osk::PatternThumbInterface>(0, 0, 304, 6);
    expectCanvas<osk::PatternThumbInterface>(1, 1, 304, 104);
    expectCanvas<osk::PatternThumbInterface>(4, 2, 304, 202);
    expectCanvas<osk::ColorsThumbInterface>(0, 0, 139, 3);
    // Colours hold eight per row: 64 items fill 8 rows at 17 x 8 + 3 = 139, and a 65th item adds a
    // ninth row.
    expectCanvas<osk::ColorsThumbInterface>(64, 8, 139, 139);
    expectCanvas<osk::ColorsThumbInterface>(65, 9, 139, 156);
}

TEST(ThumbnailBrowserLayout, FlippedGridStartsAtTheEndOfTheCanvas) {
    // Nine items in four columns need three grid rows, so the height is 98 x 3 + 18 = 312.
    Grid<FlippedLayout> grid(9);
    const ImageRGBAPtr canvas = grid.browser.image();
    EXPECT_EQ(canvas->width, 410u);
    EXPECT_EQ(canvas->height, 312u);
    EXPECT_EQ(grid.browser.rows, 3u);

    const auto tiles = grid.tiles();
    ASSERT_EQ(tiles.size(), 9u);  // the last grid row is partly filled
    // The first row's origin is 312 - 10 - 96 = 206, and each later row sits 98 higher, at 108 and
    // then at 10.
    const std::vector<std::pair<uint32_t, Point<int>>> expected = {
        {0, {10, 206}}, {1, {108, 206}}, {2, {206, 206}}, {3, {304, 206}}, {4, {10, 108}},
        {5, {108, 108}}, {6, {206, 108}}, {7, {304, 108}}, {8, {10, 10}}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(tiles[k].first, expected[k].first);
        EXPECT_EQ(tiles[k].second, expected[k].second) << "tile " << k;
    }
}

TEST(ThumbnailBrowserLayout, UnflippedGridStartsAtTheMargin) {
    Grid<UnflippedLayout> grid(5);
    const auto tiles = grid.tiles();
    ASSERT_EQ(tiles.size(), 5u);
    // Origins now grow downwards from the margin, so the second grid row starts at 10 + 98 = 108.
    EXPECT_EQ(tiles[0].second, Point<int>(10, 10));
    EXPECT_EQ(tiles[3].second, Point<int>(304, 10));
    EXPECT_EQ(tiles[4].second, Point<int>(10, 108));
}

TEST(ThumbnailBrowserLayout, EmptyCollections) {
    Grid<FlippedLayout> margins(0);
    EXPECT_EQ(margins.browser.rows, 0u);
    const ImageRGBAPtr canvas = margins.browser.image();
    ASSERT_TRUE(canvas->isValid());
    // With no rows the canvas is the two margins less one spacing, 10 + 10 - 2 = 18 rows of
    // background. No picture is requested.
    EXPECT_EQ(canvas->height, 18u);
    EXPECT_EQ(canvas->at(200, 9), 0xFFFFFFFFu);
    EXPECT_EQ(margins.items->pictures, 0);

    // Without margins there is nothing to show: an empty image, and clicks do nothing.
    Grid<ListLayout> list(0);
    // With no margins and no rows the height comes to nothing, so image() returns an invalid,
    // zero-width image.
    EXPECT_FALSE(list.browser.image()->isValid());
    EXPECT_EQ(list.browser.image()->width, 0u);
    // A click on the empty grid finds no tile, notifies no one and leaves the image counted as
    // current.
    list.browser.click(50, 0, false);
    EXPECT_TRUE(list.items->clicks.empty());
    EXPECT_TRUE(list.browser.upToDate);
}

TEST(ThumbnailBrowserLayout, CollectionGrownSinceConstructionDrawsOnlyTheTilesItWasSizedFor) {
    Grid<FlippedLayout> grid(4);
    // The browser was sized for 4 items, one grid row, so the two extra items are neither visited
    // nor drawn.
    grid.items->items = 6;
    EXPECT_EQ(grid.tiles().size(), 4u);
    const ImageRGBAPtr canvas = grid.browser.image();
    // In the flipped layout a second row would sit above the first, so the top margin rows must
    // stay background.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(canvas->at(50, y), 0xFFFFFFFFu) << "margin row " << y;
}

TEST(ThumbnailBrowserRender, TilesMarqueesSelectionAndBackground) {
    Grid<FlippedLayout> grid(9);
    grid.items->selection = {2, 8};
    // Item 5 has no picture, and items 2 and 8 are selected.
    grid.items->missing = {5};
    const ImageRGBA& canvas = *grid.browser.image();

    // Samples 40 pixels into a tile, past the marquee and any outline.
    const auto inside = [&](int x, int y) { return canvas.at(x + 40, y + 40); };
    for (const auto& tile : grid.tiles()) {
        const uint32_t index = tile.first;
        const Point<int> p = tile.second;
        SCOPED_TRACE(index);
        if (index == 5) {
            EXPECT_EQ(inside(p.x, p.y), 0xFFFFFFFFu);  // no picture, nothing drawn
            EXPECT_EQ(canvas.at(p.x, p.y), 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(inside(p.x, p.y), grid.items->is_selected(index) ? 0xFF0000FFu : tileColor(index));
            // The marquee runs along the tile's edges, so its corner pixels at offsets 0 and 95
            // are both black.
            EXPECT_EQ(canvas.at(p.x, p.y), 0xFF000000u);            // marquee corners
            EXPECT_EQ(canvas.at(p.x + 95, p.y + 95), 0xFF000000u);
            // Column 96 past the origin falls in the spacing between tiles.
            EXPECT_EQ(canvas.at(p.x + 96, p.y + 40), 0xFFFFFFFFu);  // spacing
        }
    }
    // Where tiles 9 to 11 would be, and the margins, show the background.
    EXPECT_EQ(canvas.at(108 + 40, 10 + 40), 0xFFFFFFFFu);
    // Column 400 lies just past tile 3's last column, 304 + 95 = 399. The other two points lie in
    // the top-left and bottom margins.
    EXPECT_EQ(canvas.at(400, 50), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.at(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.at(200, 305), 0xFFFFFFFFu);
}

TEST(ThumbnailBrowserRender, HighlightIsBlendedWithItsAlpha) {
    Grid<FlippedLayout> grid(1, 0x80FF0000);  // half-transparent blue
    grid.items->selection = {0};
    const uint32_t tile = grid.browser.image()->at(50, 50);
    const uint32_t base = tileColor(0);
    // Alpha 0x80 weighs the highlight at 128 against the tile's 127, over 255, with truncating
    // division.
    const auto mix = [](uint32_t over, uint32_t under) { return (over * 128u + under * 127u) / 255u; };
    EXPECT_EQ(tile & 0xFFu, mix(0x00, base & 0xFFu));
    EXPECT_EQ((tile >> 8) & 0xFFu, mix(0x00, (base >> 8) & 0xFFu));
    EXPECT_EQ((tile >> 16) & 0xFFu, mix(0xFF, (base >> 16) & 0xFFu));
    EXPECT_EQ(tile >> 24, 0xFFu);  // the tile keeps its own alpha
}

TEST(ThumbnailBrowserRender, OutlineIsBlackOnLightTilesAndWhiteOnDarkOnes) {
    struct Case {
        uint32_t color;
        uint32_t outline;
    };
    // A light grey tile gets a black outline and a dark grey one a white outline.
    for (const Case& c : {Case{0xFFC0C0C0u, 0xFF000000u}, Case{0xFF404040u, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        Grid<OutlinedLayout> grid(2);
        grid.items->solid = c.color;
        grid.items->selection = {0};
        const ImageRGBA& canvas = *grid.browser.image();
        // Two items in four columns form one grid row, whose origin is 116 - 10 - 96 = 10 in
        // either direction.
        const Point<int> selected(10, 10), plain(108, 10);  // one grid row at the margin
        // Anti-aliased: the narrower white line does not cover whole pixels.
        EXPECT_TRUE(near(canvas.at(selected.x + 1, selected.y + 50), c.outline, 0x40));
        EXPECT_TRUE(near(canvas.at(selected.x + 48, selected.y + 1), c.outline, 0x40));
        EXPECT_TRUE(near(canvas.at(selected.x + 95, selected.y + 50), c.outline, 0x40));
        EXPECT_TRUE(near(canvas.at(selected.x + 48, selected.y + 95), c.outline, 0x40));
        EXPECT_EQ(canvas.at(selected.x + 48, selected.y + 48), c.color);  // the inside stays
        EXPECT_EQ(canvas.at(plain.x + 1, plain.y + 50), c.color);        // not selected: no outline
        EXPECT_EQ(canvas.at(plain.x, plain.y), c.color);                 // no marquee either
    }
}

TEST(ThumbnailBrowserRender, ImageIsReusedUntilAClickHitsATile) {
    Grid<FlippedLayout> grid(3);
    // The first image() renders all three tiles and asks for three pictures.
    const ImageRGBAPtr first = grid.browser.image();
    EXPECT_TRUE(grid.browser.upToDate);
    EXPECT_EQ(grid.items->pictures, 3);
    EXPECT_EQ(grid.browser.image(), first);  // the shared canvas itself, not re-rendered
    EXPECT_EQ(grid.items->pictures, 3);

    grid.browser.click(200, 5, false);  // bottom margin (canvas row 111)
    EXPECT_TRUE(grid.browser.upToDate);
    // View (150, 50) is canvas row 66, inside tile 1's columns 108 to 204, so this hit marks the
    // image stale.
    grid.browser.click(150, 50, false);  // tile 1
    EXPECT_FALSE(grid.browser.upToDate);
    grid.items->selection = {1};  // what the click would have changed
    // The stale image is rendered again into the same buffer. The pointer is unchanged, three more
    // pictures are requested, and tile 1 now shows the highlight.
    EXPECT_EQ(grid.browser.image(), first);
    EXPECT_EQ(grid.items->pictures, 6);
    EXPECT_EQ(first->at(150, 50), 0xFF0000FFu);
}

TEST(ThumbnailBrowserClick, ViewPositionsMapToTilesWithInclusiveBounds) {
    // Nine tiles on a 410 x 312 canvas: view y is canvas row 312 - y.
    // Tile 0 spans x 10..106 and rows 206..302; tile 4 rows 108..204; tile 1 x 108..204.
    struct Case {
        int x, y;
        int hit;  // -1: nothing
    };
    // View y 106 is canvas row 206, tile 0's first row, while y 107 is row 205, the gap between
    // grid rows. x 107 is the gap column between tiles 0 and 1. At (130, 300), canvas row 12 lies
    // in the top grid row, where column 130 would belong to tile 9, which does not exist.
    const Case cases[] = {
        {10, 106, 0},   {106, 106, 0},  {107, 106, -1}, {108, 106, 1},  {106, 10, 0},  {106, 9, -1},
        {50, 108, 4},   {50, 107, -1},  {50, 106, 0},   {50, 204, 4},   {50, 302, 8},  {50, 303, -1},
        {9, 60, -1},    {320, 60, 3},   {400, 60, 3},   {401, 60, -1},  {130, 300, -1}, {-5, 60, -1},
    };
    for (const Case& c : cases) {
        // A fresh, already rendered grid for each case, so upToDate reflects only this click.
        Grid<FlippedLayout> grid(9);
        grid.browser.image();
        grid.browser.click(c.x, c.y, false);
        SCOPED_TRACE(testing::Message() << "view (" << c.x << ", " << c.y << ")");
        if (c.hit < 0) {
            EXPECT_TRUE(grid.items->clicks.empty());
            EXPECT_TRUE(grid.browser.upToDate);
        } else {
            ASSERT_EQ(grid.items->clicks.size(), 1u);
            EXPECT_EQ(grid.items->clicks[0].first, static_cast<uint32_t>(c.hit));
            EXPECT_FALSE(grid.browser.upToDate);
        }
    }
}

TEST(ThumbnailBrowserClick, ExtendFlagReachesTheItems) {
    Grid<FlippedLayout> grid(2);
    // Each hit passes the item's index together with the extend flag unchanged.
    grid.browser.click(50, 50, true);
    grid.browser.click(150, 50, false);
    ASSERT_EQ(grid.items->clicks.size(), 2u);
    EXPECT_EQ(grid.items->clicks[0], std::make_pair(0u, true));
    EXPECT_EQ(grid.items->clicks[1], std::make_pair(1u, false));
}
