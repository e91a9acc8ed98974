#include "time/timerbar.h"

#include "common/theme.h"
#include "time/duration.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Time {

namespace {

constexpr qint64 kLongRunSeconds = 12 * 3600;

QLabel *dot(const QString &color)
{
    auto *label = new QLabel;
    label->setFixedSize(10, 10);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 5px; }").arg(color));
    return label;
}

} // namespace

TimerBar::TimerBar(TimeController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_title(new QLineEdit), m_project(new QComboBox),
      m_billable(new QToolButton), m_rate(new QLineEdit), m_rateShown(new QLabel),
      m_clock(new QLabel(QStringLiteral("00:00:00"))), m_stillWorking(new QLabel(tr("Still working?"))),
      m_action(new QPushButton), m_details(new QWidget), m_projectDot(dot(QStringLiteral("#475569"))),
      m_projectName(new QLabel), m_started(new QLabel)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Timer"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    outer->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);

    m_title->setPlaceholderText(tr("What are you working on?"));
    m_title->setAccessibleName(tr("What are you working on?"));
    connect(m_title, &QLineEdit::textChanged, this, &TimerBar::refreshAction);
    connect(m_title, &QLineEdit::returnPressed, this, [this] {
        if (!m_controller->timer())
            toggle();
    });
    row->addWidget(m_title, 1);

    m_project->setAccessibleName(tr("Project"));
    m_project->setMinimumWidth(120);
    row->addWidget(m_project);

    m_billable->setCheckable(true);
    m_billable->setText(QStringLiteral("$"));
    m_billable->setToolTip(tr("Non-billable"));
    m_billable->setAccessibleName(tr("Billable"));
    m_billable->setStyleSheet(
        QStringLiteral("QToolButton { padding: 4px 10px; border-radius: 6px; }"
                       "QToolButton:checked { background: rgba(74, 222, 128, 0.2); color: "
                       "#4ade80; }"));
    connect(m_billable, &QToolButton::toggled, this, [this](bool on) {
        m_billable->setToolTip(on ? tr("Billable") : tr("Non-billable"));
        m_rate->setVisible(on && !m_controller->timer());
    });
    row->addWidget(m_billable);

    m_rate->setPlaceholderText(tr("$/hr"));
    m_rate->setAccessibleName(tr("Hourly rate"));
    auto *validator = new QDoubleValidator(0, 1e7, 2, m_rate);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    m_rate->setValidator(validator);
    m_rate->setFixedWidth(80);
    m_rate->hide();
    row->addWidget(m_rate);
    m_rateShown->setProperty("role", "muted");
    m_rateShown->hide();
    row->addWidget(m_rateShown);

    m_clock->setStyleSheet(
        QStringLiteral("QLabel { font-size: 22px; font-weight: 700; font-family: monospace; }"));
    m_clock->setAccessibleName(tr("Elapsed time"));
    row->addWidget(m_clock);
    m_action->setProperty("variant", "primary");
    connect(m_action, &QPushButton::clicked, this, &TimerBar::toggle);
    row->addWidget(m_action);
    outer->addLayout(row);

    auto *details = new QHBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(6);
    details->addWidget(m_projectDot);
    m_projectName->setProperty("role", "muted");
    m_projectName->setTextFormat(Qt::PlainText);
    details->addWidget(m_projectName);
    m_started->setProperty("role", "muted");
    details->addSpacing(8);
    details->addWidget(m_started);
    m_stillWorking->setStyleSheet(QStringLiteral("QLabel { color: #facc15; }"));
    m_stillWorking->setToolTip(tr("This timer has been running for more than 12 hours"));
    details->addSpacing(8);
    details->addWidget(m_stillWorking);
    details->addStretch(1);
    outer->addWidget(m_details);

    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &TimerBar::tick);
    m_pulse.setStartValue(0.25);
    m_pulse.setKeyValueAt(0.5, 1.0);
    m_pulse.setEndValue(0.25);
    m_pulse.setDuration(2000);
    m_pulse.setLoopCount(-1);
    connect(&m_pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));

    connect(m_controller, &TimeController::timerChanged, this, &TimerBar::refreshTimer);
    refreshProjects();
    refreshTimer();
}

void TimerBar::refreshProjects()
{
    const QString current = m_project->currentData().toString();
    m_project->clear();
    m_project->addItem(tr("No Project"), QString());
    for (const ProjectChoice &project : m_controller->projects())
        m_project->addItem(project.name, project.id);
    const int index = m_project->findData(current);
    m_project->setCurrentIndex(index < 0 ? 0 : index);
}

void TimerBar::refreshTimer()
{
    const std::optional<ActiveTimer> &timer = m_controller->timer();
    const bool running = timer.has_value();
    m_title->setReadOnly(running);
    m_project->setEnabled(!running);
    m_billable->setEnabled(!running);
    if (running) {
        m_title->setText(timer->title);
        int index = m_project->findData(timer->projectId);
        if (index < 0 && !timer->projectId.isEmpty()) {
            m_project->addItem(timer->projectName, timer->projectId);
            index = m_project->count() - 1;
        }
        m_project->setCurrentIndex(qMax(0, index));
        m_billable->setChecked(timer->billable);
        m_rateShown->setText(QStringLiteral("$") + QString::number(timer->hourlyRate) +
                             QStringLiteral("/hr"));
        m_rateShown->setVisible(timer->hourlyRate > 0);
        m_rate->hide();
        const QString color = timer->projectColor.isEmpty() ? QStringLiteral("#475569") : timer->projectColor;
        m_projectDot->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border-radius: 5px; }").arg(color));
        m_projectName->setText(timer->projectName.isEmpty() ? tr("No Project") : timer->projectName);
        m_started->setText(tr("Started at ") +
                           timer->startTime.toLocalTime().toString(QStringLiteral("HH:mm")));
        m_details->show();
        m_ticker.start();
        m_pulse.start();
    } else {
        m_title->clear();
        m_project->setCurrentIndex(0);
        m_rateShown->hide();
        m_rate->setVisible(m_billable->isChecked());
        m_details->hide();
        m_ticker.stop();
        m_pulse.stop();
    }
    tick();
    refreshAction();
    update();
}

void TimerBar::refreshAction()
{
    const bool running = m_controller->timer().has_value();
    m_action->setText(running ? tr(" Stop") : tr(" Start"));
    m_action->setAccessibleName(running ? tr("Stop") : tr("Start"));
    m_action->setProperty("variant", running ? "danger" : "primary");
    m_action->style()->unpolish(m_action);
    m_action->style()->polish(m_action);
    m_action->setEnabled(running || !m_title->text().trimmed().isEmpty());
}

void TimerBar::tick()
{
    const qint64 elapsed = m_controller->elapsedSeconds();
    m_clock->setText(formatClock(elapsed));
    m_stillWorking->setVisible(m_controller->timer().has_value() && elapsed > kLongRunSeconds);
}

void TimerBar::toggle()
{
    if (m_controller->timer()) {
        m_controller->stop();
        return;
    }
    const QString title = m_title->text().trimmed();
    if (title.isEmpty())
        return;
    TimerStart start;
    start.title = title;
    start.projectId = m_project->currentData().toString();
    start.billable = m_billable->isChecked();
    start.hourlyRate = start.billable ? QLocale::c().toDouble(m_rate->text()) : 0;
    m_controller->start(start);
}

void TimerBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && hasFocus()) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TimerBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    painter.fillPath(path, QColor(QString::fromLatin1(Common::Colors::kSurface)));
    QColor border(QString::fromLatin1(Common::Colors::kBorder));
    int width = 1;
    if (m_controller->timer()) {
        border = QColor(QStringLiteral("#22c55e"));
        border.setAlphaF(m_pulse.currentValue().isValid() ? m_pulse.currentValue().toDouble() : 1.0);
        width = 2;
    }
    if (hasFocus())
        border = QColor(QString::fromLatin1(Common::Colors::kAccent));
    painter.setPen(QPen(border, width));
    painter.drawPath(path);
}

} // namespace Time
