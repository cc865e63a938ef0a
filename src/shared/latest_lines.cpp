/*
 * Reads the journal once and keeps, for each item, the requested columns of the line with the
 * highest Код, so that lookups need no further query. Items are keyed by database collation keys;
 * unless the key includes the group, lines of one name compete across all groups. find() returns a
 * pointer into the object's own map, which must not outlive the object, or null for an unknown
 * item.
 */
#include "shared/latest_lines.h"

#include "shared/shared_variables.h"

LatestLines::LatestLines(Key key, const QString& columns, const QString& where, const db::Params& params)
    : key_(key)
{
    QString sql = QStringLiteral("SELECT \"Код\", \"Группа\", \"Наименование\", ") + columns
        + QStringLiteral(" FROM \"Отчет\"");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    const bool byGroup = key == Key::GroupAndName;
    mainDb().forEach(sql, params, [&](const db::RowView& row) {
        if (row.isNull(0) || row.isNull(2) || (byGroup && row.isNull(1)))
            return;
        const std::string k = itemKey(byGroup ? db::collationKey(row.utf8(1)) : std::string(),
                                      db::collationKey(row.utf8(2)));
        const std::int64_t code = row.toInt64(0);
        auto [it, added] = lines_.try_emplace(k);
        // The query sets no order, so the codes decide: 7, 12 and 9 leave the values of 12.
        if (!added && it->second.code >= code)
            return;
        it->second.code = code;
        it->second.values.clear();
        // The columns after the three that identify the line.
        for (int c = 3; c < row.columnCount(); ++c)
            it->second.values.push_back(row.value(c));
    });
}

std::string LatestLines::itemKey(const std::string& group, const std::string& name)
{
    // The group's length first, so that no two pairs run together into one key.
    std::string k = std::to_string(group.size());
    // Group "ab" with name "c" gives "2:abc", group "a" with name "bc" gives "1:abc".
    k.push_back(':');
    k += group;
    k += name;
    return k;
}

const std::vector<db::Value>* LatestLines::find(const db::Value& group, const db::Value& name) const
{
    if (name.isNull() || (key_ == Key::GroupAndName && group.isNull()))
        return nullptr;
    return find(group.toString(), name.toString());
}

const std::vector<db::Value>* LatestLines::find(const QString& group, const QString& name) const
{
    const auto it = lines_.find(
        itemKey(key_ == Key::GroupAndName ? db::collationKey(group) : std::string(), db::collationKey(name)));
    return it == lines_.end() ? nullptr : &it->second.values;
}
