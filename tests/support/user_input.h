#pragma once
// What a user does with the mouse and keyboard, for the tests that drive the real windows.
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace support {

inline void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

inline void clickCell(forms::FlexGrid* g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    const QRect cell = g->cellRect(row, col);
    ASSERT_FALSE(cell.isEmpty()) << "cell " << row << "," << col << " not in view";
    QTest::mouseClick(g->viewport(), button, {}, cell.center());
}

// A choice from a box's list, as the user makes it.
inline void choose(forms::ComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Key clicks know ASCII only; a Cyrillic text is typed as one insertion over what the box held.
inline void type(forms::TextBox* box, const QString& text)
{
    click(box->lineEdit());
    box->lineEdit()->selectAll();
    box->lineEdit()->insert(text);
}

} // namespace support
