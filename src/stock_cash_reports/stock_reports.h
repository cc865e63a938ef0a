#pragma once
// The stock reports of the reports window: the stock of one warehouse group by group, and the
// group matrices with one column per warehouse and consignee.

class frmОтчет;

// The present stock of Shared.CurrentWarehouse: one block per group with its items, their
// prices and values and a group total, then the warehouse total.
void ShowWarehouseStockReport(frmОтчет& w);

// Columns of the matrices: name, one per warehouse and consignee, "Всего", "СуммаЗ", "СуммаР".
// Touches only row 0, the widths and the column count.
void SetUpWarehouseColumns(frmОтчет& w);

// One row per goods group with its stock per warehouse and its value at average journal prices.
void ShowAllGroupsStockMatrix(frmОтчет& w);

// The goods of Shared.GoodsGroup per warehouse, appended below the earlier blocks unless Check1
// asks for the group alone.
void ShowGroupStockMatrix(frmОтчет& w);
