#pragma once
// Message boxes in the classic styles, through one seam that tests script. The program's boxes
// have no title of their own: they show the program's name, over the window that raised them.

#include <QRect>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QMessageBox;

namespace forms {

// Styles: buttons plus icon, added together as in the classic API.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
// Answers.
enum MsgAnswerCode : int { vbOK = 1, vbCancel = 2 };

// Shows the box and returns the answer (OK = 1, Cancel = 2).
int MsgBox(const QString& prompt, int style = vbOKOnly);

// The title every box shows.
QString MessageTitle();

// The box MsgBox shows, made but not shown: owned by the window active now (the program window
// active last when that is none), and centred over it once its size is known.
std::unique_ptr<QMessageBox> makeMessageBox(const QString& prompt, int style);

// One shown box, as the seam records it.
struct ShownMessage {
    QString prompt;
    int style = 0;
    // Where the box stood on the screen, frame included (only when boxes are stood up).
    QRect place;
};

// The seam: while a script is installed no real box opens. Answers are taken in order; when
// none is left, OK-only boxes answer OK and OK/Cancel boxes answer Cancel.
class MessageScript {
public:
    MessageScript();
    ~MessageScript();
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

    void answer(int code) { answers_.push_back(code); }
    // Each box is also shown for the moment it is answered, as a user sees it: it takes the
    // activation from its window and closes again.
    void standUpBoxes(bool on = true) { standUp_ = on; }
    const std::vector<ShownMessage>& shown() const { return shown_; }
    QStringList prompts() const;
    void clear() { shown_.clear(); answers_.clear(); }

    int take(const QString& prompt, int style);

private:
    std::deque<int> answers_;
    std::vector<ShownMessage> shown_;
    MessageScript* previous_;
    bool standUp_ = false;
};

} // namespace forms
