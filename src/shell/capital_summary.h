#pragma once
// The three capital figures of the operations scheme.

#include "platform/db/money.h"

namespace shell {

struct CapitalFigures {
    db::Money goods; // stock at the latest purchase prices
    db::Money money; // paid income less paid expense, stock-taking results left out
    db::Money total;
};

// Each step that fails is passed over: a sum that failed stays 0, the goods figure keeps what
// was reached. Leaves Shared.Amount at the goods figure and every other shared goods variable
// as it was before (an open goods card must not post the last valued stock row).
CapitalFigures computeCapitalFigures();

} // namespace shell
