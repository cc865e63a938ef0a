#pragma once
// Where written workbooks go and how they reach the user: a unique file in a private temporary
// folder, then the desktop's spreadsheet program. Tests replace the last step with OpenScript.

#include <QString>
#include <QStringList>

#include <functional>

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

// Hands the file to the desktop's spreadsheet program through the desktop's opener, `xdg-open`
// found on PATH, and returns at once. When the opener is not found, cannot start, crashes or
// ends with a non-zero status, failed() runs later from the event loop; it never runs for a file
// that opened. The opener is never waited for nor killed, also not at exit.
void openWorkbookFile(const QString& path, std::function<void()> failed);
// Openers started and not yet ended.
int openersRunning();

// The seam: while one lives, files are recorded here instead of being opened; a failure it is
// told to give is reported at once.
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
