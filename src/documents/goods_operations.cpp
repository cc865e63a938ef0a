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

bool confirmed(const QString& question)
{
    Shared.MsgAnswer = MsgBox(question, vbOKCancel + vbQuestion);
    return Shared.MsgAnswer == vbOK;
}

void refillGroups(frmИнфтов& card)
{
    Shared.CurrentControl = card.Combo1;
    FillGroupCombo();
}

} // namespace

void ShowHistory()
{
    Registry& r = Registry::instance();
    if (!r.knows(kHistoryForm)) {
        MsgBox(QStringLiteral("Окно истории товара недоступно."), vbCritical);
        return;
    }
    r.Unload(kHistoryForm);
    r.Load(kHistoryForm);
    r.Show(kHistoryForm);
}

void RestoreFromDeleted(frmИнфтов& card)
{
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
    MsgBox(QStringLiteral("Товар восстановлен"), vbInformation);
    card.FillGoodsList();
    refillGroups(card);
    card.Combo1->setText(Shared.GoodsGroup);
}

void MoveToDeleted(frmИнфтов& card)
{
    if (!confirmed(QStringLiteral("Решили переместить ") + Shared.ItemName + QStringLiteral(" в удаленные?")))
        return;
    switch (MoveGoodsToDeleted(Shared.GoodsGroup, Shared.ItemName)) {
    case HideResult::AlreadyHidden:
        MsgBox(QStringLiteral("Товар уже в удаленных! Операция не выполнена."), vbCritical);
        return;
    case HideResult::NotFound:
        MsgBox(QStringLiteral("Такого товара нет! Операция не выполнена."), vbCritical);
        return;
    case HideResult::Hidden:
        break;
    }
    MsgBox(QStringLiteral("Товар перемещен"), vbInformation);
    card.FillGoodsList();
    refillGroups(card);
}

void DeleteCompletely(frmИнфтов& card)
{
    if (confirmed(QStringLiteral("Решили удалить ") + Shared.ItemName + QStringLiteral("?"))) {
        DeleteGoodsPermanently(Shared.GoodsGroup, Shared.ItemName);
        card.FillGoodsList();
        MsgBox(QStringLiteral("Товар удален"), vbInformation);
    }
    FlexGrid* list = card.MSFТовар;
    const int row = list->Row();
    Shared.ItemName = row >= 0 && row < list->Rows() && list->Cols() > 1 ? list->TextMatrix(row, 1) : QString();
}

} // namespace goods_operations
