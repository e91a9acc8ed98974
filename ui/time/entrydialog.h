#pragma once

#include "common/datetimefield.h"

#include "common/modaldialog.h"
#include "time/timecontroller.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace Time {

// What the manual-entry and edit dialogs hand over.
struct EntryForm
{
    QString title;
    QString projectId; // empty: none
    QDateTime start;   // local, to the minute
    QDateTime end;
    bool billable = false;
    double hourlyRate = 0;
};

// "Add Manual Entry" (Create) or "Edit Entry" (Edit): title, project,
// start and end, billable and rate, with the duration and earnings preview.
class EntryDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    enum class Mode {
        Create,
        Edit,
    };

    EntryDialog(Mode mode, const QList<ProjectChoice> &projects, const EntryForm &initial, QWidget *anchor);

    EntryForm form() const;
    QLineEdit *titleField() const { return m_title; }
    QLabel *preview() const { return m_preview; }
    Common::DateTimeField *startField() const { return m_start; }
    Common::DateTimeField *endField() const { return m_end; }
    QCheckBox *billableSwitch() const { return m_billable; }
    QLineEdit *rateField() const { return m_rate; }

Q_SIGNALS:
    void submitted(const EntryForm &form);

private:
    void refreshPreview();
    void trySubmit();

    Mode m_mode;
    QLineEdit *m_title;
    QComboBox *m_project;
    Common::DateTimeField *m_start;
    Common::DateTimeField *m_end;
    QCheckBox *m_billable;
    QLineEdit *m_rate;
    QLabel *m_preview;
};

} // namespace Time
