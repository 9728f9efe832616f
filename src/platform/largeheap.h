#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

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

    // Frees what allocateHugePages() gave.
    struct Free {
        void operator()(void* block) const noexcept;
    };
    template <class T> using Array = std::unique_ptr<T[], Free>;
    // An array of count elements left uninitialised (a sort's scratch), in memory that begins and ends on huge
    // pages and is advised so: a block that only its inner huge pages back costs a fault per 4 KiB at its ends.
    template <class T> static Array<T> array(size_t count) {
        static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
        T* const block = static_cast<T*>(allocateHugePages(sizeof(T) * count));
        std::uninitialized_default_construct_n(block, count);
        return Array<T>(block);
    }
    // Uninitialised memory of at least size bytes as array() takes it; throws std::bad_alloc when there is none.
    static void* allocateHugePages(size_t size);

private:
    char* advisedTo_ = nullptr;
};
