#pragma once
// How the template collections archive their elements. Numbers go as their
// little-endian bytes, types with archive operators (CString, CObject*, CTime ...)
// through them. Specialise SerializeElements for an element type of your own.
#include "platform/core/Archive.h"
#include "platform/core/CollFault.h"

#include <algorithm>
#include <bit>
#include <type_traits>

namespace CollElements {
template <class TYPE>
concept Streamable = requires(CArchive& ar, TYPE& t) {
    ar << t;
    ar >> t;
};
// Whole runs of these go through CArchive::Read and Write at once: numbers whose
// archive form is their own little-endian bytes, and plain records without one
// (as the framework writes them).
template <class TYPE>
concept Raw = (Streamable<TYPE> && std::is_arithmetic_v<TYPE> && !std::is_same_v<TYPE, bool> &&
               std::endian::native == std::endian::little) ||
              (!Streamable<TYPE> && std::is_trivially_copyable_v<TYPE> &&
               !std::is_arithmetic_v<TYPE> && !std::is_pointer_v<TYPE>);

// Reads exactly nBytes or throws the archive's end-of-file exception.
inline void ReadExactly(CArchive& ar, void* p, UINT nBytes) {
    if (ar.Read(p, nBytes) != nBytes) AfxThrowArchiveException(CArchiveException::endOfFile);
}

// A count read from a file holds no promise: reject what no collection can hold.
inline int CheckedCount(unsigned long long n) {
    if (n > 0x7FFFFFFFull) AfxThrowArchiveException(CArchiveException::badIndex);
    return int(n);
}

// Elements read per step: a damaged count runs into the end of the file before the
// collection has grown much past what the file really holds.
constexpr int kLoadStep = 4096;
} // namespace CollElements

template <class TYPE> void SerializeElements(CArchive& ar, TYPE* pElements, int nCount) {
    using namespace CollElements;
    if constexpr (Raw<TYPE>) {
        // In runs that a UINT byte count always holds.
        constexpr int kRun = 0x10000;
        for (int done = 0; done < nCount; done += kRun) {
            const UINT nBytes = UINT(std::min(nCount - done, kRun) * sizeof(TYPE));
            if (ar.IsStoring())
                ar.Write(pElements + done, nBytes);
            else
                ReadExactly(ar, pElements + done, nBytes);
        }
    } else if constexpr (Streamable<TYPE>) {
        for (int i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else {
        (void)ar;
        (void)pElements;
        if (nCount) CollFault::Misuse("SerializeElements", "the element type has no archive form");
    }
}
