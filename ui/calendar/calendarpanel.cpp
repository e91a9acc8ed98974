#include "calendar/calendarpanel.h"

#include "calendar/calendarrow.h"
#include "calendar/minimonth.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Calendars {

namespace {

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: #94a3b8; font-size: 12px; font-weight: 600; text-transform: uppercase; }"));
    return label;
}

void clear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

CalendarPanel::CalendarPanel(QWidget *parent)
    : QWidget(parent), m_miniMonth(new MiniMonth), m_addButton(new QToolButton), m_addRow(new QWidget),
      m_nameField(new QLineEdit), m_confirmAdd(new QPushButton(tr("Add"))), m_myRows(new QVBoxLayout),
      m_projectHeading(heading(tr("Project Calendars"))), m_projectRows(new QVBoxLayout)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(m_miniMonth);
    layout->addSpacing(8);

    auto *myHeader = new QHBoxLayout;
    myHeader->addWidget(heading(tr("My Calendars")), 1);
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(tr("Add calendar"));
    m_addButton->setAccessibleName(tr("Add calendar"));
    m_addButton->setFocusPolicy(Qt::StrongFocus);
    myHeader->addWidget(m_addButton);
    layout->addLayout(myHeader);

    auto *addLayout = new QHBoxLayout(m_addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->setSpacing(6);
    m_nameField->setPlaceholderText(tr("Calendar name"));
    m_nameField->setAccessibleName(tr("Calendar name"));
    m_nameField->installEventFilter(this);
    addLayout->addWidget(m_nameField, 1);
    m_confirmAdd->setProperty("variant", "primary");
    m_confirmAdd->setAccessibleName(tr("Add"));
    addLayout->addWidget(m_confirmAdd);
    m_addRow->hide();
    layout->addWidget(m_addRow);

    m_myRows->setSpacing(2);
    layout->addLayout(m_myRows);
    layout->addSpacing(8);
    layout->addWidget(m_projectHeading);
    m_projectRows->setSpacing(2);
    layout->addLayout(m_projectRows);
    layout->addStretch(1);
    m_projectHeading->hide();

    connect(m_miniMonth, &MiniMonth::datePicked, this, &CalendarPanel::datePicked);
    connect(m_addButton, &QToolButton::clicked, this, [this] { showAddField(true); });
    connect(m_nameField, &QLineEdit::returnPressed, this, &CalendarPanel::submitName);
    connect(m_confirmAdd, &QPushButton::clicked, this, &CalendarPanel::submitName);
}

void CalendarPanel::showAddField(bool shown)
{
    m_addRow->setVisible(shown);
    if (shown) {
        m_nameField->setFocus(Qt::OtherFocusReason);
    } else {
        m_nameField->clear();
        m_addButton->setFocus(Qt::OtherFocusReason);
    }
}

void CalendarPanel::submitName()
{
    const QString name = m_nameField->text().trimmed();
    if (name.isEmpty())
        return;
    Q_EMIT createRequested(name);
    showAddField(false);
}

bool CalendarPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        showAddField(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

CalendarRow *CalendarPanel::makeRow(const Calendar &calendar)
{
    auto *row = new CalendarRow(calendar);
    const QString id = calendar.id;
    connect(row, &CalendarRow::clicked, this, [this, id] { Q_EMIT toggleRequested(id); });
    connect(row, &CalendarRow::menuRequested, this, &CalendarPanel::menuRequested);
    return row;
}

void CalendarPanel::setCalendars(const QList<Calendar> &calendars)
{
    // Keyboard users stay on the row they toggled.
    QString focusedId;
    for (CalendarRow *row : rows()) {
        if (row->hasFocus())
            focusedId = row->calendar().id;
    }
    clear(m_myRows);
    clear(m_projectRows);
    bool anyProject = false;
    for (const Calendar &calendar : calendars) {
        CalendarRow *row = makeRow(calendar);
        if (calendar.isProjectCalendar()) {
            m_projectRows->addWidget(row);
            anyProject = true;
        } else {
            m_myRows->addWidget(row);
        }
        if (calendar.id == focusedId)
            row->setFocus(Qt::OtherFocusReason);
    }
    m_projectHeading->setVisible(anyProject);
}

void CalendarPanel::setCurrentDate(const QDate &date)
{
    m_miniMonth->setCurrentDate(date);
}

QList<CalendarRow *> CalendarPanel::rows() const
{
    return findChildren<CalendarRow *>();
}

} // namespace Calendars
