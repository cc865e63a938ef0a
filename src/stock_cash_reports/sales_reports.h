#pragma once
// The sales reports of the reports window: what one warehouse sold, or what one group (or every
// group) sold across the firm, over the pickers' period, net of the goods buyers brought back.

class frmОтчет;

// Lays out the grid and writes one block per group the report kind asks for: a heading, one row
// per goods item sold, the group total; the all-groups forms end with a closing total.
void ShowSalesReport(frmОтчет& w);
