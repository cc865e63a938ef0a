/*
 * Drives the form controls, which wrap Qt widgets, and records which events they raise. Handlers
 * are connected to members such as Click and Change, then the tests act either as code, through
 * setters, or as a user, through simulated keys and clicks; much of the behaviour depends on that
 * difference. Other tests cover focus and selection, colours, fonts and measurements in twips.
 * Where focus matters, the window is shown and made active first, because a widget in an inactive
 * window does not receive it.
 */
#include "platform/forms/controls.h"
#include "platform/forms/message_box.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QTest>

#include <functional>

using namespace forms;

TEST(CheckBox, ClickRunsForUserAndCodeChangesButNotForTheSameValue)
{
    CheckBox box;
    box.show();
    std::vector<int> seen;
    // The handler reads the value back, so the list also shows that the new value is in place
    // before Click runs.
    box.Click.connect([&] { seen.push_back(box.Value()); });
    box.setValue(1);
    // Setting the same value again adds nothing to the list; 1, 0 and the user's 1 remain.
    box.setValue(1);
    box.setValue(0);
    // Aimed near the left edge, where the check mark is drawn.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    EXPECT_THROW(box.setValue(3), std::out_of_range);
}

TEST(OptionButton, SettingTrueFromCodeRunsClick)
{
    QWidget frame;
    // Both buttons share a parent and so form one group: choosing b switches a off without any
    // code for it.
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
    // The prompt is set while the list is empty. A plain QComboBox would select the first item
    // added to it and so replace such a text, hence the checks on Text and ListIndex after
    // filling.
    combo.setText("Добавьте контрагента ->>>");
    combo.AddItem("ООО Ромашка");
    combo.AddItem("ИП Петров");
    EXPECT_EQ(combo.Text(), "Добавьте контрагента ->>>");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.ListCount(), 2);
    // NewIndex is the position of the item added last.
    EXPECT_EQ(combo.NewIndex(), 1);
    EXPECT_EQ(changes, 1);
    combo.Clear();
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(combo.ListCount(), 0);
    // Two changes in all: the prompt being set and Clear emptying it. Adding items raised none.
    EXPECT_EQ(changes, 2);
}

// Set from code into a box too narrow for it, a text shows from its first character, in text
// boxes and in the edit part of combo boxes, also when the box had shown its end before.
TEST(Controls, ATextSetFromCodeShowsItsBeginningNotItsEnd)
{
    const QString prompt = QStringLiteral("Название цены продажи");
    const QString other = QStringLiteral("Добавьте цену продажи");
    QWidget window;
    window.resize(300, 200);
    auto* text = new TextBox(&window);
    // At 15 twips to the pixel the text box is 60 pixels wide and the combo box 80, too narrow for
    // the texts above.
    text->Move(0, 0, 900, 315);
    auto* combo = new ComboBox(&window);
    combo->Move(0, 600, 1200, 315);
    window.show();
    // The x of the cursor as last drawn: at the left edge while the text's start is in view.
    auto cursorX = [](QLineEdit* edit) {
        // Drawing is what brings the scroll position of a line edit up to date, so the box is
        // grabbed before the cursor is measured.
        edit->grab();
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    // The box first shows the end of a long text, as a user's typing leaves it.
    auto scrolledToEnd = [&](QLineEdit* edit) {
        // Goes to the line edit directly, past the control's own setText, whose effect is the
        // thing under test.
        edit->setText(prompt + prompt);
        edit->end(false);
        ASSERT_GT(cursorX(edit), 20);
    };
    struct Case {
        const char* what;
        QLineEdit* edit;
        std::function<void()> set;
        QString shown;
    };
    // The rows share two widgets and run in order. Each starts from a text scrolled to its end, so
    // a box that did not scroll back would be noticed.
    const Case cases[] = {
        {"text box", text->lineEdit(), [&] { text->setText(prompt); }, prompt},
        {"combo text", combo->lineEdit(), [&] { combo->setText(other); }, other},
        {"combo item chosen from code", combo->lineEdit(), [&] {
             combo->Clear();
             combo->AddItem(other);
             combo->setListIndex(0);
         }, other},
        {"combo prompt kept while filled", combo->lineEdit(), [&] {
             combo->Clear();
             combo->setText(prompt);
             combo->AddItem(QStringLiteral("Розница"));
         }, prompt},
    };
    for (const Case& c : cases) {
        scrolledToEnd(c.edit);
        c.set();
        EXPECT_EQ(c.edit->text(), c.shown) << c.what;
        // Both checks matter: the position says where the cursor is in the text, the x coordinate
        // that this place is really in view at the left.
        EXPECT_EQ(c.edit->cursorPosition(), 0) << c.what;
        EXPECT_LE(cursorX(c.edit), 4) << c.what;
    }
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
    // A lower bound, since the count of Change events for setting an index and then a text is left
    // open; Click must stay at zero.
    EXPECT_GE(changes, 2);
    // The user's choice from the list.
    emit combo.activated(0);
    EXPECT_EQ(clicks, 1);

    // In the list-only style a text can only pick an item: a match selects it, and an unknown text
    // leaves nothing selected.
    ComboBox list(nullptr, ComboBox::vbComboDropdownList);
    list.AddItem("А");
    list.AddItem("Б");
    list.setText("Б");
    EXPECT_EQ(list.ListIndex(), 1);
    list.setText("нет в списке");
    EXPECT_EQ(list.ListIndex(), -1);
}

TEST(ComboBox, TextChoosesTheMatchingItemAndTypedTextChoosesNone)
{
    ComboBox combo;
    combo.show();
    combo.AddItem("ОБУВЬ");
    combo.AddItem("ОДЕЖДА");
    // Setting a text looks for an equal item and selects it; a text without a match stays in the
    // box with index -1.
    combo.setText("ОДЕЖДА");
    EXPECT_EQ(combo.ListIndex(), 1);
    combo.setText("Определите группу товара");
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(combo.Text(), "Определите группу товара");
    combo.setListIndex(0);
    // With the old text selected, typing replaces it. The index must fall back to -1, or it would
    // still point to the first item.
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), "ab");
    EXPECT_EQ(combo.Text(), "ab");
    EXPECT_EQ(combo.ListIndex(), -1);
}

TEST(Controls, LostFocusRunsWhenFocusMovesToAnotherControlOnly)
{
    QWidget window;
    TextBox a(&window), b(&window);
    a.Move(0, 0, 1500, 300);
    b.Move(0, 450, 1500, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    int lost = 0;
    a.LostFocus.connect([&] { ++lost; });
    a.SetFocus();
    // Opening a popup or switching to another window also takes the focus from the line edit, but
    // the user has not left the field. The events are sent by hand, so a keeps the real focus for
    // the move to b.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(a.lineEdit(), &popup);
    QFocusEvent box(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(a.lineEdit(), &box);
    EXPECT_EQ(lost, 0);
    b.SetFocus();
    EXPECT_EQ(lost, 1);
}

TEST(TextBox, ClickChangeAndKeyPressAsTheWindowsUseThem)
{
    TextBox text;
    text.show();
    QStringList log;
    // The handler clears the prompt on the first click, which itself raises Change with an empty
    // text, the third entry expected in the log.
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
    // Only the first four entries are compared; later ones follow from the remaining keys.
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
    // The limit also applies to text set from code, which is cut to its first three characters.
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
    // The arrow key changes the section that is current, so the day is chosen first and the 3rd
    // becomes the 4th.
    picker.setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&picker, Qt::Key_Up);
    EXPECT_EQ(picker.Value(), QDate(2004, 6, 4));
    EXPECT_EQ(changes, 1);
    // There is no empty state: an invalid date is refused with an exception.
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
    // Here a selection made from code runs Click, unlike in the combo box, where it takes the
    // user's choice.
    list.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.Text(), "Расход");
    EXPECT_EQ(list.ItemData(1).toInt(), 42);
    // Clear removes the selected item too, yet the count of clicks must stay at one.
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST(CommandButton, EnterAndEscapePressTheDefaultAndCancelButtons)
{
    QWidget window;
    TextBox text(&window);
    CommandButton ok(&window), cancel(&window), other(&window);
    ok.setDefault(true);
    cancel.setCancel(true);
    QStringList pressed;
    ok.Click.connect([&] { pressed << "ok"; });
    cancel.Click.connect([&] { pressed << "cancel"; });
    other.Click.connect([&] { pressed << "other"; });
    window.show();
    QApplication::setActiveWindow(&window);
    // Enter and Escape are pressed in the text box, so they reach the buttons through the window
    // and not through their own focus.
    text.SetFocus();
    QTest::keyClick(text.lineEdit(), Qt::Key_Return);
    QTest::keyClick(text.lineEdit(), Qt::Key_Escape);
    other.SetFocus();
    QTest::keyClick(&other, Qt::Key_Space);
    // With no default button left, Enter must still press the focused one, which gives the second
    // "other".
    ok.setDefault(false);
    QTest::keyClick(&other, Qt::Key_Return); // a focused button takes Enter itself
    EXPECT_EQ(pressed, (QStringList{"ok", "cancel", "other", "other"}));
}

TEST(Controls, AContainersColourAndCaptionFontStayOutOfItsControls)
{
    PictureBox picture;
    CommandButton inside(&picture);
    const QColor buttonBefore = inside.palette().color(QPalette::Button);
    // The colour number holds blue in its highest byte and red in its lowest, so 0xFF0000 is pure
    // blue.
    picture.setBackColor(0xFF0000);
    EXPECT_EQ(picture.palette().color(QPalette::Window), QColor(0, 0, 255));
    // Qt passes a parent's palette and font on to its children, so the containers have to confine
    // theirs to themselves.
    EXPECT_EQ(inside.palette().color(QPalette::Button), buttonBefore);

    Frame frame;
    CheckBox check(&frame);
    frame.setCaption("Вспомогательная информация");
    frame.setFontBold(true);
    frame.setForeColor(vbHighlight);
    EXPECT_TRUE(frame.FontBold());
    EXPECT_FALSE(check.font().bold());
    EXPECT_NE(check.palette().color(QPalette::WindowText), toQColor(vbHighlight));
}

TEST(Label, ALongCaptionWrapsWithinTheLabel)
{
    Label label;
    // 100 by 40 pixels, too narrow for the caption on one line.
    label.Move(0, 0, 1500, 600);
    label.setCaption("Прямая продажа товара и передача товара на реализацию.");
    label.show();
    const QImage img = label.grab().toImage();
    // Rows are scanned from top to bottom, so the last dark pixel found is the lowest. If nothing
    // is drawn, the value stays -1 and the check fails.
    int lowestInk = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor(img.pixel(x, y)).lightness() < 100)
                lowestInk = y;
    EXPECT_GT(lowestInk, label.fontMetrics().height()); // a second line was drawn
}

TEST(Controls, GeometryIsInTwips)
{
    QWidget window;
    Frame frame(&window);
    frame.Move(150, 300, 3000, 1500);
    // One pixel is 15 twips: 150 becomes 10, 300 becomes 20, and 3000 by 1500 becomes 200 by 100.
    EXPECT_EQ(frame.geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(frame.Width(), 3000);
    CommandButton button(&frame);
    // Left is measured from the parent, here the frame and not the window.
    button.setLeft(1500);
    EXPECT_EQ(button.x(), 100);
    EXPECT_EQ(button.Left(), 1500);
}

// Typing after the box took the focus: replaces the text when the focus came by the keyboard or
// from code, or when code set the text into the box holding the focus; a click places the cursor.
TEST(Controls, ABoxTakingTheFocusByKeyboardOrCodeHasItsTextSelected)
{
    const QString shown = QStringLiteral("ООО «Альфа-Опт»");
    const QString typed = QStringLiteral("Бета");
    enum class Way { Tab, CodeInActiveWindow, CodeBeforeTheWindowIsActive, TextSetAfterTheFocus, Click };
    struct Case {
        const char* name;
        Way way;
        QString expected;
    };
    const Case cases[] = {
        {"tab", Way::Tab, typed},
        {"code, window active", Way::CodeInActiveWindow, typed},
        {"code, window not yet active", Way::CodeBeforeTheWindowIsActive, typed},
        {"text set after the focus", Way::TextSetAfterTheFocus, typed},
        {"click at the start", Way::Click, typed + shown},
    };
    for (const bool combo : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(combo ? "combo box, " : "text box, ") + c.name);
            // The windows and controls are built anew for each case, so focus and selection do not
            // carry over. The control not under test is hidden, which also lets Tab go from the
            // first box straight to the one being tested.
            QWidget window, elsewhere;
            TextBox before(&window);
            TextBox text(&window);
            ComboBox list(&window);
            before.Move(0, 0, 3000, 300);
            text.Move(0, 450, 3000, 300);
            list.Move(0, 900, 3000, 315);
            (combo ? static_cast<QWidget&>(text) : list).hide();
            QLineEdit* field = combo ? list.lineEdit() : text.lineEdit();
            auto set = [&](const QString& t) { combo ? list.setText(t) : text.setText(t); };
            auto focus = [&] { combo ? list.SetFocus() : text.SetFocus(); };
            set(shown);
            window.show();
            elsewhere.show();
            QApplication::setActiveWindow(&window);
            before.SetFocus();
            switch (c.way) {
            case Way::Tab:
                QTest::keyClick(before.lineEdit(), Qt::Key_Tab);
                break;
            case Way::CodeInActiveWindow:
                focus();
                break;
            case Way::CodeBeforeTheWindowIsActive:
                // The other window takes the activation, so the focus is only requested and
                // arrives once the first window is active again. The text must be selected at that
                // later moment too.
                QApplication::setActiveWindow(&elsewhere);
                focus();
                QApplication::setActiveWindow(&window);
                break;
            case Way::TextSetAfterTheFocus:
                // As a window that gives the focus first, then fills the box and its list.
                focus();
                if (combo) {
                    list.Clear();
                    // The text is set before the items are added, so its selection has to survive
                    // the filling of the list.
                    list.setText(shown);
                    list.AddItem(shown);
                    list.AddItem(QStringLiteral("Гамма"));
                } else {
                    text.setText(QString());
                    text.setText(shown);
                }
                break;
            case Way::Click:
                // Two pixels from the edge lies before the first letter, so the cursor lands at
                // the start and the typed text goes in front.
                QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, field->height() / 2));
                break;
            }
            // Without the focus the typing below would prove nothing about it.
            ASSERT_TRUE(field->hasFocus());
            for (const QChar ch : typed)
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            // A selected text is replaced by the typed one; after the click nothing is selected
            // and both remain.
            EXPECT_EQ(combo ? list.Text() : text.Text(), c.expected);
        }
    }
}

TEST(Controls, TextSetIntoABoxWithoutTheFocusShowsFromItsStartUnselected)
{
    QWidget window;
    TextBox other(&window), text(&window);
    ComboBox list(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    // The focus is parked in another box, so the two setters below act on boxes without it.
    other.SetFocus();
    text.setText(QStringLiteral("Определите группу товара"));
    list.setText(QStringLiteral("Добавьте контрагента ->>>"));
    EXPECT_EQ(text.SelLength(), 0);
    // The start is checked as well as the length, since an empty selection could also sit at the
    // end of the text.
    EXPECT_EQ(text.SelStart(), 0);
    EXPECT_FALSE(list.lineEdit()->hasSelectedText());
    EXPECT_EQ(list.lineEdit()->cursorPosition(), 0);
    // The multi-line box keeps its cursor where it was: its text is read rather than replaced.
    TextBox notes(&window, true);
    notes.setText(QStringLiteral("Справка"));
    notes.SetFocus();
    EXPECT_EQ(notes.SelLength(), 0);
}
