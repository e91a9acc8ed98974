#pragma once

#include "common/modaldialog.h"
#include "habits/habitscontroller.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace Common {
class ChoiceRow;
class ColorBlock;
} // namespace Common

namespace Habits {

// "New Habit" / "Edit Habit": name, description, frequency, type (with unit
// and daily goal for measured habits) and colour. Emits `submitted` with the
// form; the owner saves, then closes the dialog or ends its busy state.
class HabitDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    // Editing when `habit` is given, else creating.
    HabitDialog(const Habit *habit, QWidget *anchor);

    HabitForm form() const;
    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    Common::ChoiceRow *frequencyChoice() const { return m_frequency; }
    Common::ChoiceRow *typeChoice() const { return m_type; }
    QLineEdit *unitField() const { return m_unit; }
    QLineEdit *goalField() const { return m_goal; }
    Common::ColorBlock *colorBlock() const { return m_color; }
    bool showsMeasuring() const;

    static const QStringList &palette();

Q_SIGNALS:
    void submitted(const Habits::HabitForm &form);

private:
    void trySubmit();
    void refresh();

    QLineEdit *m_name;
    QPlainTextEdit *m_description;
    Common::ChoiceRow *m_frequency;
    Common::ChoiceRow *m_type;
    QWidget *m_measuring;
    QLineEdit *m_unit;
    QLineEdit *m_goal;
    Common::ColorBlock *m_color;
};

} // namespace Habits
