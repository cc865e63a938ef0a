#pragma once
// Posting of a counted remain: the stock row takes the counted value, and the difference to the
// stored remain becomes a surplus ("Приход") or shortage ("Списание") journal line of the counted
// party with its cash entry, plus, for goods with a size grid, the changed cells' history. One
// transaction: all of it is stored or none.

#include "shared/operation_context.h"
#include "shared/posting.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace forms { class FlexGrid; }

namespace revision {

// Runs its scope in the stock-taking mode and gives the mode back afterwards, so that a window
// opened meanwhile with another mode neither changes these postings nor loses its own mode.
class RevisionModeScope {
public:
    RevisionModeScope();
    ~RevisionModeScope();
    RevisionModeScope(const RevisionModeScope&) = delete;
    RevisionModeScope& operator=(const RevisionModeScope&) = delete;

private:
    QString saved_;
};

// A revision posting's own context for its scope: the stock-taking mode, paid ("Ф") on the
// line's own date. Everything of the document context another window holds (its operation,
// parties, number, dates and payment form) is put back afterwards, so that an invoice window
// left open goes on with its own document and its deferred payment.
class RevisionPostingScope {
public:
    explicit RevisionPostingScope(const QDate& date);
    RevisionPostingScope(const RevisionPostingScope&) = delete;
    RevisionPostingScope& operator=(const RevisionPostingScope&) = delete;

private:
    KeepShared<DocumentContext> others_;
};

// The item's size grid is no longer laid out as the grid of new counts: nothing is written, the
// counts are to be typed again.
class SizeGridChanged : public PostingError {
public:
    using PostingError::PostingError;
};

// The whole number the text begins with (digits up to the first other character; 0 when none),
// held to at most a little over the 16-bit range so that a long run of digits cannot overflow.
int leadingNumber(const QString& text);

// Throws PostingError for a counted remain outside 0..32767.
void RequireCountedRemain(int counted);

// Sets the stock row `stockCode` to `counted` and posts the difference to the stored remain as a
// line of the party CurrentWarehouse dated `date` and paid on that date (RevisionPostingScope).
// With `newCounts` (the grid of new counts) the history of the changed cells is written too,
// against the stock per cell as it stands now, which `oldCounts` is filled with first: every
// cell then reads its new count, whatever was sold or counted since the grids were shown. The
// item's prices are those of its latest journal line, 0 when it has none. Returns the
// difference (the line's quantity), or nothing, writing nothing, when the stock row is gone.
// Throws PostingError for a count or difference outside 0..32767 and for a full journal, and
// SizeGridChanged when the item's grid is no longer that of `newCounts`.
std::optional<int> PostCountedRemain(std::int64_t stockCode, int counted, const QDate& date,
                                     forms::FlexGrid* newCounts = nullptr, forms::FlexGrid* oldCounts = nullptr);

} // namespace revision
