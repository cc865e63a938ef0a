#include "platform/forms/controls.h"
#include "platform/forms/message_box.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

using namespace forms;

TEST(CheckBox, ClickRunsForUserAndCodeChangesButNotForTheSameValue)
{
    CheckBox box;
    box.show();
    std::vector<int> seen;
    box.Click.connect([&] { seen.push_back(box.Value()); });
    box.setValue(1);
    box.setValue(1);
    box.setValue(0);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_THROW(box.setValue(3), std::out_of_range);
}

TEST(OptionButton, SettingTrueFromCodeRunsClick)
{
    QWidget frame;
    OptionButton a(&frame), b(&frame);
    int clicks = 0;
    b.Click.connect([&] { ++clicks; });
    a.setValue(true);
    b.setValue(true);
    b.setValue(true);
    EXPECT_FALSE(a.Value());
    EXPECT_EQ(clicks, 1);
}

TEST(ComboBox, KeepsAPromptThatIsNotInTheListWhileFilled)
{
    ComboBox combo;
    int changes = 0;
    combo.Change.connect([&] { ++changes; });
    combo.setText("Добавьте контрагента ->>>");
    combo.AddItem("ООО Ромашка");
    combo.AddItem("ИП Петров");
    EXPECT_EQ(combo.Text(), "Добавьте контрагента ->>>");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.ListCount(), 2);
    EXPECT_EQ(combo.NewIndex(), 1);
    EXPECT_EQ(changes, 1);
    combo.Clear();
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(combo.ListCount(), 0);
    EXPECT_EQ(changes, 2);
}

TEST(ComboBox, ClickRunsOnlyOnTheUsersChoice)
{
    ComboBox combo;
    combo.show();
    int clicks = 0, changes = 0;
    combo.Click.connect([&] { ++clicks; });
    combo.Change.connect([&] { ++changes; });
    combo.AddItem("Склад 1");
    combo.AddItem("Склад 2");
    combo.setListIndex(1);
    combo.setText("Склад 1");
    EXPECT_EQ(clicks, 0);
    EXPECT_GE(changes, 2);
    // The user's choice from the list.
    emit combo.activated(0);
    EXPECT_EQ(clicks, 1);

    ComboBox list(nullptr, ComboBox::vbComboDropdownList);
    list.AddItem("А");
    list.AddItem("Б");
    list.setText("Б");
    EXPECT_EQ(list.ListIndex(), 1);
    list.setText("нет в списке");
    EXPECT_EQ(list.ListIndex(), -1);
}

TEST(TextBox, ClickChangeAndKeyPressAsTheWindowsUseThem)
{
    TextBox text;
    text.show();
    QStringList log;
    text.Click.connect([&] { log << "Click"; if (text.Text() == "Введите ->>>") text.setText(""); });
    text.Change.connect([&] { log << "Change " + text.Text(); });
    // Only digits get through; a comma is typed as a point.
    text.KeyPress.connect([](int& k) {
        if (k == ',')
            k = '.';
        else if ((k < '0' || k > '9') && k != 8 && k != '.')
            k = 0;
    });
    text.setText("Введите ->>>");
    QTest::mouseClick(text.lineEdit(), Qt::LeftButton);
    QTest::keyClicks(text.lineEdit(), "1a2,5");
    EXPECT_EQ(text.Text(), "12.5");
    EXPECT_EQ(log.mid(0, 4), (QStringList{"Change Введите ->>>", "Click", "Change ", "Change 1"}));

    TextBox right;
    right.setAlignment(1);
    EXPECT_TRUE(right.lineEdit()->alignment() & Qt::AlignRight);
    right.setPasswordChar("*");
    EXPECT_EQ(right.lineEdit()->echoMode(), QLineEdit::Password);
    TextBox lines(nullptr, true);
    lines.setText("первая\nвторая");
    EXPECT_TRUE(lines.MultiLine());
    EXPECT_EQ(lines.Text(), "первая\nвторая");
    lines.setMaxLength(3);
    lines.setText("длинный");
    EXPECT_EQ(lines.Text(), "дли");
}

TEST(DatePicker, ValueFromCodeRunsNoEventAUsersChangeDoes)
{
    DatePicker picker;
    picker.show();
    int changes = 0;
    picker.Change.connect([&] { ++changes; });
    picker.setValue(QDate(2004, 6, 3));
    EXPECT_EQ(picker.Value(), QDate(2004, 6, 3));
    EXPECT_EQ(picker.text(), "03.06.2004");
    EXPECT_EQ(changes, 0);
    picker.setFocus();
    picker.setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&picker, Qt::Key_Up);
    EXPECT_EQ(picker.Value(), QDate(2004, 6, 4));
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(picker.setValue(QDate()), std::invalid_argument);
}

TEST(ListBox, ClickRunsWhenTheSelectionChanges)
{
    ListBox list;
    int clicks = 0;
    list.Click.connect([&] { ++clicks; });
    list.AddItem("Приход");
    list.AddItem("Расход");
    list.setItemData(1, 42);
    EXPECT_EQ(clicks, 0);
    list.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.Text(), "Расход");
    EXPECT_EQ(list.ItemData(1).toInt(), 42);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, GeometryIsInTwips)
{
    QWidget window;
    Frame frame(&window);
    frame.Move(150, 300, 3000, 1500);
    EXPECT_EQ(frame.geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(frame.Width(), 3000);
    CommandButton button(&frame);
    button.setLeft(1500);
    EXPECT_EQ(button.x(), 100);
    EXPECT_EQ(button.Left(), 1500);
}
