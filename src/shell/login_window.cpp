/*
 * Builds the login window, which either adds the one login or checks its password. Form_Load sets
 * captions and height by what LoadStoredLogin finds, but a press of Command1 asks LocateLoginFile
 * again and then checks the typed password or writes a new digest record. stored_ carries the
 * record from the check to acceptLogin, and the result leaves the window as Shared.AccessFlag,
 * which the toolbar and scheme commands test.
 */
#include "shell/login_window.h"

#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/shared_variables.h"
#include "shell/pictures.h"
#include "shell/text_fit.h"

#include <QFontMetrics>

using namespace shell::login;

namespace {

// The constructor splits this text on \r\n to measure it, and its limit of ten line heights
// matches the ten lines here; change both together.
const QString kExplanation = QStringLiteral(
    "Программу можно защитить паролем от \r\n"
    "несанкционированного доступа других пользователей. \r\n"
    "Для этого введите свое имя, пароль (не более 10 \r\n"
    "символов) и нажмите кнопку \"Добавить\". После этой \r\n"
    "операции пользоваться программой сможете только Вы. \r\n"
    "Пароль может содержать русские, латинские букы или \r\n"
    "буквы и цифры.   \r\n"
    "ВАЖНО! В этой версии программы смена и изменение \r\n"
    "пароля не предусмотрены. Если Вы забудите пароль, то \r\n"
    "доступ будет закрыт и для Вас.\r\n");

// Callers make this their last step, so no member of the window is used once the Registry has
// unloaded it.
void closeWindow(forms::Form* f) { forms::Registry::instance().Unload(f); }

} // namespace

frmПароль::frmПароль()
{
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // Positions and sizes are in twips: at 15 to the pixel, a left of 240 is 16 pixels.
    auto make = [this](auto* control, const char* name, int l, int t, int w, int h) {
        control->setObjectName(QString::fromLatin1(name));
        control->Move(l, t, w, h);
        return control;
    };
    Label1 = make(new forms::Label(this), "Label1", 240, 240, 1575, 255);
    Label1->setCaption(QStringLiteral("Имя пользователя"));
    Label1->setForeColor(forms::vbHighlight);
    Text1 = make(new forms::TextBox(this), "Text1", 2520, 120, 1815, 375);
    Label2 = make(new forms::Label(this), "Label2", 240, 720, 1815, 255);
    Label2->setCaption(QStringLiteral("Пароль"));
    Label2->setForeColor(forms::vbHighlight);
    Text2 = make(new forms::TextBox(this), "Text2", 2520, 600, 1815, 375);
    Text2->setPasswordChar(QStringLiteral("*"));
    Command1 = make(new forms::CommandButton(this), "Command1", 360, 1080, 1575, 375);
    Command1->setCaption(QStringLiteral("Добавить"));
    Command2 = make(new forms::CommandButton(this), "Command2", 2640, 1080, 1575, 375);
    Command2->setCaption(QStringLiteral("Отмена"));
    for (forms::Label* l : {Label1, Label2})
        l->setFont(forms::classicFont(QStringLiteral("MS Sans Serif"), 8.25));
    Text3 = make(new forms::TextBox(this, true), "Text3", 120, 1560, 4455, 2025);
    Text3->setForeColor(forms::vbRed);
    Text3->setBackColor(forms::vbMenuBar);
    Text3->setFrameShape(QFrame::NoFrame);
    Text3->setLocked(true);
    Text3->setText(kExplanation);
    if (auto* area = Text3->textArea()) {
        // The explanation's own line breaks, each line whole in the box.
        area->setFrameShape(QFrame::NoFrame);
        area->setLineWrapMode(QPlainTextEdit::NoWrap);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont f = area->font();
        // Goes down in quarter points, 8.25 to 8.0 to 7.75 for instance, and keeps the first size
        // at which the widest line and ten line heights fit. If none does, the last size tried
        // stays. A font set in pixels reports -1, so the loop is skipped.
        for (double size = f.pointSizeF(); size >= 6.0; size -= 0.25) {
            f.setPointSizeF(size);
            const QFontMetrics fm(f);
            int widest = 0;
            for (const QString& line : kExplanation.split(QStringLiteral("\r\n")))
                widest = std::max(widest, fm.horizontalAdvance(line));
            if (widest <= Text3->width() - 12 && 10 * fm.lineSpacing() <= Text3->height() - 8)
                break;
        }
        area->setFont(f);
    }

    Command1->Click += [this] { Command1_Click(); };
    Command2->Click += [this] { closeWindow(this); };
    Text2->Change += [this] { Text2_Change(); };
}

void frmПароль::LoadStoredLogin()
{
    // LocateLoginFile must run first, since it sets the path that readLoginFile is given. A record
    // marked damaged is kept here and refused later, in Command1_Click.
    if (LocateLoginFile() && readLoginFile(Shared.PasswordFilePath, stored_)) {
        LoginStored = true;
        StoredUserName = stored_.userName;
        StoredPassword = stored_.record;
    } else {
        stored_ = StoredLogin{};
        StoredPassword.clear();
    }
}

void frmПароль::Form_Load()
{
    setCaption(QStringLiteral("Ограничение доступа к программе"));
    setWindowIcon(shell::pictures::windowIcon());
    setWidth(4680);
    setHeight(3600);
    forms::centreWindow(this);
    LoadStoredLogin();
    if (LoginStored) {
        // The explanation box runs from 1560 to 3585, inside the full height of 3600. At 1900 at
        // most 340 of its 2025 twips are left, as the text concerns only adding a login.
        setHeight(1900);
        Label1->setCaption(QStringLiteral("Здравствуйте"));
        Label2->setCaption(QStringLiteral("Введите свой пароль"));
        Text1->setText(StoredUserName);
        Command1->setCaption(QStringLiteral("Проверить"));
    }
    for (forms::Label* l : {Label1, Label2})
        shell::fitCaption(l, l->Caption(), false, 2);
    setFixedSize(size());
}

void frmПароль::Command1_Click()
{
    if (LocateLoginFile()) {
        // The file of this moment decides, not the mode the window opened in.
        StoredLogin now;
        if (!readLoginFile(Shared.PasswordFilePath, now)) {
            forms::MsgBox(QStringLiteral("Файл пароля не читается: ") + Shared.PasswordFilePath,
                          forms::vbCritical);
            return;
        }
        stored_ = now;
        StoredPassword = now.record;
        if (stored_.damaged) {
            forms::MsgBox(QStringLiteral("Запись пароля повреждена, пароль проверить нельзя!"),
                          forms::vbCritical);
            Shared.AccessFlag = codes::kAccessOff;
            return;
        }
        if (passwordMatches(stored_, Text2->Text())) {
            acceptLogin();
        } else {
            forms::MsgBox(QStringLiteral("Введен неверный пароль!"), forms::vbCritical);
            Shared.AccessFlag = codes::kAccessOff;
        }
        return;
    }

    QString error;
    // LocateLoginFile has set the path even though it found no file there. Only the digest record
    // of the password goes to disk, and after a failure the window stays open for another try.
    if (!writeLoginFile(Shared.PasswordFilePath, Text1->Text(), makeDigestRecord(Text2->Text()), &error)) {
        forms::MsgBox(QStringLiteral("Пароль не добавлен! Не удалось записать файл ")
                          + Shared.PasswordFilePath + QStringLiteral(": ") + error,
                      forms::vbCritical);
        return;
    }
    forms::MsgBox(QStringLiteral("Пароль добавлен!"), forms::vbQuestion);
    closeWindow(this);
}

void frmПароль::acceptLogin()
{
    Shared.AccessFlag = codes::kAccessOn;
    if (stored_.scrambled) {
        // The old record is replaced by a digest now that the password is known to be right.
        QString error;
        // Text2 still holds the password just matched, the only source for the new digest. A
        // failed write only warns: access stays on, and the old file is left as it was for the
        // next check.
        if (!writeLoginFile(Shared.PasswordFilePath, stored_.userName, makeDigestRecord(Text2->Text()), &error))
            forms::MsgBox(QStringLiteral("Не удалось обновить файл пароля ") + Shared.PasswordFilePath
                              + QStringLiteral(": ") + error,
                          forms::vbExclamation);
    }
    closeWindow(this);
}

void frmПароль::Text2_Change()
{
    // Ten characters pass in silence; the eleventh, and each change while the text is longer,
    // brings the message. The text itself stays as typed.
    if (Text2->Text().size() > kPasswordLengthLimit)
        forms::MsgBox(QStringLiteral("Достаточно!"), forms::vbOKOnly);
}
