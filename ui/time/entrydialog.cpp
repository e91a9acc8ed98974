#include "time/entrydialog.h"

#include "time/duration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Time {

namespace {

} // namespace

EntryDialog::EntryDialog(Mode mode, const QList<ProjectChoice> &projects, const EntryForm &initial,
                         QWidget *anchor)
    : Common::ModalDialog(mode == Mode::Create ? tr("Add Manual Entry") : tr("Edit Entry"), anchor, 480),
      m_mode(mode), m_title(new QLineEdit(initial.title)), m_project(new QComboBox),
      m_start(new Common::DateTimeField(initial.start)), m_end(new Common::DateTimeField(initial.end)),
      m_billable(new QCheckBox), m_rate(new QLineEdit), m_preview(new QLabel)
{
    const bool create = mode == Mode::Create;
    m_title->setPlaceholderText(tr("What did you work on?"));
    addField(create ? tr("Title *") : tr("Title"), m_title);
    m_project->addItem(tr("No Project"), QString());
    for (const ProjectChoice &project : projects)
        m_project->addItem(project.name, project.id);
    m_project->setCurrentIndex(qMax(0, m_project->findData(initial.projectId)));
    addField(tr("Project"), m_project);
    addField(create ? tr("Start Time *") : tr("Start Time"), m_start);
    addField(create ? tr("End Time *") : tr("End Time"), m_end);
    m_billable->setChecked(initial.billable);
    m_billable->setText(tr("Billable"));
    addField(tr("Billable"), m_billable);
    m_rate->setPlaceholderText(QStringLiteral("0.00"));
    auto *validator = new QDoubleValidator(0, 1e7, 2, m_rate);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    m_rate->setValidator(validator);
    if (initial.hourlyRate > 0)
        m_rate->setText(QString::number(initial.hourlyRate, 'f', 2));
    addField(tr("Hourly Rate ($)"), m_rate);
    m_preview->setProperty("role", "muted");
    body()->addWidget(m_preview);

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit =
        addFooterButton(create ? tr("Create Entry") : tr("Save Changes"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &EntryDialog::trySubmit);
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, &EntryDialog::refreshPreview);
    connect(m_end, &QDateTimeEdit::dateTimeChanged, this, &EntryDialog::refreshPreview);
    connect(m_billable, &QCheckBox::toggled, this, &EntryDialog::refreshPreview);
    connect(m_rate, &QLineEdit::textChanged, this, &EntryDialog::refreshPreview);
    refreshPreview();
}

EntryForm EntryDialog::form() const
{
    EntryForm form;
    form.title = m_title->text();
    form.projectId = m_project->currentData().toString();
    form.start = m_start->dateTime();
    form.end = m_end->dateTime();
    form.billable = m_billable->isChecked();
    form.hourlyRate = QLocale::c().toDouble(m_rate->text());
    return form;
}

void EntryDialog::refreshPreview()
{
    m_rate->setEnabled(m_billable->isChecked());
    const EntryForm current = form();
    const qint64 seconds = qMax<qint64>(0, current.start.secsTo(current.end));
    QString text = tr("Duration:") + QLatin1Char(' ') + formatDuration(seconds);
    const double earned = earnings(seconds, current.billable, current.hourlyRate);
    if (earned > 0)
        text += QStringLiteral("  ·  ") + formatMoney(earned);
    m_preview->setText(text);
}

void EntryDialog::trySubmit()
{
    if (isBusy())
        return;
    const EntryForm current = form();
    // A blank title or a missing time does nothing.
    if ((m_mode == Mode::Create && current.title.trimmed().isEmpty()) || !current.start.isValid() ||
        !current.end.isValid())
        return;
    setBusy(true);
    Q_EMIT submitted(current);
}

} // namespace Time
