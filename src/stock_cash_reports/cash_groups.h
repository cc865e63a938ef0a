#pragma once
// Cash groups: the text in Касса.Статья of one side. No table holds them; a group lives while an
// entry bears its name, and one name may stand on both sides.

#include <QString>

namespace cashbook {

// Both prompts of the group boxes begin with these words; a box showing them holds no group.
inline const QString kGroupPromptStart = QStringLiteral("Определите группу");

inline bool holdsPrompt(const QString& comboText) { return comboText.startsWith(kGroupPromptStart); }

} // namespace cashbook
