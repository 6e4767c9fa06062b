#pragma once

#include <cstddef>

namespace tint {

// Asks the system to back a large block of fresh memory with large pages before it is first
// written. A fresh page costs about the same on first touch whatever its size, so the text of a
// million hues, some 40,000 small pages, costs many times its writing without this. Does nothing
// where the system has no such request, or for a block too small to hold one large page.
void PreferLargePages(void *block, std::size_t size);

} // namespace tint
