/*
 * Checks the places where form code meets the user: message boxes, popup menus, failing handlers,
 * the wait cursor and the status line. MessageScript and PopupScript answer for the user while
 * they are in scope and record what was shown, so no test waits for a click. The cursor depth and
 * the status text are shared by the process, and their tests end with both back at zero or empty.
 */
#include "platform/forms/controls.h"
#include "platform/forms/guard.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>

#include <stdexcept>

using namespace forms;

TEST(MessageScript, AnswersInOrderThenOkOrCancelByTheButtons)
{
    MessageScript script;
    script.answer(vbOK);
    EXPECT_EQ(MsgBox("Удалить выбранный период?", vbQuestion + vbOKCancel), vbOK);
    // The one queued answer is used up by now. A box with a Cancel button then yields vbCancel and
    // a box without one yields vbOK, so an unscripted question counts as declined.
    EXPECT_EQ(MsgBox("Оплатить?", vbQuestion + vbOKCancel), vbCancel);
    EXPECT_EQ(MsgBox("Изменения внесены!", vbInformation), vbOK);
    EXPECT_EQ(script.prompts(), (QStringList{"Удалить выбранный период?", "Оплатить?", "Изменения внесены!"}));
    EXPECT_EQ(script.shown()[2].style, vbInformation);
    {
        MessageScript inner; // the innermost script answers
        MsgBox("Внутри");
        EXPECT_EQ(inner.prompts(), QStringList{"Внутри"});
    }
    MsgBox("Снова снаружи");
    EXPECT_EQ(script.prompts().last(), "Снова снаружи");
}

TEST(PopupScript, ReturnsTheChosenItemOrNone)
{
    const std::vector<MenuItem> items = {{"mnuГруппа", "По группам"},
                                         {"", "-"},
                                         {"mnuСклады", "По складам"},
                                         {"mnuНет", "Недоступно", false}};
    PopupScript script;
    // Choices form a queue and a dismissal takes a place in it. Four are queued for five calls, so
    // the last call finds nothing left.
    script.choose("mnuСклады");
    script.dismiss();
    script.choose("mnuНет");
    script.choose("mnuЧужое");
    EXPECT_EQ(PopupMenu(items, QPoint(10, 20)), std::optional<QString>("mnuСклады"));
    EXPECT_EQ(PopupMenu(items, QPoint()), std::nullopt);
    EXPECT_EQ(PopupMenu(items, QPoint()), std::nullopt); // disabled
    EXPECT_EQ(PopupMenu(items, QPoint()), std::nullopt); // not in the menu
    EXPECT_EQ(PopupMenu(items, QPoint()), std::nullopt); // no choice left
    // ASSERT, because the checks after it index into the list.
    ASSERT_EQ(script.shown().size(), 5u);
    EXPECT_EQ(script.shown()[0].globalPos, QPoint(10, 20));
    EXPECT_EQ(script.shown()[0].items[2].caption, "По складам");
}

TEST(PopupScript, APointInTwipsIsTakenInTheWindowsCoordinates)
{
    QWidget window;
    // Moved off the screen origin so that window and screen coordinates differ.
    window.move(100, 50);
    window.show();
    PopupScript script;
    PopupMenu({{"a", "А"}}, &window, 1500, 300);
    // 1500 / 15 = 100 and 300 / 15 = 20 pixels, counted from the window's corner.
    EXPECT_EQ(script.shown()[0].globalPos, window.mapToGlobal(QPoint(100, 20)));
}

TEST(Guard, AFailingHandlerIsReportedAndTheOthersStillRun)
{
    MessageScript script;
    CommandButton button;
    QStringList ran;
    button.Click.connect([&] { ran << "first"; throw std::runtime_error("Ошибка записи"); });
    // An int carries no message text, so the report falls back to a general wording, while the
    // runtime_error before it is shown with its own text.
    button.Click.connect([&] { ran << "second"; throw 42; });
    button.Click.connect([&] { ran << "third"; });
    button.click();
    EXPECT_EQ(ran, (QStringList{"first", "second", "third"}));
    EXPECT_EQ(script.prompts(), (QStringList{"Ошибка записи", "Неизвестная ошибка"}));
    EXPECT_EQ(script.shown()[0].style, vbCritical);
    // The result tells the caller how the function ended: false after an exception, true
    // otherwise.
    EXPECT_FALSE(guarded([] { throw std::logic_error("x"); }));
    EXPECT_TRUE(guarded([] {}));
}

TEST(WaitCursor, ShowsTheHourglassForItsScopeNested)
{
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            EXPECT_EQ(WaitCursor::depth(), 2);
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Released ahead of the end of its scope. The destructor of outer still runs afterwards,
        // with the depth already at 0, and must leave the cursor restored.
        outer.release();
        EXPECT_EQ(WaitCursor::depth(), 0);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(StatusLine, TextReachesTheAttachedLabelAtOnce)
{
    // Set before a label is attached, so attaching has to copy the current text and not just wait
    // for the next change.
    setStatusText("Копирование базы...");
    QLabel label;
    attachStatusLabel(&label);
    EXPECT_EQ(label.text(), "Копирование базы...");
    setStatusText("Готово");
    EXPECT_EQ(label.text(), "Готово");
    // Detached before the local label is destroyed.
    attachStatusLabel(nullptr);
    setStatusText("");
    EXPECT_EQ(statusText(), "");
}
