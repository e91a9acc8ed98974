#pragma once

#include "common/datetimefield.h"

#include "common/modaldialog.h"

#include <QDate>
#include <QTime>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace Projects {

struct Task;

struct TaskForm
{
    QString title; // as typed
    QString description;
    QString priority = QStringLiteral("medium");
    QString dueDate; // the due date text, empty without a date
};

// "New Task" / "Edit Task": title, description, priority, an optional due
// date and, with a date, an optional time.
class TaskDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    TaskDialog(Mode mode, QWidget *anchor);

    // Fills the fields from a task: the local date of its due date and, when
    // it has a time, that time.
    void fill(const Task &task);
    TaskForm form() const;

    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QComboBox *priorityField() const { return m_priority; }
    QPushButton *addDateButton() const { return m_addDate; }
    QPushButton *addTimeButton() const { return m_addTime; }
    Common::DateTimeField *dateField() const { return m_date; }
    Common::DateTimeField *timeField() const { return m_time; }
    bool hasDate() const { return m_dateSet.has_value(); }
    bool hasTime() const { return m_timeSet.has_value(); }

Q_SIGNALS:
    void submitted(const Projects::TaskForm &form);

private:
    void setDate(std::optional<QDate> date);
    void setTime(std::optional<QTime> time);
    void trySubmit();

    QLineEdit *m_title;
    QPlainTextEdit *m_description;
    QComboBox *m_priority;
    QPushButton *m_addDate;
    QWidget *m_dateRow;
    Common::DateTimeField *m_date;
    QWidget *m_timeBlock;
    QLabel *m_timeCaption = nullptr;
    QPushButton *m_addTime;
    QWidget *m_timeRow;
    Common::DateTimeField *m_time;
    std::optional<QDate> m_dateSet;
    std::optional<QTime> m_timeSet;
};

} // namespace Projects
