#include "common/choicerow.h"

#include "common/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace Common {

namespace {

QString choiceStyle(const QColor &accent)
{
    QColor tint = accent;
    tint.setAlpha(40);
    return QStringLiteral("QPushButton { background-color: transparent; border: 1px solid #1e293b; "
                          "color: #94a3b8; padding: 6px 12px; }"
                          "QPushButton:hover { background-color: rgba(255, 255, 255, 0.05); }"
                          "QPushButton:focus { border: 1px solid #3b82f6; }"
                          "QPushButton:checked { background-color: rgba(%1, %2, %3, %4); "
                          "border: 1px solid %5; color: %5; }")
        .arg(tint.red())
        .arg(tint.green())
        .arg(tint.blue())
        .arg(tint.alpha())
        .arg(accent.name());
}

} // namespace

ChoiceRow::ChoiceRow(QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)), m_group(new QButtonGroup(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT chosen(m_values.value(id)); });
}

QPushButton *ChoiceRow::addChoice(const QString &text, const QVariant &value, const QColor &accent)
{
    auto *button = new QPushButton(text);
    button->setCheckable(true);
    button->setAccessibleName(text.trimmed());
    button->setStyleSheet(choiceStyle(accent.isValid() ? accent : QColor(QLatin1String(Colors::kAccent))));
    m_group->addButton(button, int(m_values.size()));
    m_values.append(value);
    m_layout->addWidget(button, m_stretch ? 1 : 0);
    if (m_values.size() == 1)
        button->setChecked(true);
    return button;
}

void ChoiceRow::setCurrentValue(const QVariant &value)
{
    if (QPushButton *button = buttonFor(value))
        button->setChecked(true);
}

QVariant ChoiceRow::currentValue() const
{
    return m_values.value(m_group->checkedId());
}

QPushButton *ChoiceRow::buttonFor(const QVariant &value) const
{
    const qsizetype index = m_values.indexOf(value);
    return index < 0 ? nullptr : qobject_cast<QPushButton *>(m_group->button(int(index)));
}

QList<QPushButton *> ChoiceRow::buttons() const
{
    QList<QPushButton *> list;
    for (qsizetype i = 0; i < m_values.size(); ++i)
        list.append(qobject_cast<QPushButton *>(m_group->button(int(i))));
    return list;
}

} // namespace Common
