/*
 * Builds and fills the card for one habit. setHabit turns a HabitStats, today's value, the day
 * range and today into label texts, styles, the ring or value field, and the date strip. Clicks,
 * edits and the context menu from the child widgets are forwarded as signals carrying the habit
 * id. Check habits show the ring, and measured habits show the value field, unit and goal bar.
 * setHabit can be called again on the same card to refresh it.
 */
#include "habits/habitcard.h"

#include "common/progressline.h"
#include "habits/checkring.h"
#include "habits/datestrip.h"
#include "habits/habitsummary.h"

#include <QContextMenuEvent>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace Habits {

namespace {

// Restyling re-polishes the widget: only when the style really changes.
void restyle(QWidget *widget, const QString &style)
{
    if (widget->styleSheet() != style)
        widget->setStyleSheet(style);
}

QString figureStyle(const QColor &color)
{
    return QStringLiteral("QLabel { color: %1; font-size: 12px; font-weight: 600; }").arg(color.name());
}

// A measured value as the field shows it: no trailing zeros, the locale's separator.
QString valueText(double value)
{
    // Twelve significant digits in general form drop trailing zeros: 1.50 shows as "1.5" and 2.0
    // as "2", with a comma in locales that use one.
    return QLocale().toString(value, 'g', 12);
}

} // namespace

// Children are made without a parent; adding them to the layouts installed on this card gives them
// one.
HabitCard::HabitCard(QWidget *parent)
    : QFrame(parent), m_ring(new CheckRing), m_value(new QLineEdit), m_unitLabel(new QLabel),
      m_name(new QLabel), m_badge(new QLabel), m_streak(new QLabel), m_rate(new QLabel),
      m_goalBar(new Common::ProgressLine(4)), m_strip(new DateStrip)
{
    setObjectName(QStringLiteral("Card"));
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);

    layout->addWidget(m_ring, 0, Qt::AlignTop);
    auto *measure = new QVBoxLayout;
    measure->setSpacing(4);
    auto *valueRow = new QHBoxLayout;
    valueRow->setSpacing(6);
    m_value->setFixedWidth(84);
    // Standard notation keeps exponent forms such as 1e3 out of the field.
    auto *validator = new QDoubleValidator(m_value);
    validator->setNotation(QDoubleValidator::StandardNotation);
    m_value->setValidator(validator);
    valueRow->addWidget(m_value);
    m_unitLabel->setProperty("role", "muted");
    m_unitLabel->setTextFormat(Qt::PlainText);
    valueRow->addWidget(m_unitLabel);
    measure->addLayout(valueRow);
    measure->addWidget(m_goalBar);
    layout->addLayout(measure);
    layout->setAlignment(measure, Qt::AlignTop);

    auto *details = new QVBoxLayout;
    details->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_name->setTextFormat(Qt::PlainText); // stored text, never markup
    m_name->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; font-weight: 600; }"));
    m_name->setWordWrap(true);
    titleRow->addWidget(m_name, 1);
    m_badge->setTextFormat(Qt::PlainText);
    titleRow->addWidget(m_badge, 0, Qt::AlignTop);
    details->addLayout(titleRow);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    figures->addWidget(m_streak);
    figures->addWidget(m_rate);
    figures->addStretch(1);
    details->addLayout(figures);
    details->addWidget(m_strip);
    layout->addLayout(details, 1);

    // The lambdas read m_id when they fire, so they report whichever habit the card was last
    // given.
    connect(m_ring, &CheckRing::clicked, this, [this] { Q_EMIT toggleTodayRequested(m_id); });
    connect(m_strip, &DateStrip::dayClicked, this,
            [this](const QDate &day) { Q_EMIT dayToggleRequested(m_id, day); });
    // textEdited fires only on user typing, not on setText, so refreshing the field never echoes
    // back; text that does not parse, such as an empty field, emits nothing.
    connect(m_value, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        const double value = QLocale().toDouble(text, &ok);
        if (ok)
            Q_EMIT valueEdited(m_id, value);
    });
}

void HabitCard::setHabit(const HabitStats &stats, double todayValue, const QList<QDate> &days,
                         const QDate &today)
{
    const Habit &habit = stats.habit;
    m_id = habit.id;
    const QColor color(habit.color);
    const bool measured = habit.unit == HabitUnit::Number;
    m_ring->setVisible(!measured);
    m_value->setVisible(measured);
    m_unitLabel->setVisible(measured);
    // The goal bar needs a positive goal to measure against.
    m_goalBar->setVisible(measured && habit.goalValue > 0);

    m_name->setText(habit.name);
    setAccessibleName(habit.name);
    const FrequencyStyle frequency = frequencyStyle(habit.frequency);
    m_badge->setText(frequency.label);
    restyle(m_badge, Common::badgeStyle(frequency.color));
    m_streak->setText(QString::number(stats.currentStreak) + QStringLiteral(" day streak"));
    restyle(m_streak, figureStyle(streakColor(stats.currentStreak)));
    m_rate->setText(QString::number(stats.completionRate) + QLatin1Char('%'));
    restyle(m_rate, figureStyle(rateColor(stats.completionRate)));
    m_rate->setAccessibleName(tr("Completion rate %1%").arg(stats.completionRate));

    const QSet<QDate> done(stats.completions.begin(), stats.completions.end());
    m_strip->setDays(days, done, today, color);
    m_strip->setAccessibleName(tr("Days of %1").arg(habit.name));

    if (measured) {
        m_unitLabel->setText(habit.unitLabel);
        m_value->setAccessibleName(tr("Today's value of %1").arg(habit.name));
        // The text being typed stays as typed ("1,50" keeps its zero).
        bool ok = false;
        const double shown = QLocale().toDouble(m_value->text(), &ok);
        // The field is rewritten unless the user is typing a number equal to today's value: a
        // focused "1,50" with today at 1.5 stays, and an unfocused field becomes "1,5".
        if (!m_value->hasFocus() || !ok || shown != todayValue)
            m_value->setText(valueText(todayValue));
        m_goalReached = habit.goalValue > 0 && todayValue >= habit.goalValue;
        // Goal 8 with today 6 gives 75; today 10 gives 125, which is held at 100 and shown in the
        // reached colour.
        const int percent =
            habit.goalValue > 0 ? int(std::min(100.0, todayValue / habit.goalValue * 100.0)) : 0;
        m_goalBar->setProgress(percent, m_goalReached ? QColor(QStringLiteral("#22c55e")) : color);
        m_goalBar->setAccessibleName(tr("Daily goal of %1").arg(habit.name));
        styleValueField();
    } else {
        m_ring->setColor(color);
        m_ring->setChecked(done.contains(today));
        m_ring->setAccessibleName(tr("%1 done today").arg(habit.name));
    }
}

void HabitCard::styleValueField()
{
    // An empty sheet removes the reached border again.
    restyle(m_value, m_goalReached ? QStringLiteral("QLineEdit { border: 1px solid #22c55e; }") : QString());
}

void HabitCard::setToggling(bool busy)
{
    // Only the ring has a busy state, so measured habits show no spinner.
    m_ring->setBusy(busy);
}

QString HabitCard::streakText() const
{
    return m_streak->text();
}

QString HabitCard::rateText() const
{
    return m_rate->text();
}

int HabitCard::goalPercent() const
{
    return m_goalBar->percent();
}

void HabitCard::contextMenuEvent(QContextMenuEvent *event)
{
    // The card only reports the habit and position; it builds no menu itself.
    Q_EMIT menuRequested(m_id, event->globalPos());
}

} // namespace Habits
