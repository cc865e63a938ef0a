#pragma once
// The movement of goods on one warehouse over a stretch of days; over a revision period it is
// the revision act.

#include <QDate>

class frmОтчет;

// "Посмотреть" in the revision-act mode: lays out the grid, then runs the report over the
// pickers' stretch, or offers the warehouse's revision periods when it has any.
void StartMovementReport(frmОтчет& w);

// The day before the first journal line entered (kept when the journal is empty).
void LoadHistoryStartDate();

// The opening window ends the day before `first`; the movement window runs from `first` through
// `last`, up to the day after it.
void SetMovementWindows(const QDate& first, const QDate& last);

// The period list of Shared.CurrentWarehouse over the report grid.
void ShowRevisionPeriods(frmОтчет& w);

// A click on the period list: that period becomes the stretch and the report runs.
void PickRevisionPeriod(frmОтчет& w);

// The report for Shared.CurrentWarehouse over the windows set before.
void FillMovementReport(frmОтчет& w);
