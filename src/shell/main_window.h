#pragma once
// The frame of the program: toolbar, status bar and the background window as its one child.

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace shell {

class frmPaint;

// The toolbar's buttons, 1 to 13 in the classic order.
struct ToolbarButton {
    QString key;          // empty for the placeholder and the separators
    QAction* action = nullptr;
    QToolButton* button = nullptr; // plain and drop-down buttons
};

class MDIForm1 : public QMainWindow {
public:
    MDIForm1();
    ~MDIForm1() override;

    // The load step: database, caption, icon, status bar, access flag, background window.
    // False when the database could not be started (the program must end).
    bool Form_Load();

    int buttonCount() const { return int(buttons_.size()); }
    const ToolbarButton& Buttons(int index) const { return buttons_.at(size_t(index - 1)); }
    void enableButton(int index);
    // The items of a drop-down button, as (key, caption).
    std::vector<std::pair<QString, QString>> menuItems(const QString& buttonKey) const;
    // Runs the drop-down item as a user's choice does.
    void chooseMenuItem(const QString& buttonKey, int itemIndex);

    QLabel* panelText(int panel) const;
    QLabel* panelPicture(int panel) const;
    QWidget* panel(int panel) const;
    frmPaint* background() const { return paint_; }
    QToolBar* toolbar() const { return toolbar_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildToolbar();
    void buildStatusBar();

    QToolBar* toolbar_ = nullptr;
    QMdiArea* area_ = nullptr;
    frmPaint* paint_ = nullptr;
    QMdiSubWindow* paintWindow_ = nullptr;
    std::vector<ToolbarButton> buttons_;
    std::vector<QWidget*> panels_;
    std::vector<QLabel*> panelTexts_;
    std::vector<QLabel*> panelPictures_;
    bool loginOffered_ = false;
};

// The background window: the gradient, the About spot and the login offer.
class frmPaint : public QWidget {
public:
    explicit frmPaint(QWidget* parent = nullptr);
    // The last click's screen position in pixels.
    QPoint lastClick() const { return last_; }
    // Where the mouse cursor is on the screen; tests replace it.
    static void setCursorSource(std::function<QPoint()> source);
    // Offers the login when one is stored (the frame's first showing).
    void Form_Activate();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QPoint last_;
};

// The frame while it exists (the pop-up menus stand on it).
MDIForm1* mainWindow();
QWidget* frameWindow();

} // namespace shell
