#include "common/optionaldateedit.h"

#include "common/clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace Common {

namespace {

// The lowest date stands for "no date" and is shown as empty text.
const QDate kNoDate(1900, 1, 1);

} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("MMM d, yyyy"));
    setMinimumDate(kNoDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
}

QDate OptionalDateEdit::optionalDate() const
{
    return date() == kNoDate ? QDate() : date();
}

void OptionalDateEdit::setOptionalDate(const QDate &date)
{
    setDate(date.isValid() ? date : kNoDate);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        (date() == kNoDate || lineEdit()->selectedText() == lineEdit()->text())) {
        setDate(kNoDate);
        return;
    }
    // Typing into an empty field starts from today rather than from 1900.
    if (date() == kNoDate && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        setDate(Clock::today());
    QDateEdit::keyPressEvent(event);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent *event)
{
    // The popup opens on today's month while the field is empty.
    if (date() == kNoDate)
        calendarWidget()->setSelectedDate(Clock::today());
    QDateEdit::mousePressEvent(event);
}

} // namespace Common
