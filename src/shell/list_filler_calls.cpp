/*
 * Fills the combo box handed over in Shared.CurrentControl with names from the database, then
 * empties that slot, so each call needs a control put there first.
 */
#include "shell/list_filler_calls.h"

#include "platform/forms/controls.h"
#include "shared/shared_variables.h"

namespace shell {

namespace {
forms::ComboBox* takeCombo()
{
    // The cast gives null both for an empty slot and for a control of another type, so either one
    // throws.
    auto* combo = qobject_cast<forms::ComboBox*>(Shared.CurrentControl.data());
    if (!combo)
        throw std::runtime_error("CurrentControl holds no combo box");
    return combo;
}
} // namespace

void FillCounterpartyComboCall()
{
    forms::ComboBox* combo = takeCombo();
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT DISTINCT \"Наименование\" FROM \"Контрагенты\" WHERE \"Тип\" = ? "
                       "ORDER BY \"Наименование\""),
        {Shared.CounterpartyType});
    if (rs.RecordCount() == 0) {
        combo->setText(QStringLiteral("Добавьте контрагента ->>>"));
    } else {
        // The query sorts by name, so this is the first in that order; the zero-count branch above
        // keeps front() off an empty list.
        const QString first = rs.rows().front()[0].toString();
        for (const auto& r : rs.rows())
            combo->AddItem(r[0].toString());
        combo->setText(first);
    }
    Shared.CurrentControl = nullptr;
}

void FillGroupComboCall()
{
    forms::ComboBox* combo = takeCombo();
    // Without this a second call would list the groups twice.
    combo->Clear();
    const db::Recordset rs = mainDb().query(QStringLiteral("SELECT DISTINCT \"Наименование\" FROM \"Группа\""));
    if (rs.RecordCount() == 0) {
        combo->setText(QStringLiteral("Добавьте группу ->>>"));
    } else {
        for (const auto& r : rs.rows())
            combo->AddItem(r[0].toString());
        combo->setText(QStringLiteral("Определите группу товара"));
    }
    Shared.CurrentControl = nullptr;
}

} // namespace shell
