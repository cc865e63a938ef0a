#pragma once
// Taking a goods item (group, name) out of the catalogue into the group "УДАЛЕННЫЕ", bringing it
// back, and deleting it for good. Each runs as one transaction inside the caller's.

#include <QString>

// Moves the item's journal lines and stock rows into "УДАЛЕННЫЕ"; each journal line keeps its
// former group (and its return mark) in Инфо. An item already there is left as it is.
void MoveGoodsToDeleted(const QString& group, const QString& name);

// Returns the hidden item's lines to their former groups and its stock rows to the group of the
// last line; `group` then names that group. Without hidden lines the stock rows take `group`.
void RestoreDeletedGoods(QString& group, const QString& name);

// Deletes the item's size-grid history, named selling prices, journal lines and stock rows.
// The inner steps take the item from GoodsGroup and ItemName: pass exactly those.
void DeleteGoodsPermanently(const QString& group, const QString& name);

// Inner steps of the deletion.
void DeleteGoodsSizeHistory();
void LookUpGoodsCode();
