#pragma once
// The reports window: one grid for the stock, sales and movement reports. Whoever opens it sets
// the report kind (or the revision-act mode) and fills Combo1; "Посмотреть" runs the report for
// the chosen warehouse or group.

#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/db/money.h"
#include "shared/operation_context.h"

#include <QDate>

class frmОтчет : public forms::Form {
public:
    static constexpr char kFormName[] = "frmОтчет";
    frmОтчет();

    forms::ComboBox* Combo1;
    forms::Label* Label1;
    forms::DatePicker* DTPicker1;
    forms::Label* Label2;
    forms::DatePicker* DTPicker2;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;
    forms::CommandButton* Command3;
    forms::CheckBox* Check1;
    forms::FlexGrid* MSFОтчет;
    forms::FlexGrid* MSFПериод;
    forms::CommandButton* Command4;

    // Window variables: they outlive the window, as its procedures expect.
    // Group matrices: warehouse columns, and the row the next one-group block starts at
    // (2: a fresh grid).
    static inline int WarehouseColumnCount = 0;
    static inline int NextGroupRow = 2;
    // Movement report: the opening window [HistoryStartDate, OpeningEndDate] and the movement
    // window from PeriodStartDate up to PeriodEndDate, the day after the stretch (not included).
    static inline QDate HistoryStartDate;
    static inline QDate OpeningEndDate;
    static inline QDate PeriodStartDate;
    static inline QDate PeriodEndDate;

    // The report the window was opened for, taken at its load or from an opener that finds it
    // open: its handlers act on it, whatever an export or another window has left in the shared
    // variables since.
    OperationContext Context;

    // The handlers, as a user's click runs them.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void MSFПериод_Click();

protected:
    void Form_Load() override;
};

// Registers the window under its name (also run at start).
void registerReportsWindow();

// Cell helpers the reports share.
namespace reports {
// The "Fixed" number format of the report cells.
QString fixed(db::Money value);
QString fixed(double value);
// A shown amount read back, so that totals add up what the user sees.
db::Money shownValue(const QString& cellText);
// A group heading in column 1: bold, red.
void redHeading(forms::FlexGrid& grid, int row, const QString& text);

// The grid is painted once when a report has written it, not once per cell.
class GridFill {
public:
    explicit GridFill(forms::FlexGrid& grid) : grid_(grid), was_(grid.Redraw()) { grid_.setRedraw(false); }
    ~GridFill() { grid_.setRedraw(was_); }
    GridFill(const GridFill&) = delete;
    GridFill& operator=(const GridFill&) = delete;

private:
    forms::FlexGrid& grid_;
    bool was_;
};
} // namespace reports
