#pragma once
// Pop-up menus shown at a point, through a seam that tests answer from a script.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace forms {

// One item: its name (what the caller acts on) and its caption. A caption "-" is a separator.
struct MenuItem {
    QString name;
    QString caption;
    bool enabled = true;
};

// Shows the menu at a point of the screen (pixels) and waits; returns the name of the chosen
// item, or none when the menu was closed without a choice.
std::optional<QString> PopupMenu(const std::vector<MenuItem>& items, const QPoint& globalPos);
// A point given in twips of a window's client area; with centred, the menu's middle stands on x.
std::optional<QString> PopupMenu(const std::vector<MenuItem>& items, const QWidget* window, double xTwips,
                                 double yTwips, bool centred = false);

// One shown menu, as the seam records it.
struct ShownMenu {
    std::vector<MenuItem> items;
    QPoint globalPos;
};

// While a script is installed no real menu opens. Choices are taken in order; when none is
// left (or the choice is "" or a disabled or unknown item) the menu closes without a choice.
class PopupScript {
public:
    PopupScript();
    ~PopupScript();
    PopupScript(const PopupScript&) = delete;
    PopupScript& operator=(const PopupScript&) = delete;

    void choose(const QString& name) { choices_.push_back(name); }
    void dismiss() { choices_.push_back(QString()); }
    const std::vector<ShownMenu>& shown() const { return shown_; }

    std::optional<QString> take(const std::vector<MenuItem>& items, const QPoint& at);

private:
    std::deque<QString> choices_;
    std::vector<ShownMenu> shown_;
    PopupScript* previous_;
};

} // namespace forms
