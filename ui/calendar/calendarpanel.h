#pragma once

#include "calendar/records.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace Calendars {

class CalendarRow;
class MiniMonth;

// The side panel: the small month, "My Calendars" (default and custom, with
// the inline add field) and "Project Calendars" (only when there are any).
class CalendarPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarPanel(QWidget *parent = nullptr);

    void setCalendars(const QList<Calendar> &calendars);
    void setCurrentDate(const QDate &date);

    MiniMonth *miniMonth() const { return m_miniMonth; }
    QToolButton *addButton() const { return m_addButton; }
    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *confirmAddButton() const { return m_confirmAdd; }
    QLabel *projectHeading() const { return m_projectHeading; }
    QList<CalendarRow *> rows() const;
    void showAddField(bool shown);

Q_SIGNALS:
    void datePicked(const QDate &date);
    void toggleRequested(const QString &calendarId);
    void menuRequested(const Calendars::Calendar &calendar, const QPoint &globalPos);
    void createRequested(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void submitName();
    CalendarRow *makeRow(const Calendar &calendar);

    MiniMonth *m_miniMonth;
    QToolButton *m_addButton;
    QWidget *m_addRow;
    QLineEdit *m_nameField;
    QPushButton *m_confirmAdd;
    QVBoxLayout *m_myRows;
    QLabel *m_projectHeading;
    QVBoxLayout *m_projectRows;
};

} // namespace Calendars
