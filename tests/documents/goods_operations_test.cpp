// The goods card's operations in the catalogue: history, hiding among the deleted goods,
// restoring, and deleting for good.
#include "documents/goods_card.h"
#include "e2e/card_fixture.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"
#include "shell/navigation.h"
#include "shell/window_catalogue.h"

using support::money;

namespace {

// Checks what the card's history, hide, restore and delete buttons do to the tables, to the list
// and to the messages shown. SetUp stores three goods in two groups with journal lines, history
// and prices, and opens the card in the catalogue mode. A test picks an item with pickItem, queues
// the answer, presses a button, then compares prompts, listed() and the tables. snapshot() taken
// before and after a press shows that a refused or cancelled operation wrote nothing.
// HistoryStandIn takes the place of the history window in one test and records how often it was
// loaded and for which item.
class HistoryStandIn : public forms::Form {
public:
    // Static, because the registry creates the windows and a test holds no pointer to them. The
    // values outlive each window, so a test that counts loads sets the counter back first.
    static inline int loads = 0;
    static inline QString item;

protected:
    void Form_Load() override
    {
        ++loads;
        // Copied at load time, so a window that was not loaded again would still show the earlier
        // item.
        item = Shared.ItemName;
    }
};

class GoodsOperations : public support::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        for (const char* w : {"СКЛАД", "МАГАЗИН"})
            support::addStockRow(db(), {.Мкод = "7", .Группа = "ОБУВЬ", .Наименование = "Сапоги",
                                        .Склад = QString::fromUtf8(w), .Кво = 2});
        support::addStockRow(db(), {.Мкод = "8", .Группа = "ОБУВЬ", .Наименование = "Туфли", .Кво = 1});
        support::addStockRow(db(), {.Мкод = "9", .Группа = "ОДЕЖДА", .Наименование = "Шуба", .Кво = 1});
        support::addJournalLine(db(), {.Строка = 1, .Наименование = "Сапоги", .Кво = 4, .Группа = "ОБУВЬ"});
        // A second line with an Инфо of its own, to see that this text is back after the item was
        // hidden and restored.
        support::addJournalLine(db(), {.Строка = 2, .Инфо = "Возврат", .Наименование = "Сапоги", .Группа = "ОБУВЬ"});
        support::addJournalLine(db(), {.Строка = 3, .Наименование = "Туфли", .Группа = "ОБУВЬ"});
        support::addJournalLine(db(), {.Строка = 4, .Наименование = "Шуба", .Группа = "ОДЕЖДА"});
        // One history row for a line of Сапоги and one for a line of Туфли, so deleting Сапоги has
        // to remove one and leave the other.
        for (int line : {1, 3})
            support::addHistoryRow(db(), {.Номер = line, .Кво = 1});
        // Шуба has no price and no history row; deleting it shows that an item without them can be
        // removed too.
        for (const char* code : {"7", "8"})
            db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES (?, 'Розница', ?)",
                         {QString::fromUtf8(code), money("10")});
        Shared.OperationMode = "Товар";
        Shared.MenuSection = "Сервис";
        card = openCard();
    }

    // Picks through the group box and the list, as a user would. A failed ASSERT leaves only this
    // helper, not the calling test, and it needs a function that returns void.
    void pickItem(const char* group, const char* item)
    {
        chooseOnCard(card->Combo1, QString::fromUtf8(group));
        pick(card, rowOf(card, QString::fromUtf8(item)));
        ASSERT_EQ(Shared.ItemName, QString::fromUtf8(item));
    }
    // Every row of the item's tables, to tell that nothing changed.
    QStringList snapshot()
    {
        QStringList out;
        // Four columns from each table, since the loop below joins exactly four. ORDER BY 1 sorts
        // by the key, so two snapshots differ only when the data does.
        for (const char* sql : {"SELECT \"Код\", \"Группа\", \"Инфо\", \"Наименование\" FROM \"Отчет\" ORDER BY 1",
                                "SELECT \"Код\", \"Группа\", \"Склад\", \"Наименование\" FROM \"Товары\" ORDER BY 1",
                                "SELECT \"Ключ\", \"Номер\", \"Рост\", \"Кво\" FROM \"ИсторияR\" ORDER BY 1",
                                "SELECT \"Ключ\", \"Мкод\", \"Наименование\", \"Цена\" FROM \"Цены\" ORDER BY 1"}) {
            const db::Recordset rs = db().query(QString::fromUtf8(sql));
            for (const auto& r : rs.rows())
                out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString() + "|" + r[3].toString();
        }
        return out;
    }
    QStringList listed()
    {
        QStringList out;
        // Row 0 holds the headings. An empty list still has one blank row, so it comes back as one
        // empty string and not as an empty list.
        for (int r = 1; r < card->MSFТовар->Rows(); ++r)
            out << card->MSFТовар->TextMatrix(r, 1);
        return out;
    }
    QStringList groupsOf(const char* table, const char* item)
    {
        // DISTINCT makes a single entry mean that all rows of the item share one group; a row left
        // behind would add a second entry. An empty result means the item is gone from the table.
        const db::Recordset rs = db().query(
            QStringLiteral("SELECT DISTINCT \"Группа\" FROM \"%1\" WHERE \"Наименование\" = ?").arg(QString::fromUtf8(table)),
            {QString::fromUtf8(item)});
        QStringList out;
        for (const auto& r : rs.rows())
            out << r[0].toString();
        return out;
    }

    frmИнфтов* card = nullptr;
};

TEST_F(GoodsOperations, HiddenItemLeavesItsGroupAndComesBackToIt)
{
    pickItem("ОБУВЬ", "Сапоги");
    messages.answer(forms::vbOK);
    card->Command4->Press();
    // The list holds the whole talk in order: first the question, then the report.
    EXPECT_EQ(messages.prompts(), (QStringList{"Решили переместить Сапоги (ОБУВЬ) в удаленные?", "Товар перемещен"}));
    EXPECT_EQ(messages.shown()[0].style, forms::vbOKCancel + forms::vbQuestion);
    EXPECT_EQ(listed(), QStringList{"Туфли"});
    // The card goes on with the item left in the group, and the group box names that group.
    EXPECT_EQ(card->Combo1->Text(), "ОБУВЬ");
    EXPECT_EQ(card->Text2->Text(), "Туфли");
    // The group of hidden goods stands last in the box.
    EXPECT_EQ(card->Combo1->List(card->Combo1->ListCount() - 1), "УДАЛЕННЫЕ");
    EXPECT_EQ(groupsOf("Отчет", "Сапоги"), QStringList{"УДАЛЕННЫЕ"});
    EXPECT_EQ(groupsOf("Товары", "Сапоги"), QStringList{"УДАЛЕННЫЕ"});

    // Prompts add up over a test, so those of the hiding are dropped before the restoring is
    // checked.
    messages.clear();
    pickItem("УДАЛЕННЫЕ", "Сапоги");
    messages.answer(forms::vbOK);
    card->Command3->Press();
    EXPECT_EQ(messages.prompts(), (QStringList{"Восстановить Сапоги ?", "Товар восстановлен"}));
    // The card is not told where to restore to: it was on УДАЛЕННЫЕ, and the item returns to
    // ОБУВЬ, the group it was hidden from, with the box and the shared group following.
    EXPECT_EQ(card->Combo1->Text(), "ОБУВЬ");
    EXPECT_EQ(Shared.GoodsGroup, "ОБУВЬ");
    EXPECT_EQ(listed(), (QStringList{"Сапоги", "Туфли"}));
    EXPECT_EQ(groupsOf("Отчет", "Сапоги"), QStringList{"ОБУВЬ"});
    EXPECT_EQ(groupsOf("Товары", "Сапоги"), QStringList{"ОБУВЬ"});
    EXPECT_EQ(db().scalar("SELECT \"Инфо\" FROM \"Отчет\" WHERE \"Строка\" = 2").toString(), "Возврат");
}

// In each case the question comes first and the refusal after OK, so two prompts are expected and
// the critical style is checked on the last one.
TEST_F(GoodsOperations, HidingOrRestoringWhatCannotBeSaysSoAndWritesNothing)
{
    struct Case {
        const char* what;
        bool hideFirst;      // Сапоги hidden through the card before
        const char* bought;  // a new item of that name bought into ОБУВЬ meanwhile
        const char* group;
        const char* item;
        // A pointer to member, so that the table can name a button and the loop applies it to the
        // card.
        forms::CommandButton* frmИнфтов::*button;
        QStringList prompts;
    };
    const Case cases[] = {
        {"hiding a hidden item", true, nullptr, "УДАЛЕННЫЕ", "Сапоги", &frmИнфтов::Command4,
         {"Решили переместить Сапоги (УДАЛЕННЫЕ) в удаленные?", "Товар уже в удаленных! Операция не выполнена."}},
        {"restoring an item that is not hidden", false, nullptr, "ОБУВЬ", "Туфли", &frmИнфтов::Command3,
         {"Восстановить Туфли ?", "Этого товара нет в удаленных! Операция не выполнена."}},
        {"restoring under a name taken meanwhile", true, "Сапоги", "УДАЛЕННЫЕ", "Сапоги", &frmИнфтов::Command3,
         {"Восстановить Сапоги ?",
          "В группе ОБУВЬ уже есть товар Сапоги! Переименуйте один из них и повторите восстановление."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hiding comes before the purchase: once Сапоги have left ОБУВЬ the name is free there,
        // and the row added next makes the clash that restoring must notice.
        if (c.hideFirst) {
            pickItem("ОБУВЬ", "Сапоги");
            messages.answer(forms::vbOK);
            card->Command4->Press();
        }
        if (c.bought)
            support::addStockRow(db(), {.Мкод = "10", .Группа = "ОБУВЬ", .Наименование = QString::fromUtf8(c.bought),
                                        .Склад = "СКЛАД", .Кво = 1});
        pickItem(c.group, c.item);
        // Taken after the preparation and the pick, so the comparison covers the refused press
        // alone.
        const QStringList before = snapshot(), shown = listed();
        // Drops the question and the report of the hiding, which would otherwise stand before the
        // expected prompts.
        messages.clear();
        messages.answer(forms::vbOK);
        (card->*c.button)->Press();
        EXPECT_EQ(messages.prompts(), c.prompts);
        EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(listed(), shown);
        // The card stays on the group the user was in, also after a refused restore from
        // УДАЛЕННЫЕ.
        EXPECT_EQ(card->Combo1->Text(), QString::fromUtf8(c.group));
        // Back to the fixture's catalogue for the next case.
        db().execute("DELETE FROM \"Товары\" WHERE \"Мкод\" = '10'");
        // Инфо is set back along with the group: Возврат for the line with Строка 2, Ничего for
        // the other. Without this reset a later case would not find Сапоги in ОБУВЬ.
        db().execute("UPDATE \"Отчет\" SET \"Группа\" = 'ОБУВЬ', \"Инфо\" = CASE \"Строка\" WHEN 2 THEN 'Возврат' "
                     "ELSE 'Ничего' END WHERE \"Наименование\" = 'Сапоги'");
        db().execute("UPDATE \"Товары\" SET \"Группа\" = 'ОБУВЬ' WHERE \"Наименование\" = 'Сапоги'");
    }
}

// The same check for restoring, hiding and deleting. Restoring is tried on an item that is not
// hidden: the question still comes, and Cancel ends it before any refusal.
TEST_F(GoodsOperations, CancelOnAnyQuestionChangesNothing)
{
    const std::pair<forms::CommandButton* frmИнфтов::*, const char*> cases[] = {
        {&frmИнфтов::Command3, "Восстановить Сапоги ?"},
        {&frmИнфтов::Command4, "Решили переместить Сапоги (ОБУВЬ) в удаленные?"},
        {&frmИнфтов::Command5, "Решили удалить Сапоги (ОБУВЬ)?"}};
    for (auto [button, question] : cases) {
        pickItem("ОБУВЬ", "Сапоги");
        const QStringList before = snapshot();
        messages.clear();
        messages.answer(forms::vbCancel);
        (card->*button)->Press();
        // Exactly one prompt: nothing is reported after Cancel.
        EXPECT_EQ(messages.prompts(), QStringList{QString::fromUtf8(question)});
        EXPECT_EQ(Shared.MsgAnswer, forms::vbCancel);
        EXPECT_EQ(snapshot(), before) << question;
        EXPECT_EQ(listed(), (QStringList{"Сапоги", "Туфли"}));
        EXPECT_EQ(card->Combo1->Text(), "ОБУВЬ");
    }
    // After Cancel on the deletion the item is the one in the list's current row.
    card->MSFТовар->setRow(rowOf(card, "Туфли"));
    messages.answer(forms::vbCancel);
    card->Command5->Press();
    EXPECT_EQ(Shared.ItemName, "Туфли");
}

TEST_F(GoodsOperations, DeletionRemovesTheItemWithItsLinesStockHistoryAndPrices)
{
    pickItem("ОБУВЬ", "Сапоги");
    messages.answer(forms::vbOK);
    card->Command5->Press();
    // Hidden goods are not involved here: an item can be deleted straight from its own group.
    EXPECT_EQ(messages.prompts(), (QStringList{"Решили удалить Сапоги (ОБУВЬ)?", "Товар удален"}));
    EXPECT_EQ(listed(), QStringList{"Туфли"});
    // The card goes on with the item left in the group, so a further press would act on Туфли.
    EXPECT_EQ(Shared.ItemName, "Туфли");
    EXPECT_EQ(groupsOf("Отчет", "Сапоги"), QStringList{});
    EXPECT_EQ(groupsOf("Товары", "Сапоги"), QStringList{});
    EXPECT_EQ(db().scalar("SELECT count(*) FROM \"ИсторияR\" WHERE \"Номер\" = 1").toInt64(), 0);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM \"Цены\" WHERE \"Мкод\" = '7'").toInt64(), 0);
    // The other goods keep theirs.
    EXPECT_EQ(count("Отчет"), 2);
    EXPECT_EQ(count("Товары"), 2);
    EXPECT_EQ(count("ИсторияR"), 1);
    EXPECT_EQ(count("Цены"), 1);
}

// Шуба is alone in ОДЕЖДА, so no item is left for the card to go on with, and the shared name has
// to become empty. A name left standing there would let the second press ask about goods that no
// longer exist.
TEST_F(GoodsOperations, DeletingTheOnlyItemEmptiesTheListAndASecondDeletionIsRefused)
{
    pickItem("ОДЕЖДА", "Шуба");
    messages.answer(forms::vbOK);
    card->Command5->Press();
    EXPECT_EQ(listed(), QStringList{""});
    EXPECT_EQ(Shared.ItemName, "");

    const QStringList before = snapshot();
    messages.clear();
    messages.answer(forms::vbOK);
    card->Command5->Press();
    // Refused before any question, unlike hiding and restoring, where the refusal follows the
    // user's OK.
    EXPECT_EQ(messages.prompts(), QStringList{"Не выбран товар! Операция не выполнена."});
    EXPECT_EQ(messages.shown().back().style, forms::vbCritical);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GoodsOperations, HistoryTwiceShowsOneWindowFilledAnewAndTheCardStays)
{
    forms::Registry::instance().add("frmИстория", [] { return new HistoryStandIn; });
    HistoryStandIn::loads = 0;
    pickItem("ОБУВЬ", "Сапоги");
    card->Command2->Press();
    pickItem("ОБУВЬ", "Туфли");
    card->Command2->Press();
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join("|").toStdString();
    // Two loads but one visible window: the second press fills the window anew for Туфли instead
    // of just bringing up the one filled for Сапоги.
    EXPECT_EQ(HistoryStandIn::loads, 2);
    EXPECT_EQ(HistoryStandIn::item, "Туфли");
    int shown = 0;
    // The condition is a bool and adds 0 or 1, so shown counts the visible history windows.
    for (forms::Form* f : forms::Registry::instance().loadedForms())
        shown += f->FormName() == "frmИстория" && f->Visible();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(card->Visible());
}

// Runs the operations in a row on a card opened from the toolbar, with the program's own windows
// registered, so the modes come from the navigation and not from SetUp.
TEST_F(GoodsOperations, CatalogueFromTheToolbarEditsHidesAndShowsTheHistory)
{
    // Unloads the card SetUp opened; the member card must not be used again until it is set to the
    // new window below.
    forms::Registry::instance().UnloadAll();
    forms::registerForm<frmИнфтов>();
    shell::registerProgramWindows();
    // Set before the click, so that the card opens with access switched on.
    Shared.AccessFlag = codes::kAccessOn;
    shell::ToolbarButtonMenuClick(QStringLiteral("Товар"));
    card = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->Command7->Caption(), "Изменить");
    // isEnabledTo leaves the state of Frame2 itself out, so this tests Frame4 and whatever lies
    // between the two.
    ASSERT_TRUE(card->Frame4->isEnabledTo(card->Frame2));

    pickItem("ОБУВЬ", "Сапоги");
    EXPECT_EQ(listed(), (QStringList{"Сапоги", "Туфли"}));
    card->Text2->setText("Сапожки");
    card->Command7->Press();
    // The new name takes its place in the list at once, and the following steps use it without
    // another pick.
    EXPECT_EQ(listed(), (QStringList{"Сапожки", "Туфли"}));

    card->Command2->Press();
    forms::Form* history = forms::Registry::instance().find(QStringLiteral("frmИстория"));
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->Visible());
    EXPECT_TRUE(card->Visible());

    messages.answer(forms::vbOK);
    card->Command4->Press();
    // The question names Сапожки, so hiding works with the name just saved and not with the one
    // picked.
    EXPECT_EQ(messages.prompts(), (QStringList{"Решили переместить Сапожки (ОБУВЬ) в удаленные?", "Товар перемещен"}));
    EXPECT_EQ(groupsOf("Товары", "Сапожки"), QStringList{"УДАЛЕННЫЕ"});
    EXPECT_EQ(listed(), QStringList{"Туфли"});
}

} // namespace
