#pragma once
// Document numbers: the lines of one day between the same two parties and of one kind form one
// invoice; any other document gets the greatest number plus one.

// Sets DocumentNumber (and DocumentDateText) from FromParty, ToParty, OperationKind and
// DocumentDate. Throws PostingError, leaving DocumentNumber as it was, when a new number is
// needed and the greatest is already 32767.
void AssignDocumentNumber();
