#pragma once
// The latest journal line (greatest Код) of every goods item, the items told apart the way the
// database's grouping tells them apart: by group and name, or by name alone, letter case ignored.
// One pass over the journal with the names folded once, in place of a GROUP BY that sorts every
// line with the case-blind collation.

#include "platform/db/connection.h"

#include <string>
#include <unordered_map>
#include <vector>

class LatestLines {
public:
    enum class Key { GroupAndName, Name };

    // Reads the lines of Отчет that meet `where` (all of them when empty) and keeps the given
    // columns (a select list) of each item's latest one. Lines without the group or name that
    // tell items apart belong to no item.
    LatestLines(Key key, const QString& columns, const QString& where = {}, const db::Params& params = {});

    // The kept columns of the item's latest line, or nullptr when it has none (also for a Null
    // group or name, which matches nothing).
    const std::vector<db::Value>* find(const db::Value& group, const db::Value& name) const;
    const std::vector<db::Value>* find(const QString& group, const QString& name) const;

private:
    struct Line {
        std::int64_t code = 0;
        std::vector<db::Value> values;
    };
    static std::string itemKey(const std::string& group, const std::string& name);

    Key key_;
    std::unordered_map<std::string, Line> lines_;
};
