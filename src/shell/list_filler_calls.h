#pragma once
// The list fillers of the shared procedures, as the shell calls them: they fill the combo box in
// Shared.CurrentControl and release the slot.

namespace shell {

// Appends the names of Shared.CounterpartyType; the text is the first name, or the prompt
// "Добавьте контрагента ->>>" when there is none.
void FillCounterpartyComboCall();
// Clears the box and lists the goods groups under "Определите группу товара".
void FillGroupComboCall();

} // namespace shell
