/*
 * Shows one help topic in a fixed-size, read-only window that closes on a click in its text.
 * ShowHelp puts the topic in Shared.HelpTopic and reopens the form; Form_Load then reads that slot
 * and fetches the text through the second connection. The topic must therefore be stored before
 * Show.
 */
#include "shell/help_window.h"

#include "shared/shared_variables.h"
#include "shell/pictures.h"

#include <exception>

frmСправка::frmСправка()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    Text1 = new forms::TextBox(this, true);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setBackColor(0x00E0E0E0);
    Text1->setForeColor(forms::vbHighlight);
    Text1->setFontName(QStringLiteral("MS Sans Serif"));
    Text1->setFontSize(9.75);
    Text1->setLocked(true);
    if (auto* area = Text1->textArea()) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }
    Text1->Click += [this] { forms::Registry::instance().Unload(this); };
}

void frmСправка::Form_Load()
{
    setCaption(QStringLiteral("Справка"));
    setWindowIcon(shell::pictures::windowIcon());
    setWidth(5000);
    setHeight(5000);
    setFixedSize(size());
    setTop((forms::ScreenHeight() - Height()) / 2);
    setLeft((forms::ScreenWidth() - Width()) / 2);
    Text1->Move(0, 50, Width() - 100, Height() - 450);
    Text1->setAlignment(2);
    // No row, an empty text or no help database: an empty window, no message.
    try {
        if (Shared.SecondConnection) {
            const db::Value text = Shared.SecondConnection->scalar(
                QStringLiteral("SELECT \"Текст\" FROM \"Справка\" WHERE \"FL\" = ?"), {Shared.HelpTopic});
            if (!text.isNull())
                Text1->setText(text.toString());
        }
    } catch (const std::exception&) {
    }
}

void ShowHelp(const QString& topic)
{
    Shared.HelpTopic = topic;
    forms::Registry& r = forms::Registry::instance();
    const QString name = QString::fromUtf8(frmСправка::kFormName);
    // The form is registered on first use; later calls find the name known and skip this.
    if (!r.knows(name))
        forms::registerForm<frmСправка>();
    // Unloading first makes Show load the form again; a window still loaded would keep its old
    // text, since the text is read in Form_Load alone.
    r.Unload(name);
    r.Show(name);
}
