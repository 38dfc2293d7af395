// The memory under large images painted row by row.
#pragma once

#include <QImage>

namespace Gdi {

// Asks the system to back the pixels of a large image painted again and
// again with its large memory pages. A row of a page at printing resolution
// spans a whole small page of memory, so painting a shape looks up the memory
// map once for every row it crosses; large pages hold hundreds of rows each.
// The first call for an image only notes it; the second moves its pixels,
// unchanged, and later ones cost nothing. Any request the system refuses
// leaves the image as it was.
void PreferLargePages(const QImage& image);

} // namespace Gdi
