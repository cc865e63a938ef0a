/*
 * Shows a list of items as a menu and returns the name of the chosen one. The window overload
 * turns its point into screen pixels and passes it to the point overload, which asks the installed
 * script first and builds a real QMenu only when there is none.
 */
#include "platform/forms/popup_menu.h"

#include "platform/forms/geometry.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace forms {

namespace {
PopupScript* g_script = nullptr;
}

// Scripts nest through previous_, so they must be destroyed in reverse order of creation, as
// scopes do.
PopupScript::PopupScript() : previous_(g_script) { g_script = this; }
PopupScript::~PopupScript() { g_script = previous_; }

std::optional<QString> PopupScript::take(const std::vector<MenuItem>& items, const QPoint& at)
{
    shown_.push_back({items, at});
    // The menu is already recorded, so shown() also lists menus that close without a choice.
    if (choices_.empty())
        return std::nullopt;
    const QString choice = choices_.front();
    // Used up even when it matches no item.
    choices_.pop_front();
    for (const auto& item : items)
        if (!choice.isEmpty() && item.name == choice && item.enabled && item.caption != QLatin1String("-"))
            return choice;
    return std::nullopt;
}

std::optional<QString> PopupMenu(const std::vector<MenuItem>& items, const QPoint& globalPos)
{
    if (g_script)
        return g_script->take(items, globalPos);
    QMenu menu;
    for (const auto& item : items) {
        if (item.caption == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(item.caption);
        a->setData(item.name);
        a->setEnabled(item.enabled);
    }
    QAction* chosen = menu.exec(globalPos);
    if (!chosen)
        return std::nullopt;
    return chosen->data().toString();
}

std::optional<QString> PopupMenu(const std::vector<MenuItem>& items, const QWidget* window, double xTwips,
                                 double yTwips, bool centred)
{
    QPoint local(twipsToPixels(xTwips), twipsToPixels(yTwips));
    // Only a built menu knows its width, so a throwaway one is measured: at 120 pixels wide, x =
    // 300 becomes 240. Under a script x is recorded unshifted.
    if (centred && !g_script) {
        QMenu probe;
        for (const auto& item : items)
            item.caption == QLatin1String("-") ? (void)probe.addSeparator() : (void)probe.addAction(item.caption);
        local.rx() -= probe.sizeHint().width() / 2;
    }
    const QPoint global = window ? window->mapToGlobal(local) : local;
    return PopupMenu(items, global);
}

} // namespace forms
