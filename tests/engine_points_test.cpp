// Motion of point arrays inside the clipping cube, and the depth sort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/trx_3d.h"
#include "support/demo_globals.h"

namespace {

// The clipping size and the bounce switch are globals that motion_3d reads, so TearDown restores
// them. Otherwise one test's cube would carry over into the next.
class Motion : public ::testing::Test {
protected:
    void TearDown() override { reset_motion_cube(); }
};

// One coordinate and its velocity before and after a number of motion_3d calls, with the cube
// reaching from -clipping to +clipping.
struct motion_case {
    const char* what;
    int16_t clipping;
    int16_t bounce;
    int16_t coordinate;
    int8_t velocity;
    int calls;
    int16_t want_coordinate;
    int8_t want_velocity;
};

// Without bounce, a point leaving by either face is put at the negative one: 96 + 5 = 101 becomes
// -100, and so does -100 - 3. With bounce, the position stays outside and just the velocity flips,
// so -98 - 5 = -103 returns to -98 on the next call. Sums wrap before the test against the cube:
// 32767 + 1 becomes -32768, which is outside, while -32767 - 128 becomes 32641, which is inside a
// cube of 32767.
const motion_case motion_cases[] = {
    {"wraps past the positive face", 100, 0, 96, 5, 1, -100, 5},
    {"the face itself is inside", 100, 0, 95, 5, 1, 100, 5},
    {"held at the negative face", 100, 0, -100, -3, 1, -100, -3},
    {"still held after more calls", 100, 0, -100, -3, 3, -100, -3},
    {"bounce leaves the point outside", 100, 1, -98, -5, 1, -103, 5},
    {"and brings it back next call", 100, 1, -98, -5, 2, -98, 5},
    {"bounce at the positive face", 75, 1, 74, 3, 1, 77, -3},
    {"-128 negates to itself", 100, 1, -100, -128, 1, -228, -128},
    {"-128 keeps going out", 100, 1, -100, -128, 2, -356, -128},
    {"the coordinate sum wraps in 16 bits", 100, 0, 32767, 1, 1, -100, 1},
    {"a 16-bit sum wraps inside a full-size cube", 32767, 1, -32767, -128, 1, 32641, -128},
    {"inside, nothing but the move", 100, 1, 10, -7, 3, -11, -7},
};

TEST_F(Motion, EachAxisWrapsOrBounces)
{
    for (const motion_case& c : motion_cases) {
        for (int axis = 0; axis < 3; ++axis) {
            trx::_3d_clipping = c.clipping;
            trx::bounce = c.bounce;
            point_type_3d p{};
            // The pointers let one table row drive x, y and z in turn, which shows that the three
            // axes follow the same rule independently.
            int16_t* coordinate[3] = {&p.x, &p.y, &p.z};
            int8_t* velocity[3] = {&p.vx, &p.vy, &p.vz};
            *coordinate[axis] = c.coordinate;
            *velocity[axis] = c.velocity;
            for (int i = 0; i < c.calls; ++i) motion_3d(&p, 1);
            EXPECT_EQ(*coordinate[axis], c.want_coordinate) << c.what << ", axis " << axis;
            EXPECT_EQ(*velocity[axis], c.want_velocity) << c.what << ", axis " << axis;
            // The other two axes, at rest at 0, stay there.
            for (int other = 0; other < 3; ++other) {
                if (other == axis) continue;
                EXPECT_EQ(*coordinate[other], 0) << c.what << ", axis " << other;
                EXPECT_EQ(*velocity[other], 0) << c.what << ", axis " << other;
            }
        }
    }
}

TEST_F(Motion, WholeArrayMovesAndOtherFieldsStay)
{
    trx::_3d_clipping = 100;
    trx::bounce = 0;
    point_type_3d points[3] = {};
    // The last four values of each record, such as 21 to 24, are not part of the motion and must
    // come back unchanged.
    points[0] = {1, 2, 3, 1, -1, 2, 11, 12, 13, 14};
    points[1] = {99, -99, 0, 2, -2, 0, 21, 22, 23, 24};
    points[2] = {0, 0, 0, 0, 0, 0, 31, 32, 33, 34};
    motion_3d(points, 2);
    EXPECT_EQ(points[0].x, 2);
    EXPECT_EQ(points[0].y, 1);
    EXPECT_EQ(points[0].z, 5);
    EXPECT_EQ(points[1].x, -100);
    EXPECT_EQ(points[1].y, -100);
    EXPECT_EQ(points[1].sx, 21);
    EXPECT_EQ(points[1].depth, 23);
    EXPECT_EQ(points[1].color, 24);
    EXPECT_EQ(points[2].x, 0);  // beyond count: untouched
}

TEST_F(Motion, CountOfZeroOrLessDoesNothing)
{
    trx::_3d_clipping = 100;
    point_type_3d p{50, 50, 50, 9, 9, 9, 0, 0, 0, 0};
    motion_3d(&p, 0);
    motion_3d(&p, -5);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.z, 50);
}

// Records tagged by color, sorted, read back as their tags.
std::string sorted_tags(const std::vector<int16_t>& depths)
{
    // The tag in color and the number in x are both derived from the starting index. If the sort
    // moved depths without their records, or split a record, the two would no longer agree.
    std::vector<point_type_3d> points(depths.size());
    for (size_t i = 0; i < depths.size(); ++i) {
        points[i].depth = depths[i];
        points[i].color = uint8_t('A' + i);
        points[i].x = int16_t(100 + i);
    }
    z_sort(points.data(), int16_t(points.size()));
    std::string tags;
    for (const point_type_3d& p : points) {
        EXPECT_EQ(p.x, 100 + (p.color - 'A')) << "records move whole";
        tags += char(p.color);
    }
    return tags;
}

TEST(DepthSort, ExchangeSortOrderIncludingItsInstability)
{
    // Each position is compared with all later ones and swapped at once when the later depth is
    // greater. Here the 2 trades places with the first 1, giving CBA, where a stable sort would
    // give CAB.
    EXPECT_EQ(sorted_tags({1, 1, 2}), "CBA");
    EXPECT_EQ(sorted_tags({3, 1, 2, 2}), "ACDB");
    EXPECT_EQ(sorted_tags({5}), "A");
    // Compared as unsigned numbers, -1 and -5 would come before 3 and the result would be CAB.
    EXPECT_EQ(sorted_tags({-5, 3, -1}), "BCA");  // signed comparison
    EXPECT_EQ(sorted_tags({2, 2, 2}), "ABC");
    EXPECT_EQ(sorted_tags({1, 2, 3, 4}), "DCBA");
}

TEST(DepthSort, EndsInDescendingOrder)
{
    std::vector<int16_t> depths;
    // The depths run from -11 to 11 in scrambled order. With 53 records for 23 possible values,
    // many depths occur more than once, so the check below accepts equal neighbours.
    for (int i = 0; i < 53; ++i) depths.push_back(int16_t((i * 37) % 23 - 11));
    std::vector<point_type_3d> points(depths.size());
    for (size_t i = 0; i < depths.size(); ++i) points[i].depth = depths[i];
    z_sort(points.data(), int16_t(points.size()));
    for (size_t i = 1; i < points.size(); ++i) EXPECT_GE(points[i - 1].depth, points[i].depth) << i;
}

TEST(DepthSort, CountOfZeroOrLessDoesNothing)
{
    point_type_3d points[2] = {};
    points[0].depth = 1;
    points[1].depth = 2;
    // The depths start in ascending order, so any sorting at all would swap them.
    z_sort(points, 0);
    z_sort(points, -1);
    EXPECT_EQ(points[0].depth, 1);
    EXPECT_EQ(points[1].depth, 2);
}

}  // namespace
