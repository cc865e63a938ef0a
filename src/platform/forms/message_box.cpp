#include "platform/forms/message_box.h"

#include "platform/forms/form.h"
#include "platform/forms/geometry.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace forms {

namespace {
MessageScript* g_script = nullptr;

// Centred over its window when shown: only then does the box know its own size.
class CentredBox : public QMessageBox {
public:
    explicit CentredBox(QWidget* owner) : QMessageBox(owner), owner_(owner) {}

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        // Over a window not yet on screen (the frame while it loads) the box stands in the
        // middle of the screen, not over that window's default place in a corner.
        const QWidget* over = owner_ ? owner_->window() : nullptr;
        centreWindow(this, over && over->isVisible() ? over : nullptr);
    }

private:
    QPointer<QWidget> owner_;
};

QWidget* raisingWindow()
{
    QWidget* w = QApplication::activeWindow();
    if (!w || qobject_cast<QMessageBox*>(w))
        w = lastActiveWindow();
    return w ? w : Registry::instance().mainFrame();
}

// Once the box is gone the window it was raised from is in front again: the window manager may
// otherwise bring forward whichever window it likes.
void bringBack(QWidget* owner)
{
    QWidget* w = owner ? owner->window() : nullptr;
    if (!w || !w->isVisible())
        return;
    w->raise();
    w->activateWindow();
}
} // namespace

QString MessageTitle() { return QStringLiteral("Torvex"); }

MessageScript::MessageScript() : previous_(g_script) { g_script = this; }
MessageScript::~MessageScript() { g_script = previous_; }

QStringList MessageScript::prompts() const
{
    QStringList out;
    for (const auto& m : shown_)
        out << m.prompt;
    return out;
}

int MessageScript::take(const QString& prompt, int style)
{
    shown_.push_back({prompt, style, {}});
    if (standUp_) {
        // As a real box: it takes the activation while shown and is gone when answered.
        const std::unique_ptr<QMessageBox> box = makeMessageBox(prompt, style);
        QWidget* owner = box->parentWidget();
        box->show();
        shown_.back().place = box->frameGeometry();
        QApplication::setActiveWindow(box.get());
        box->hide();
        bringBack(owner);
    }
    if (!answers_.empty()) {
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return (style & 0x0F) == vbOKCancel ? vbCancel : vbOK;
}

int MsgBox(const QString& prompt, int style)
{
    if (g_script)
        return g_script->take(prompt, style);

    const std::unique_ptr<QMessageBox> box = makeMessageBox(prompt, style);
    const QPointer<QWidget> owner = box->parentWidget();
    const int answer = box->exec() == QMessageBox::Ok ? vbOK : vbCancel;
    bringBack(owner);
    return answer;
}

std::unique_ptr<QMessageBox> makeMessageBox(const QString& prompt, int style)
{
    auto box = std::make_unique<CentredBox>(raisingWindow());
    box->setWindowTitle(MessageTitle());
    box->setFont(classicFont(QStringLiteral("MS Sans Serif"), 8.25));
    box->setText(prompt);
    switch (style & 0x70) {
    case vbCritical: box->setIcon(QMessageBox::Critical); break;
    case vbQuestion: box->setIcon(QMessageBox::Question); break;
    case vbExclamation: box->setIcon(QMessageBox::Warning); break;
    case vbInformation: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    if ((style & 0x0F) == vbOKCancel) {
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        if (auto* cancel = box->button(QMessageBox::Cancel))
            cancel->setText(QStringLiteral("Отмена"));
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    return box;
}

} // namespace forms
