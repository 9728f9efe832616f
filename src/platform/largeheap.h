#pragma once

#include <cstddef>

// While alive, lets the heap grow in large steps that the kernel may back with huge pages. Building many small
// objects (the rows of a large record file) otherwise costs one page fault per 4 KiB touched, which is most of the
// time of such a load. Call grown() now and then while allocating: it advises what the heap has grown by since.
// Without glibc on Linux it does nothing.
class LargeHeap {
public:
    // Files larger than this hold enough rows to gain by it.
    static constexpr long long GainsFromFileSize = 16 << 20;

    LargeHeap();
    ~LargeHeap();
    LargeHeap(const LargeHeap&) = delete;
    LargeHeap& operator=(const LargeHeap&) = delete;
    void grown();
    // Advises the whole huge pages inside a block of memory not yet touched (a large read buffer) to be backed so.
    static void adviseHugePages(void* block, size_t size);

private:
    char* advisedTo_ = nullptr;
};
