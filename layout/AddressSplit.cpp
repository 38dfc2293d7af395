#include "layout/AddressSplit.h"

#include "postal/AddressParse.h"

namespace {

// The addresses split last: the addressee's (asked for by the barcode and the
// address block) and the sender's, which stays the same from card to card.
struct Entry {
    bool known = false;
    CString address;
    CString pieces[6];
};
constexpr int kEntries = 4;

} // namespace

void SplitAddressPieces(const CString& address, CString pieces[6]) {
    thread_local Entry entries[kEntries];
    thread_local int next = 0;
    Entry* hit = nullptr;
    for (Entry& e : entries)
        if (e.known && e.address == address) hit = &e;
    if (!hit) {
        hit = &entries[next];
        next = (next + 1) % kEntries;
        for (CString& p : hit->pieces)
            p.Empty();
        SplitAddress(address, &hit->pieces[0], &hit->pieces[1], &hit->pieces[2], &hit->pieces[3],
                     &hit->pieces[4], &hit->pieces[5]);
        hit->address = address;
        hit->known = true;
    }
    for (int i = 0; i < 6; ++i)
        pieces[i] = hit->pieces[i];
}
