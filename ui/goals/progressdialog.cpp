/*
 * A dialog for logging a new value on a numeric goal, showing the current value against the target
 * and a progress bar. Saving parses the field, marks the dialog busy and emits `submitted`; the
 * receiver later settles it.
 */
#include "goals/progressdialog.h"

#include "common/progressline.h"
#include "goals/goalrules.h"
#include "goals/goalscontroller.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Goals {

// The prefill drops commas from the value text, so "1,250" shows as "1250".
ProgressDialog::ProgressDialog(const Goal &goal, QWidget *anchor)
    : Common::ModalDialog(tr("Update Progress"), anchor, 440), m_goalId(goal.id),
      m_value(new QLineEdit(valueText(goal.currentValue).remove(QLatin1Char(',')))),
      m_note(new QPlainTextEdit)
{
    // trimmed drops the trailing space left when the goal has no unit.
    m_current = (tr("Current: ") + valueText(goal.currentValue) + QStringLiteral(" / ") +
                 valueText(goal.targetValue) + QLatin1Char(' ') + goal.unit)
                    .trimmed();
    auto *current = new QLabel(m_current);
    current->setTextFormat(Qt::PlainText);
    current->setProperty("role", "muted");
    body()->addWidget(current);
    auto *bar = new Common::ProgressLine(8);
    const int percent = goalProgress(goal);
    // The bar turns green from 100 % up; below that it uses the goal's colour.
    bar->setProgress(percent, percent >= 100 ? QColor(QStringLiteral("#22c55e")) : QColor(goal.color));
    bar->setAccessibleName(tr("Progress"));
    body()->addWidget(bar);

    m_value->setPlaceholderText(tr("Enter new value (") + goal.unit + QLatin1Char(')'));
    addField(tr("New Value"), m_value);
    m_note->setPlaceholderText(tr("What did you accomplish?"));
    m_note->setTabChangesFocus(true);
    // The height fits two text lines plus 20 px of padding.
    m_note->setFixedHeight(QFontMetrics(m_note->font()).lineSpacing() * 2 + 20); // two lines
    addField(tr("Note (optional)"), m_note);

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *save = addFooterButton(tr("Save"), QStringLiteral("primary"));
    setSubmitButton(save);
    connect(save, &QPushButton::clicked, this, &ProgressDialog::trySubmit);
}

QString ProgressDialog::currentText() const
{
    return m_current;
}

void ProgressDialog::trySubmit()
{
    // While busy, further Save presses or Enter are ignored, so one submission goes out at a time.
    if (isBusy())
        return;
    const QString text = m_value->text().trimmed();
    const std::optional<double> value = text.isEmpty() ? std::optional<double>(0) : parseNumber(text);
    // An unparseable entry returns before setBusy, so the dialog stays editable.
    if (!value)
        return;
    setBusy(true);
    Q_EMIT submitted(m_goalId, *value, m_note->toPlainText().trimmed());
}

} // namespace Goals
