/*
 * Builds the create-or-edit dialog for a habit and hands back its values as a HabitForm. A null
 * habit means a new one: the title, submit label and starting colour change, and no field is
 * prefilled. The unit and goal fields share one row, which refresh shows only for the measurable
 * type. refresh also allows submitting only when the name has non-space text. Submitting marks the
 * dialog busy before emitting submitted.
 */
#include "habits/habitdialog.h"

#include "common/choicerow.h"
#include "common/colorblock.h"
#include "habits/habitsummary.h"

#include <QDoubleValidator>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Habits {

const QStringList &HabitDialog::palette()
{
    // Built once on first call; its first entry is the starting colour for a new habit.
    static const QStringList colors = {
        QStringLiteral("#6366f1"), QStringLiteral("#8b5cf6"), QStringLiteral("#a855f7"),
        QStringLiteral("#ec4899"), QStringLiteral("#f43f5e"), QStringLiteral("#ef4444"),
        QStringLiteral("#f97316"), QStringLiteral("#f59e0b"), QStringLiteral("#eab308"),
        QStringLiteral("#84cc16"), QStringLiteral("#22c55e"), QStringLiteral("#14b8a6"),
        QStringLiteral("#06b6d4"), QStringLiteral("#3b82f6"), QStringLiteral("#2563eb"),
    };
    return colors;
}

HabitDialog::HabitDialog(const Habit *habit, QWidget *anchor)
    : Common::ModalDialog(habit ? tr("Edit Habit") : tr("New Habit"), anchor, 500), m_name(new QLineEdit),
      m_description(new QPlainTextEdit), m_frequency(new Common::ChoiceRow), m_type(new Common::ChoiceRow),
      m_measuring(new QWidget), m_unit(new QLineEdit), m_goal(new QLineEdit),
      m_color(new Common::ColorBlock(palette(), habit ? habit->color : palette().first()))
{
    m_name->setPlaceholderText(tr("e.g. Morning meditation"));
    m_name->setAccessibleName(tr("Name"));
    addField(tr("Name *"), m_name);

    m_description->setPlaceholderText(tr("Optional details..."));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * 2 + 20); // two lines
    addField(tr("Description"), m_description);

    // Labels and colours come from frequencyStyle, so the choices match the cards' frequency
    // badges.
    for (const char *value : {"daily", "weekly", "monthly"}) {
        const FrequencyStyle style = frequencyStyle(QString::fromLatin1(value));
        m_frequency->addChoice(style.label, QString::fromLatin1(value), style.color);
    }
    addField(tr("Frequency"), m_frequency);

    // The choice values are unitText strings, which showsMeasuring compares against and form
    // parses back.
    m_type->addChoice(QStringLiteral("✓ Check"), unitText(HabitUnit::Check));
    m_type->addChoice(QStringLiteral("# Measurable"), unitText(HabitUnit::Number));
    addField(tr("Type"), m_type);

    auto *measuring = new QHBoxLayout(m_measuring);
    measuring->setContentsMargins(0, 0, 0, 0);
    measuring->setSpacing(12);
    m_unit->setPlaceholderText(tr("e.g. steps, ml, hours, pages"));
    measuring->addLayout(fieldGroup(tr("Unit"), m_unit), 1);
    m_goal->setPlaceholderText(tr("e.g. 10000"));
    // Accepts 0 up to 1e12 with at most six decimals, in plain notation.
    auto *goalValidator = new QDoubleValidator(0, 1e12, 6, m_goal);
    goalValidator->setNotation(QDoubleValidator::StandardNotation);
    m_goal->setValidator(goalValidator);
    measuring->addLayout(fieldGroup(tr("Daily Goal"), m_goal), 1);
    body()->addWidget(m_measuring);

    addField(tr("Color"), m_color);

    QPushButton *cancel = addFooterButton(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    QPushButton *submit = addFooterButton(habit ? tr("Save") : tr("Create"), QStringLiteral("primary"));
    setSubmitButton(submit);
    connect(submit, &QPushButton::clicked, this, &HabitDialog::trySubmit);

    if (habit) {
        m_name->setText(habit->name);
        m_description->setPlainText(habit->description.value_or(QString()));
        m_frequency->setCurrentValue(habit->frequency);
        m_type->setCurrentValue(unitText(habit->unit));
        m_unit->setText(habit->unitLabel);
        // A zero goal leaves the field empty so the placeholder shows; form reads an empty field
        // back as 0.
        if (habit->goalValue != 0)
            m_goal->setText(QLocale().toString(habit->goalValue, 'g', 12));
    }
    // Connected after the fields are filled, so prefilling triggers no refresh; the explicit call
    // below sets the first state.
    connect(m_name, &QLineEdit::textChanged, this, &HabitDialog::refresh);
    connect(m_type, &Common::ChoiceRow::chosen, this, &HabitDialog::refresh);
    refresh();
}

bool HabitDialog::showsMeasuring() const
{
    return m_type->currentValue().toString() == unitText(HabitUnit::Number);
}

void HabitDialog::refresh()
{
    m_measuring->setVisible(showsMeasuring());
    setSubmitAllowed(!m_name->text().trimmed().isEmpty());
    // Showing or hiding the measuring row changes the body's height, so the dialog is refitted.
    refit();
}

HabitForm HabitDialog::form() const
{
    HabitForm form;
    // Fields are taken as typed: the name untrimmed, and unit and goal even when the type is Check
    // and their row is hidden.
    form.name = m_name->text();
    form.description = m_description->toPlainText();
    form.frequency = m_frequency->currentValue().toString();
    form.color = m_color->color();
    form.unit = unitFromText(m_type->currentValue().toString());
    form.unitLabel = m_unit->text();
    // Text that does not parse, including an empty field, gives 0.
    form.goalValue = QLocale().toDouble(m_goal->text());
    return form;
}

void HabitDialog::trySubmit()
{
    // The busy check stops a second submit while one is pending, and the name check applies
    // refresh's rule here as well.
    if (isBusy() || m_name->text().trimmed().isEmpty())
        return;
    setBusy(true);
    Q_EMIT submitted(form());
}

} // namespace Habits
