#pragma once
// What the code knows of the database files and tables: names, the tables in rebuild order,
// the widths text fields are cut to, and the temporary indexes.

#include <QString>
#include <QStringList>

namespace schema {

inline const QString kWorkingFile = QStringLiteral("Склад.db");
inline const QString kTemplateFile = QStringLiteral("СкладПустой.db");
inline const QString kRebuildFile = QStringLiteral("Склад1.db");
inline const QString kHelpFile = QStringLiteral("Справка.db");
inline const QString kBackupFolder = QStringLiteral("Резервная копия");

// The twelve tables, in the order the exit rebuild copies them.
const QStringList& tables();

// The width a writer cuts a text field to, or 0 when the field is not cut.
int fieldWidth(const QString& table, const QString& field);
// Cuts text to the stored width of its field (every writer goes through here).
QString cutToWidth(const QString& table, const QString& field, const QString& text);
QString cutText(const QString& text, int width);

// The temporary indexes: created while a window works, dropped afterwards. An index left by an
// interrupted run is harmless: creating it again does nothing.
namespace index {
inline const QString kCreateGroupName = QStringLiteral("CREATE INDEX IF NOT EXISTS \"Код\" ON \"Отчет\" (\"Группа\" ASC, \"Наименование\" ASC)");
inline const QString kDropGroupName = QStringLiteral("DROP INDEX IF EXISTS \"Код\"");
inline const QString kCreateGoodsCode = QStringLiteral("CREATE INDEX IF NOT EXISTS \"Мкод\" ON \"Товары\" (\"Мкод\" ASC)");
inline const QString kDropGoodsCode = QStringLiteral("DROP INDEX IF EXISTS \"Мкод\"");
inline const QString kCreatePrice = QStringLiteral("CREATE INDEX IF NOT EXISTS \"Цена\" ON \"Цены\" (\"Мкод\" ASC, \"Наименование\" ASC)");
inline const QString kDropPrice = QStringLiteral("DROP INDEX IF EXISTS \"Цена\"");
inline const QString kCreateMovement = QStringLiteral("CREATE INDEX IF NOT EXISTS \"Отч\" ON \"Отчет\" (\"Наименование\" ASC, \"Кому\" ASC, \"Откого\" ASC, \"Вид\" ASC)");
inline const QString kDropMovement = QStringLiteral("DROP INDEX IF EXISTS \"Отч\"");
} // namespace index

} // namespace schema
