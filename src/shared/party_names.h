#pragma once
// Counterparty names as the documents hold them. The journal, the stock rows and the revision
// periods name a party by its name alone; which type of counterparty a stored name stands for
// follows from the place it stands in. Windows that keep a party's name watch here, so that a
// rename or a delete made in the counterparties window reaches them at once.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace forms {
class ComboBox;
}

namespace party_names {

// A place where a counterparty's name is stored: the column of a table, in the rows the condition
// (SQL over that table's columns) picks, and the types of counterparty that can stand there.
// Rows are posted into every place but the ones of lines of a kind the program does not post.
struct Place {
    QString table, column, condition;
    QStringList types;
    bool posted = true;
};

// Every place, journal sides, stock rows and revision periods; for each column the conditions
// pick disjoint rows that cover the table.
const std::vector<Place>& Places();

// What happened to a counterparty: renamed (newName set) or deleted (newName empty). The code
// (Мкод) tells it from a namesake of its type, for a window whose entries know their codes.
struct Change {
    QString type;
    QString oldName;
    QString newName;
    QString code;
    bool deleted() const { return newName.isEmpty(); }
};

// Names compared as the database compares them.
bool SameName(const QString& a, const QString& b);

// The name as it stands after the change, for a name shown in a place of the given types.
QString Followed(const QString& name, const QStringList& types, const Change& change);

using Watcher = std::function<void(const Change&)>;
// The watcher is told of every change until the owner is destroyed.
void Watch(QObject* owner, Watcher watcher);
// Told to every watcher, in the order they were registered.
void Announce(const Change& change);

// A party box after a change that concerns one of its types: its list filled afresh with the
// counterparties of the types, in that order, and its text the followed name (a deleted name
// stays, and is no longer in the list).
void RefillPartyBox(forms::ComboBox& box, const QStringList& types, const Change& change);

// Whether a counterparty of one of the types bears the name.
bool IsHeld(const QString& name, const QStringList& types);

// Raises a PostingError when a side of the stored journal line names no counterparty of a type
// that can stand in its place. The from side of a stock-taking line holds a code, not a party.
void RequireHeldParties(std::int64_t lineKey, bool fromSideIsParty);

} // namespace party_names
