#pragma once

#include "calendar/calendarcontroller.h"
#include "common/modaldialog.h"

class QToolButton;

namespace Calendars {

// The detail popup of an entry: a bar in its colour, the title with edit,
// delete (not for task entries) and close, then the time ("All day" or
// "Fri, May 10 • 14:30 - 15:00"), the repetition, the project and the
// description.
class EventPopup final : public Common::ModalDialog
{
    Q_OBJECT
public:
    EventPopup(const ShownEntry &shown, QWidget *anchor);

    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    // The texts of the body, top to bottom (for tests and screen readers).
    QStringList lines() const { return m_lines; }

Q_SIGNALS:
    void editRequested();
    void deleteRequested();

private:
    void addLine(const QString &text, const QString &style);

    QToolButton *m_edit;
    QToolButton *m_delete = nullptr;
    QStringList m_lines;
};

} // namespace Calendars
