#pragma once

#include "calendar/records.h"
#include "common/modaldialog.h"

class QLineEdit;

namespace Common {
class ColorBlock;
}

namespace Calendars {

// "Edit Calendar": the name and the colour (ten-colour palette, the system
// picker and a "Custom" hex field). "Save" is disabled while the name is
// blank; `submitted` carries the name as typed.
class CalendarDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    CalendarDialog(const Calendar &calendar, QWidget *anchor);

    static const QStringList &palette();
    QLineEdit *nameField() const { return m_name; }
    Common::ColorBlock *colorBlock() const { return m_color; }
    const QString &calendarId() const { return m_id; }

Q_SIGNALS:
    void submitted(const QString &calendarId, const QString &name, const QString &color);

private:
    void trySubmit();

    QString m_id;
    QLineEdit *m_name;
    Common::ColorBlock *m_color;
};

} // namespace Calendars
