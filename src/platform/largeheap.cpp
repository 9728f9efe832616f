#include "largeheap.h"

#include <cstdlib>
#include <new>

namespace {
void* fromHeap(size_t size) {
    void* const block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    return block;
}
} // namespace

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr size_t HugePage = size_t(2) << 20;
constexpr int GrowthStep = 64 << 20;     // the heap grows by this much at a time
constexpr int DefaultTopPad = 128 << 10; // glibc's own
} // namespace

LargeHeap::LargeHeap() {
    mallopt(M_TOP_PAD, GrowthStep);
    advisedTo_ = static_cast<char*>(sbrk(0));
}

LargeHeap::~LargeHeap() {
    mallopt(M_TOP_PAD, DefaultTopPad);
}

void LargeHeap::grown() {
    char* const top = static_cast<char*>(sbrk(0));
    if (top == reinterpret_cast<char*>(-1) || top <= advisedTo_) return;
    // From the first whole huge page on: the part below is in use already.
    const auto from = (reinterpret_cast<size_t>(advisedTo_) + HugePage - 1) & ~(HugePage - 1);
    const auto to = reinterpret_cast<size_t>(top);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE); // only advice: failure is harmless
    advisedTo_ = top;
}

void LargeHeap::adviseHugePages(void* block, size_t size) {
    const auto from = (reinterpret_cast<size_t>(block) + HugePage - 1) & ~(HugePage - 1);
    const auto to = (reinterpret_cast<size_t>(block) + size) & ~(HugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE); // only advice
}

void* LargeHeap::allocateHugePages(size_t size) {
    // Small blocks come from the heap as they are; large ones take whole huge pages.
    if (size < HugePage) return fromHeap(size);
    const size_t whole = (size + HugePage - 1) & ~(HugePage - 1);
    void* const block = std::aligned_alloc(HugePage, whole);
    if (!block) throw std::bad_alloc();
    madvise(block, whole, MADV_HUGEPAGE); // only advice
    return block;
}

#else

LargeHeap::LargeHeap() = default;
LargeHeap::~LargeHeap() = default;
void LargeHeap::grown() {}
void LargeHeap::adviseHugePages(void*, size_t) {}

void* LargeHeap::allocateHugePages(size_t size) {
    return fromHeap(size);
}

#endif

void LargeHeap::Free::operator()(void* block) const noexcept {
    std::free(block);
}
