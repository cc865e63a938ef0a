/*
 * Declares the login window, whose public fields show what LoadStoredLogin found, while the
 * private handlers work on stored_.
 */
#pragma once
// The login window: adds the one stored login, or checks its password.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "shell/login_store.h"

class frmПароль : public forms::Form {
public:
    static constexpr char kFormName[] = "frmПароль";
    frmПароль();

    forms::Label* Label1;
    forms::Label* Label2;
    forms::TextBox* Text1;
    forms::TextBox* Text2;
    forms::TextBox* Text3;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;

    QString StoredUserName;
    QString StoredPassword;
    bool LoginStored = false;

    void LoadStoredLogin();

protected:
    void Form_Load() override;

private:
    void Command1_Click();
    void Text2_Change();
    void acceptLogin();

    // Replaced by a fresh read at each check; acceptLogin takes the user name and the scrambled
    // mark from it.
    shell::login::StoredLogin stored_;
};
