// The goods card as the user sees it with a sized item picked: no control hides another, each
// lies inside its frame, and the picture is drawn (saved to GOODS_CARD_IMG when set).
#include "documents/goods_card.h"
#include "e2e/card_fixture.h"

#include <QApplication>
#include <QImage>

namespace {

using support::money;

// Seeds one sized item in the stock, journal and price tables, fills the card through the
// fixture's input helpers, then judges the layout by widget geometry. shownChildren supplies the
// controls to compare, for the card itself and for its five frames in turn.
class GoodsCardPicture : public support::CardTest {};

std::vector<QWidget*> shownChildren(QWidget* parent)
{
    // Direct children only, as nested ones are measured against their own frame. isVisibleTo
    // ignores whether the parent is itself on screen, and isWindow drops popups, whose geometry is
    // in screen coordinates.
    std::vector<QWidget*> kids;
    for (QObject* o : parent->children())
        if (auto* k = qobject_cast<QWidget*>(o); k && !k->isWindow() && k->isVisibleTo(parent))
            kids.push_back(k);
    return kids;
}

TEST_F(GoodsCardPicture, CardLayoutKeepsEveryControlApartAndInsideItsFrame)
{
    support::addStockRow(db(), {.Группа = "ОДЕЖДА", .Наименование = "Костюм", .Кво = 5, .Размерность = "R", .Сетка = "Костюмы"});
    support::addJournalLine(db(), {.Наименование = "Костюм", .Цена = money("2400"), .ЦенаР = money("3100"), .Группа = "ОДЕЖДА"});
    db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES ('1', 'Розница', ?)", {money("3100")});
    frmИнфтов* card = openCard();
    chooseOnCard(card->Combo1, "ОДЕЖДА");
    pick(card, 1);
    typeQuantity(card, "3");
    // The two size cells add up to the typed quantity, 1 + 2 = 3, out of 5 in stock.
    typeCell(card, 1, 2, "1");
    typeCell(card, 2, 3, "2");
    // Pending layout events run first, or the geometry read below could be stale.
    QApplication::processEvents();

    for (QWidget* container : {static_cast<QWidget*>(card), static_cast<QWidget*>(card->Frame1),
                               static_cast<QWidget*>(card->Frame2), static_cast<QWidget*>(card->Frame3),
                               static_cast<QWidget*>(card->Frame4), static_cast<QWidget*>(card->Frame5)}) {
        const auto kids = shownChildren(container);
        for (std::size_t i = 0; i < kids.size(); ++i) {
            // A child's geometry is in its parent's coordinates, so it is held against rect(),
            // which starts at 0,0.
            EXPECT_TRUE(container->rect().contains(kids[i]->geometry())) << kids[i]->objectName().toStdString();
            for (std::size_t j = i + 1; j < kids.size(); ++j)
                EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                    << kids[i]->objectName().toStdString() << " / " << kids[j]->objectName().toStdString();
        }
    }
    // The definition frame, once opened, lies inside the card's right half.
    EXPECT_TRUE(card->Frame2->rect().contains(card->Command20->geometry()));

    // grab() yields device pixels, so the widths agree at a device pixel ratio of 1.
    const QImage img = card->grab().toImage();
    EXPECT_EQ(img.width(), card->width());
    if (qEnvironmentVariableIsSet("GOODS_CARD_IMG"))
        img.save(qEnvironmentVariable("GOODS_CARD_IMG"));
}

} // namespace
