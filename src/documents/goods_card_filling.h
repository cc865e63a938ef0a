#pragma once
// Filling of the goods card from the database, and the links the card keeps to the invoice
// window and to the shared procedures it calls.

#include <QPointer>

namespace forms {
class ComboBox;
class DatePicker;
class FlexGrid;
class Form;
class Label;
class TextBox;
} // namespace forms

// ItemName, GoodsGroup (or IsNewGoods) -> the card's name, prices, price names, units and size
// grid; the card then keeps that item as the one it shows. Goes on past a failing step: what it
// cannot read keeps what it showed.
void ShowGoodsCard();
// The card's unit list from ЕдИзмерений, showing the unit of the item GoodsGroup/ItemName (the
// first unit for a new item or none); SelectedUnit := the text shown.
void FillUnitsCombo();
// Empties the card's size grid: no rows, no columns, disabled.
void ClearSizeGrid();

// The controls of the invoice window the card reads and refills. Touching them loads the
// window first, as touching any control of a window does.
struct InvoiceControls {
    forms::Form* form = nullptr;
    forms::ComboBox* Combo1 = nullptr;     // from party
    forms::ComboBox* Combo2 = nullptr;     // to party
    forms::DatePicker* DTPicker1 = nullptr; // invoice date
    forms::DatePicker* DTPicker2 = nullptr; // payment date
    forms::Label* Label1 = nullptr;        // headline
    forms::FlexGrid* MSFНакладная = nullptr;
    forms::TextBox* Text1 = nullptr;       // quantity total
    forms::TextBox* Text2 = nullptr;       // sum total
};
// Throws std::runtime_error when the invoice window or one of these controls is missing.
InvoiceControls invoiceWindow();
