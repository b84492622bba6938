#include <gtest/gtest.h>

#include <climits>

#include "domain/viewMapping.h"

using osk::Point;
using osk::Rect;
using osk::ViewMapping;

TEST(ViewMapping, ZoomedFlippedPointsMapRowForRow) {
    const ViewMapping m{2.0f, 100, true};
    // View rows 50 and 51 show image row 100 - 1 - 25.
    EXPECT_EQ(m.toImage(Point<int>(10, 50)), Point<int>(5, 74));
    EXPECT_EQ(m.toView(Point<int>(5, 74)), Point<int>(10, 50));

    const ViewMapping plain{2.0f, 100, false};
    EXPECT_EQ(plain.toImage(Point<int>(10, 50)), Point<int>(5, 25));
    EXPECT_EQ(plain.toView(Point<int>(5, 25)), Point<int>(10, 50));
}

TEST(ViewMapping, EveryImageRowShowsOnTheCanvas) {
    // Image row 0 is the picture's bottom row: the last canvas row, not one past it.
    const ViewMapping m{1.0f, 100, true};
    EXPECT_EQ(m.toView(Point<int>(0, 0)), Point<int>(0, 99));
    EXPECT_EQ(m.toView(Point<int>(0, 99)), Point<int>(0, 0));
    // The whole canvas is the whole picture.
    EXPECT_EQ(m.toImage(Rect<int>(0, 0, 149, 99)), Rect<int>(0, 0, 149, 99));

    // At half size a 101-row picture fills a canvas of round(50.5) = 51 rows.
    const ViewMapping half{0.5f, 101, true};
    EXPECT_EQ(half.toView(Point<int>(0, 0)), Point<int>(0, 50));
    EXPECT_EQ(half.toView(Point<int>(0, 100)), Point<int>(0, 0));
    EXPECT_EQ(half.toImage(Point<int>(0, 50)), Point<int>(0, 0));
    EXPECT_EQ(half.toImage(Point<int>(0, 0)), Point<int>(0, 100));
}

TEST(ViewMapping, RectanglesRoundTripAtFullSizeWithTopAboveBottom) {
    const Rect<int> rects[] = {Rect<int>(0, 0, 0, 0), Rect<int>(3, 7, 40, 9), Rect<int>(0, 0, 149, 99),
                               Rect<int>(-5, -5, 200, 300)};
    for (bool flipped : {true, false}) {
        const ViewMapping m{1.0f, 100, flipped};
        for (const Rect<int>& r : rects) {
            const Rect<int> view = m.toView(r);
            EXPECT_LE(view.top(), view.bottom());
            EXPECT_EQ(m.toImage(view), r) << flipped << " " << r.left() << "," << r.top();
        }
    }
    const ViewMapping m{1.0f, 100, true};
    EXPECT_EQ(m.toView(Rect<int>(3, 7, 40, 9)), Rect<int>(3, 90, 40, 92));
}

TEST(ViewMapping, EmptyAndExtremeInputStayDefined) {
    const Rect<int> empty(Rect<int>::Empty);
    for (float zoom : {0.25f, 1.0f, 2.0f})
        for (bool flipped : {true, false}) {
            const ViewMapping m{zoom, 100, flipped};
            EXPECT_EQ(m.toView(empty), empty);
            EXPECT_EQ(m.toImage(empty), empty);
            EXPECT_FALSE(m.toView(empty).isValid());
        }
    // Coordinates at the ends of the int range saturate instead of overflowing.
    EXPECT_EQ((ViewMapping{2.0f, 100, true}.toView(Point<int>(INT_MAX, INT_MIN))), Point<int>(INT_MAX, INT_MAX));
    EXPECT_EQ((ViewMapping{0.5f, 100, true}.toImage(Point<int>(INT_MIN, INT_MAX))), Point<int>(INT_MIN, 99 - INT_MAX));
}
