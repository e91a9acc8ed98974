#pragma once

#include "common/modaldialog.h"
#include "goals/goalscontroller.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Common {
class ChoiceRow;
class ColorBlock;
class OptionalDateEdit;
} // namespace Common

namespace Goals {

// "New Goal" / "Edit Goal": title, description, type (target and unit for
// numeric goals; a list of milestones when creating a milestone goal),
// category, timeframe, dates, priority, project and colour. Emits
// `submitted` with the form; Ctrl+Enter saves from anywhere.
class GoalDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    // Editing when `goal` is given, else creating.
    GoalDialog(const Goal *goal, const QList<ProjectChoice> &projects, QWidget *anchor);

    GoalForm form() const;
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    Common::ChoiceRow *typeChoice() const { return m_type; }
    QLineEdit *targetField() const { return m_target; }
    QLineEdit *unitField() const { return m_unit; }
    QLineEdit *milestoneField() const { return m_milestoneField; }
    QPushButton *addMilestoneButton() const { return m_addMilestone; }
    QStringList milestones() const { return m_milestones; }
    QComboBox *categoryField() const { return m_category; }
    QComboBox *timeframeField() const { return m_timeframe; }
    Common::OptionalDateEdit *startField() const { return m_start; }
    Common::OptionalDateEdit *endField() const { return m_end; }
    Common::ChoiceRow *priorityChoice() const { return m_priority; }
    QComboBox *projectField() const { return m_project; }
    Common::ColorBlock *colorBlock() const { return m_color; }
    bool showsNumericFields() const;
    bool showsMilestones() const;

    static const QStringList &palette();

Q_SIGNALS:
    void submitted(const Goals::GoalForm &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void trySubmit();
    void refresh();
    void addListedMilestone();
    void rebuildMilestones();

    bool m_editing;
    QLineEdit *m_title;
    QPlainTextEdit *m_description;
    Common::ChoiceRow *m_type;
    QWidget *m_numeric;
    QLineEdit *m_target;
    QLineEdit *m_unit;
    QWidget *m_milestoneBox;
    QVBoxLayout *m_milestoneRows;
    QLineEdit *m_milestoneField;
    QPushButton *m_addMilestone;
    QStringList m_milestones;
    QComboBox *m_category;
    QComboBox *m_timeframe;
    Common::OptionalDateEdit *m_start;
    Common::OptionalDateEdit *m_end;
    Common::ChoiceRow *m_priority;
    QComboBox *m_project;
    Common::ColorBlock *m_color;
};

} // namespace Goals
