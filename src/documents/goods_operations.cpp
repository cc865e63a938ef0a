#include "documents/goods_operations.h"

#include "documents/goods_card.h"
#include "platform/forms/message_box.h"
#include "shared/goods_removal.h"
#include "shared/list_fillers.h"
#include "shared/shared_variables.h"

using namespace forms;

namespace goods_operations {

namespace {

const QString kHistoryForm = QStringLiteral("frmИстория");
const QString kNoSuchItem = QStringLiteral("Такого товара нет! Операция не выполнена.");

bool confirmed(const QString& question)
{
    Shared.MsgAnswer = MsgBox(question, vbOKCancel + vbQuestion);
    return Shared.MsgAnswer == vbOK;
}

void refillGroups(frmИнфтов& card)
{
    // FillGroupCombo takes no arguments, so the box to fill has to be in Shared.CurrentControl
    // before the call.
    Shared.CurrentControl = card.Combo1;
    FillGroupCombo();
}

// The item of the list's current row is the one the next operation acts on. The card shows it as
// a click on the row would, so that no edit typed over the boxes of an item gone from the list
// lands on it; with no row left the card shows no item.
void goOnWithCurrentRow(frmИнфтов& card)
{
    FlexGrid* list = card.MSFТовар;
    const int row = list->Row();
    const QString next = row >= 1 && row < list->Rows() && list->Cols() > 1 ? list->TextMatrix(row, 1) : QString();
    if (next == card.ShownItem.ItemName && !next.isEmpty())
        return;
    if (!next.isEmpty()) {
        card.PickCurrentItem();
        return;
    }
    Shared.ItemName.clear();
    Shared.OldGoodsName.clear();
    card.ClearGoodsCard();
    card.ForgetShownItem();
}

// The item as a question names it: with its group, so that namesakes of two groups are told apart.
QString named(const GoodsVariables& item)
{
    if (item.ItemName.isEmpty() || item.GoodsGroup.isEmpty())
        return item.ItemName;
    return item.ItemName + QStringLiteral(" (") + item.GoodsGroup + QStringLiteral(")");
}

} // namespace

void ShowHistory()
{
    Registry& r = Registry::instance();
    if (!r.knows(kHistoryForm)) {
        MsgBox(QStringLiteral("Окно истории товара недоступно."), vbCritical);
        return;
    }
    // Unloading first gives a newly loaded window for the present item instead of one still
    // showing the item asked for before.
    r.Unload(kHistoryForm);
    r.Load(kHistoryForm);
    r.Show(kHistoryForm);
}

void RestoreFromDeleted(frmИнфтов& card)
{
    if (!card.ActOnShownItem())
        return;
    if (!confirmed(QStringLiteral("Восстановить ") + Shared.ItemName + QStringLiteral(" ?")))
        return;
    const RestoreResult result = RestoreDeletedGoods(Shared.GoodsGroup, Shared.ItemName);
    if (result.outcome == RestoreResult::NothingHidden) {
        MsgBox(QStringLiteral("Этого товара нет в удаленных! Операция не выполнена."), vbCritical);
        return;
    }
    if (result.outcome == RestoreResult::NameTaken) {
        MsgBox(QStringLiteral("В группе %1 уже есть товар %2! Переименуйте один из них и повторите восстановление.")
                   .arg(result.takenGroup, Shared.ItemName),
               vbCritical);
        return;
    }
    // The card shows the item in the group it came back to.
    card.ShownItem.GoodsGroup = Shared.GoodsGroup;
    MsgBox(QStringLiteral("Товар восстановлен"), vbInformation);
    card.FillGoodsList();
    refillGroups(card);
    card.Combo1->setText(Shared.GoodsGroup);
}

void MoveToDeleted(frmИнфтов& card)
{
    if (!card.ActOnShownItem())
        return;
    if (!confirmed(QStringLiteral("Решили переместить ") + named(card.ShownItem) + QStringLiteral(" в удаленные?")))
        return;
    switch (MoveGoodsToDeleted(Shared.GoodsGroup, Shared.ItemName)) {
    case HideResult::AlreadyHidden:
        MsgBox(QStringLiteral("Товар уже в удаленных! Операция не выполнена."), vbCritical);
        return;
    case HideResult::NotFound:
        MsgBox(kNoSuchItem, vbCritical);
        return;
    case HideResult::NoLines:
        MsgBox(QStringLiteral("Этот товар не встречается в накладных, и вернуть его из удаленных будет нельзя! "
                              "Операция не выполнена."),
               vbCritical);
        return;
    case HideResult::Hidden:
        break;
    }
    MsgBox(QStringLiteral("Товар перемещен"), vbInformation);
    card.FillGoodsList();
    refillGroups(card);
    // The group box names the group the list goes on showing.
    card.Combo1->setText(card.ShownItem.GoodsGroup);
    goOnWithCurrentRow(card);
}

void DeleteCompletely(frmИнфтов& card)
{
    if (!card.ActOnShownItem())
        return;
    if (confirmed(QStringLiteral("Решили удалить ") + named(card.ShownItem) + QStringLiteral("?"))) {
        if (!DeleteGoodsPermanently(Shared.GoodsGroup, Shared.ItemName)) {
            MsgBox(kNoSuchItem, vbCritical);
        } else {
            card.FillGoodsList();
            MsgBox(QStringLiteral("Товар удален"), vbInformation);
        }
    }
    goOnWithCurrentRow(card);
}

} // namespace goods_operations
