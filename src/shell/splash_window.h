#pragma once
// The start-up window: a picture and a tick count; after six ticks it brings up the frame.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QTimer>

class frmЗаставка : public forms::Form {
public:
    static constexpr char kFormName[] = "frmЗаставка";
    frmЗаставка();

    forms::TextBox* Text1;
    QTimer Timer1;

    void SetAlwaysOnTop(bool on);
    bool IsAlwaysOnTop() const { return alwaysOnTop_; }

    // One tick of Timer1 (the timer calls it; tests call it directly).
    void Timer1_Timer();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
    bool alwaysOnTop_ = false;
};
