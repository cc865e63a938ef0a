#pragma once
// Posting of one document line: the journal line, its cash entry, the stock quantity per
// warehouse and the quantities per size-grid cell. Each procedure runs inside the caller's
// transaction, so a line is stored whole or not at all.

#include "platform/db/money.h"

#include <QDate>
#include <QString>

#include <stdexcept>

// A posting refused before anything is written; the message is for the user.
class PostingError : public std::runtime_error {
public:
    explicit PostingError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The 16-bit range of quantities, line and document numbers.
inline constexpr int kMaxShort = 32767;
inline constexpr int kMinShort = -32768;

// The Инфо a line posted under this operation and transfer direction gets.
QString JournalLineInfo(const QString& mode, const QString& direction);

// Appends the line to Отчет under the next line number; leaves it in RecordNo, JournalLineKey
// and LoopCounter.
void PostJournalLine(const QString& fromParty, const QString& toParty, const int& documentNumber,
                     const QDate& documentDate, const QString& itemName, const int& quantity,
                     const db::Money& purchasePrice, const db::Money& retailPrice,
                     const QString& goodsGroup);

// Adds the quantity to (IsIncoming) or takes it from the item's stock row in one warehouse,
// adding the row when there is none. A unit still holding the prompt becomes "ШТ" in `unit`.
void PostGoodsQuantity(const QString& itemCode, const QString& itemName, QString& unit,
                       const QString& goodsGroup, const QString& sizeKind,
                       const QString& warehouse, const int& quantity);

// Appends the money side of the line to Касса; nothing when Amount is 0.
void PostCashEntry();

// Writes the quantities of the size grid in CurrentControl (sizes in row 0, heights in column 0)
// into ИсторияR under RecordNo, cell by cell by index, and releases CurrentControl. In stock-taking
// the difference to the stock per cell in FromControl is written instead.
void PostSizeGridHistory();

