/*
 * Serializes the base stroke's part first, then this class's version.
 */
#include "layout/AdrStroke.h"

IMPLEMENT_SERIAL(CAdrStroke, CVavezStroke, 0)

void CAdrStroke::Serialize(CArchive& ar) {
    CVavezStroke::Serialize(ar);
    SerializeVersion(ar);
}
