#pragma once

#include <string>

namespace keltarn {

class FormBase;

// What the bridge needs of a form. The application's form implements it next to the form
// operation table that module methods receive.
class BridgeForm {
public:
    virtual ~BridgeForm() = default;

    // The form's operation table, handed to every module method called for this form.
    virtual FormBase* operationTable() = 0;
    virtual std::u16string formName() const = 0;
    // A transparent form is listed as "transparent" in the forms list, any other as "standard".
    virtual bool isTransparent() const = 0;
    // The movie announced itself as one of the later generation ("kel.flash9ready").
    virtual void setScriptVersion9() = 0;
};

}  // namespace keltarn
