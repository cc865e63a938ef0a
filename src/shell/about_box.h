#pragma once
// The About box: the program's title and version.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class frmAbout : public forms::Form {
public:
    static constexpr char kFormName[] = "frmAbout";
    frmAbout();

    forms::PictureBox* picIcon;
    forms::Label* lblTitle;
    forms::Label* lblVersion;
    forms::Label* lblDescription;
    forms::Label* lblDisclaimer;
    forms::CommandButton* cmdOK;

    // "Версия " and the major, minor and revision numbers of a version text such as "1.2.3".
    static QString versionText(const QString& version);

protected:
    void Form_Load() override;
    void keyPressEvent(QKeyEvent* e) override;
};
