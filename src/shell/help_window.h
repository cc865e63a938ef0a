#pragma once
// The help window: the text of the topic in Shared.HelpTopic.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class frmСправка : public forms::Form {
public:
    static constexpr char kFormName[] = "frmСправка";
    frmСправка();

    forms::TextBox* Text1;

protected:
    void Form_Load() override;
};

// Shows the help text of a topic. An open help window is loaded afresh, so it shows this topic and
// not the one it had.
void ShowHelp(const QString& topic);
