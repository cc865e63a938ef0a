#pragma once
// Taking a goods item (group, name) out of the catalogue into the group "УДАЛЕННЫЕ", bringing it
// back, and deleting it for good. Each runs as one transaction inside the caller's.

#include <QString>

enum class HideResult { Hidden, AlreadyHidden, NotFound, NoLines };

// Moves the item's journal lines and stock rows into "УДАЛЕННЫЕ"; each journal line keeps its
// former group, the item's code and its return mark in Инфо. An item already there, one without
// lines and stock rows, and one with stock rows but no journal line (nothing would keep its group
// for the restore) are left as they are.
HideResult MoveGoodsToDeleted(const QString& group, const QString& name);

struct RestoreResult {
    enum Outcome { Restored, NothingHidden, NameTaken } outcome = Restored;
    QString takenGroup;  // NameTaken: the group that holds an item of that name already
};

// Returns the hidden goods of that name to their former groups: each line to its own, each stock
// row to the group of the item it belongs to; `group` then names the group of the last line.
// Without hidden lines the stock rows take `group`. Nothing is written when nothing would move,
// or when a group already holds an item of that name (the two would merge).
RestoreResult RestoreDeletedGoods(QString& group, const QString& name);

// Deletes the item's size-grid history, named selling prices, journal lines and stock rows; false
// when the item has no journal line and no stock row, and nothing is deleted. The inner steps
// take the item from GoodsGroup and ItemName, which are set to the item given.
bool DeleteGoodsPermanently(const QString& group, const QString& name);

// Inner steps of the deletion.
void DeleteGoodsSizeHistory();
void LookUpGoodsCode();
