#pragma once

#include "common/modaldialog.h"

class QLabel;
class QLineEdit;

namespace Common {
class ColorBlock;
}

namespace Leads {

// "New Keyword" / "Edit Keyword": a name and one of the twelve colours.
class KeywordDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    KeywordDialog(const QString &name, const QString &color, bool editing, QWidget *anchor);

    QLineEdit *nameField() const { return m_name; }
    QLabel *errorLabel() const { return m_error; }

Q_SIGNALS:
    void submitted(const QString &name, const QString &color);

private:
    QLineEdit *m_name;
    Common::ColorBlock *m_color;
    QLabel *m_error;
};

} // namespace Leads
