#pragma once

#include <QCoroTask>
#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace Leads {

class LeadsController;

// The Activity tab: the feed of the newest activities with a type filter,
// and the form that logs a note, e-mail, call or meeting.
class ActivityTab final : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityTab(LeadsController &controller, QWidget *parent = nullptr);
    void refresh();

    QComboBox *typeFilter() const { return m_filter; }
    QComboBox *leadChoice() const { return m_lead; }
    QComboBox *typeChoice() const { return m_type; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QPushButton *logButton() const { return m_log; }
    QLabel *errorLabel() const { return m_error; }
    QWidget *logForm() const { return m_form; }
    int shownEntries() const { return m_shown; }
    QCoro::Task<void> submit();

private:
    void resetForm();

    LeadsController &m_controller;
    QComboBox *m_filter;
    QWidget *m_form;
    QComboBox *m_lead;
    QComboBox *m_type;
    QPlainTextEdit *m_description;
    QPushButton *m_log;
    QLabel *m_error;
    QVBoxLayout *m_feed;
    int m_shown = 0;
    bool m_saving = false;
};

} // namespace Leads
