#pragma once
// Where written workbooks go and how they reach the user: a unique file in a private temporary
// folder, then the desktop's spreadsheet program. Tests replace the last step with OpenScript.

#include <QString>
#include <QStringList>

namespace excel {

class Workbook;

// Writes the workbook as .xlsx to path (title goes into the document properties). Sheets go in
// the order they were added, the first shown on opening; each row is as high as its largest
// font needs. Throws Error.
void writeXlsx(const Workbook& book, const QString& path, const QString& title);

// A new, empty file in the output folder named after the document, "Накладная … .xlsx", made
// safe for a file name, with " (2)", " (3)", … when the name is taken. Throws Error when the
// folder or the file cannot be made.
QString newWorkbookPath(const QString& name);

// The output folder: a private folder of this process below the system's temporary folder
// (made on first use, owner-only), unless a test has pointed it elsewhere.
QString outputFolder();
void setOutputFolder(const QString& folder);  // empty: back to the private folder

// Hands the file to the desktop's spreadsheet program; false when nothing took it.
bool openWorkbookFile(const QString& path);

// The seam: while one lives, files are recorded here instead of being opened.
class OpenScript {
public:
    explicit OpenScript(bool succeed = true);
    ~OpenScript();
    OpenScript(const OpenScript&) = delete;
    OpenScript& operator=(const OpenScript&) = delete;

    void setSucceed(bool succeed) { succeed_ = succeed; }
    const QStringList& opened() const { return opened_; }
    bool take(const QString& path);

private:
    bool succeed_;
    QStringList opened_;
    OpenScript* previous_;
};

} // namespace excel
