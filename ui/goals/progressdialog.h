#pragma once

#include "common/modaldialog.h"
#include "goals/records.h"

class QLineEdit;
class QPlainTextEdit;

namespace Goals {

// "Update Progress" from a numeric goal's menu: the current value against
// the target, a new value (prefilled, Enter saves) and an optional note.
// Emits `submitted` with the number (an empty field counts as 0) and the
// note; a text that is no number does nothing.
class ProgressDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    ProgressDialog(const Goal &goal, QWidget *anchor);

    const QString &goalId() const { return m_goalId; }
    QLineEdit *valueField() const { return m_value; }
    QPlainTextEdit *noteField() const { return m_note; }
    QString currentText() const;

Q_SIGNALS:
    void submitted(const QString &goalId, double value, const QString &note);

private:
    void trySubmit();

    QString m_goalId;
    QString m_current;
    QLineEdit *m_value;
    QPlainTextEdit *m_note;
};

} // namespace Goals
