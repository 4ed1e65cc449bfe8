#pragma once
#include "bills/BillKind.h"

namespace kv::bills {

// Fills the line query and the header captions of a kind's printed form from the rest of
// its description: the family gives the goods columns, the side names the partner, and a
// receipt's or payment's lines read the documents its postings settle.
void completeForm(BillKind& kind);

} // namespace kv::bills
