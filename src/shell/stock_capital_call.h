#pragma once
// The stock valuation of the shared procedures, called through here.

namespace shell {

// Adds the value of the stock to Shared.Amount (overwrites the shared goods variables).
void callComputeStockCapital();

} // namespace shell
