#include "shell/placeholder_windows.h"

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "shell/about_box.h"
#include "shell/help_window.h"
#include "shell/login_window.h"
#include "shell/menu_diagram.h"
#include "shell/navigation.h"
#include "shell/pictures.h"
#include "shell/scheme_window.h"

namespace shell {

namespace {

// A window of a later part of the program: its caption and nothing else. The controls the
// shell hands to shared procedures exist (hidden) so the commands that fill them work.
class PlaceholderForm : public forms::Form {
public:
    PlaceholderForm(const QString& caption, const QStringList& combos) : caption_(caption)
    {
        for (const QString& name : combos) {
            auto* combo = new forms::ComboBox(this);
            combo->setObjectName(name);
            combo->hide();
        }
    }

protected:
    void Form_Load() override
    {
        setCaption(caption_);
        setWindowIcon(pictures::windowIcon());
        Move(0, 0, 6000, 3000);
        forms::centreWindow(this);
    }

private:
    QString caption_;
};

struct Stand {
    const QString& name;
    QString caption;
    QStringList combos;
};

} // namespace

void registerProgramWindows(bool replaceAll)
{
    forms::Registry& r = forms::Registry::instance();
    r.add(wnd::kScheme, [] { return new frmСхема2; });
    r.add(wnd::kLogin, [] { return new frmПароль; });
    r.add(wnd::kHelp, [] { return new frmСправка; });
    r.add(wnd::kAbout, [] { return new frmAbout; });
    r.add(wnd::kMenuDiagram, [] { return new frmОсновноеМеню; });

    // Windows of the documents, stock, cash and reports register themselves above this line as
    // they come; a name already known keeps its own window.
    const Stand stands[] = {
        {wnd::kInvoice, QStringLiteral("Накладная"), {}},
        {wnd::kGoods, QStringLiteral("Информация о товаре"), {}},
        {wnd::kCounterparties, QStringLiteral("Контрагенты"), {}},
        {wnd::kHistory, QStringLiteral("История товара:"), {}},
        {wnd::kReport, QStringLiteral("Отчет"), {QStringLiteral("Combo1")}},
        {wnd::kStockTaking, QStringLiteral("ВВОД РЕЗУЛЬТАТОВ РЕВИЗИИ НА СКЛАДЕ:  "), {}},
        {wnd::kCashBook, QStringLiteral("Касса"), {}},
        {wnd::kPriceList, QStringLiteral("Перечень накладных"), {}},
    };
    for (const Stand& s : stands) {
        if (r.knows(s.name) && !replaceAll)
            continue;
        const QString caption = s.caption;
        const QStringList combos = s.combos;
        r.add(s.name, [caption, combos] { return new PlaceholderForm(caption, combos); });
    }
}

} // namespace shell
