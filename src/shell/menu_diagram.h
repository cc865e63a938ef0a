#pragma once
// The menu diagram: a still picture of the toolbar's menus on the blue gradient.

#include "platform/forms/form.h"

class QLabel;

class frmОсновноеМеню : public forms::Form {
public:
    static constexpr char kFormName[] = "frmОсновноеМеню";
    frmОсновноеМеню();

    QLabel* box(const QString& name) const;

protected:
    void Form_Load() override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
};
