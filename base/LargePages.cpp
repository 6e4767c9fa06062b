#include "LargePages.h"

#include <QtGlobal>

#include <cstdint>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace tint {

void PreferLargePages([[maybe_unused]] void *block, [[maybe_unused]] std::size_t size)
{
#ifdef Q_OS_LINUX
    // Only the whole large pages inside the block: the advice applies to the pages it names, and
    // the rest of the first and last one may belong to other allocations.
    constexpr std::uintptr_t large = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (begin + large - 1) & ~(large - 1);
    const std::uintptr_t end = (begin + size) & ~(large - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#endif
}

} // namespace tint
