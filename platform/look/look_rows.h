// The output rows a look's drawing wrote, [first, end); first == end when
// it wrote none.
#pragma once

struct look_rows {
    int first = 0;
    int end = 0;

    void add(int row)
    {
        if (first == end) first = row;
        end = row + 1;
    }
};
