// The segment table and the two operations that light or clear it whole.
#include "display/segment_table.h"

Segment SegmentTable[segment_count];

void light_all(Segment *first, int count) {
    for (int i = 0; i < count; ++i) first[i].lit = 1;
}

void clear_all(Segment *first, int count) {
    for (int i = 0; i < count; ++i) first[i].lit = 0;
}
