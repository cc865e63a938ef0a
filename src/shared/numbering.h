#pragma once
// Document numbers: the lines of one day between the same two parties and of one kind form one
// invoice; any other document gets the greatest number plus one, passing over the numbers that
// open windows show for documents they have not written yet.

#include <QString>

#include <cstdint>
#include <vector>

// Sets DocumentNumber (and DocumentDateText) from FromParty, ToParty, OperationKind and
// DocumentDate. Throws PostingError, leaving DocumentNumber as it was, when a new number is
// needed and none is left below 32768.
void AssignDocumentNumber();

// The number a window shows for the document it will write to. While held it is never given to
// a new document, so that the lines another window writes meanwhile do not appear under it. A
// window holds one number at a time; holding again replaces it.
void HoldShownNumber(const void* window, int number);
void ReleaseShownNumber(const void* window);

// Gives the journal lines with these keys (Код) the from party `fromParty`, each under the
// number of the invoice of its own parties, kind and day: an existing one, else a new number
// shared by the moved lines that agree in these. Runs inside the caller's transaction; the
// shared document variables are left as they were.
void MoveLinesToFromParty(const std::vector<std::int64_t>& lineCodes, const QString& fromParty);
