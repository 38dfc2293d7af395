#pragma once
// The six pieces of an address (prefecture, municipality, ward or town-village,
// town area, block numbers, building) by the postal address splitter. The last
// few addresses split are remembered: a card asks for its addressee's address
// twice (barcode and address block), and the sender's is the same on every card.
#include "platform/core/String.h"

void SplitAddressPieces(const CString& address, CString pieces[6]);
