/*
 * Forwards to the shared stock valuation and adds no logic.
 */
#include "shell/stock_capital_call.h"

#include "shared/stock_capital.h"

namespace shell {

void callComputeStockCapital() { ComputeStockCapital(); }

} // namespace shell
