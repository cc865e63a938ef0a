#pragma once
// The price list: the goods held at one warehouse with the chosen price and their stock.

#include <QString>

namespace forms { class FlexGrid; }

namespace price_list {

inline const QString kAllGroups = QStringLiteral("Все группы");
inline const QString kPurchasePrice = QStringLiteral("Цена закупки");
inline const QString kNoPrice = QStringLiteral("нет");

// What the user chose for one listing.
struct Choice {
    QString warehouse;
    QString group;       // kAllGroups: every group
    QString priceKind;   // a price name of Цены, or kPurchasePrice
    bool inStockOnly = false;
};

// Five columns (hidden, "№", "Наименование", "Цена", "Кол-во на складе") under one heading row.
void LayOutGrid(forms::FlexGrid& grid);
// The heading texts of row 0.
void WriteHeadings(forms::FlexGrid& grid);

// Empties the grid's texts and lists the warehouse's goods in name order, one row each, from
// row 1. Returns the number of goods listed; with none the grid keeps its headings and one
// empty row. Reads the database only.
int FillPriceList(forms::FlexGrid& grid, const Choice& choice);

} // namespace price_list
