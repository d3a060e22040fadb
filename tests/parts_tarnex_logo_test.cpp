// The logo of vball_tarnex: 52 balls on its grid reading TARNEX, and the
// far ball.
#include "support/parts_fixture.h"

#include <set>
#include <utility>

#include "parts/point_sets.h"

namespace {

// The logo's 52 word balls drawn on the 23 columns x 5 rows of its grid.
std::vector<std::string> logo_as_text(const point_type_3d* logo)
{
    // Six letters of 3 columns and five gaps make the 23 columns.
    std::vector<std::string> rows(5, std::string(23, ' '));
    for (int n = 0; n < 52; ++n) {
        // x = -99 gives column 0 and x = 99 column 22; y points up, so y = 20 is row 0. A ball off
        // the grid makes at() throw, which fails the test.
        const int column = (logo[n].x + 99) / 9;
        const int row = (20 - logo[n].y) / 10;
        rows.at(row).at(column) = '#';
    }
    return rows;
}

TEST(TarnexLogo, TheWordReadsTarnex)
{
    point_type_3d logo[LOGO_BALLS] = {};
    vball_tarnex_logo(logo);
    const std::vector<std::string> expected = {
        "###  #  ##  ##  ##  # #", " #   #  # # # # #   # #", " #  # # ##  # # ##   # ",
        " #  ### #   # # #   # #", " #  # # # # # # ##  # #",
    };
    // Two balls on one place would look the same here; the next test rules that out.
    EXPECT_EQ(expected, logo_as_text(logo));
}

TEST(TarnexLogo, FiftyTwoBallsOnTheGridAndTheFarBallLast)
{
    point_type_3d logo[LOGO_BALLS] = {};
    vball_tarnex_logo(logo);
    std::set<std::pair<int, int>> places;
    for (int n = 0; n < 52; ++n) {
        const point_type_3d& p = logo[n];
        EXPECT_EQ(0, p.x % 9) << n;
        EXPECT_GE(p.x, -99) << n;
        EXPECT_LE(p.x, 99) << n;
        // These are the blank columns between letters: -72 is column 3, 72 is column 19.
        for (int gap : {-72, -36, 0, 36, 72}) EXPECT_NE(gap, p.x) << n;
        EXPECT_EQ(0, p.y % 10) << n;
        EXPECT_GE(p.y, -20) << n;
        EXPECT_LE(p.y, 20) << n;
        EXPECT_EQ(0, p.z) << n;
        places.insert({p.x, p.y});
    }
    EXPECT_EQ(52u, places.size()) << "no two balls share a place";
    // The far ball lies well outside the grid, at column 110, which is why logo_as_text stops
    // after 52.
    EXPECT_EQ(891, logo[52].x);
    EXPECT_EQ(-200, logo[52].y);
    EXPECT_EQ(0, logo[52].z);
}

}  // namespace
