#pragma once

#include "common/datetimefield.h"

#include "common/modaldialog.h"
#include "finance/planningstore.h"

class QLineEdit;

namespace Common {
class ColorBlock;
}

namespace Finance {

// "New Savings Goal" and "Edit Savings Goal".
class GoalDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    GoalDialog(const SavingsGoal *existing, QWidget *anchor);

    static const QStringList &palette();

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *descriptionField() const { return m_description; }
    QLineEdit *targetField() const { return m_target; }
    QLineEdit *categoryField() const { return m_category; }
    Common::DateTimeField *deadlineField() const { return m_deadline; }
    Common::ColorBlock *colorField() const { return m_color; }

Q_SIGNALS:
    void submitted(const Finance::NewSavingsGoal &goal);

private:
    void trySubmit();

    QLineEdit *m_name;
    QLineEdit *m_description;
    QLineEdit *m_target;
    QLineEdit *m_category;
    Common::DateTimeField *m_deadline;
    Common::ColorBlock *m_color;
};

} // namespace Finance
