#include "common/datetimefield.h"

#include "common/clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace Common {

DateTimeField::DateTimeField(const QDate &date, QWidget *parent)
    : QDateTimeEdit(date.isValid() ? date : Clock::today(), QMetaType::QDate, parent)
{
    setDisplayFormat(QStringLiteral("MMM d, yyyy"));
    setCalendarPopup(true);
    setUp();
}

DateTimeField::DateTimeField(const QTime &time, QWidget *parent)
    : QDateTimeEdit(time, QMetaType::QTime, parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
    setUp();
}

DateTimeField::DateTimeField(const QDateTime &dateTime, QWidget *parent)
    : QDateTimeEdit(dateTime, QMetaType::QDateTime, parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    setCalendarPopup(true);
    setUp();
}

void DateTimeField::setUp()
{
    // Month names as the display formats spell them, whatever the system locale.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Clicks on the text land on the inner line edit, not on the field.
    lineEdit()->installEventFilter(this);
}

bool DateTimeField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        m_replacePart = true;
    return QDateTimeEdit::eventFilter(watched, event);
}

void DateTimeField::openPopup()
{
    if (!calendarPopup() || isReadOnly())
        return;
    // The field opens its calendar only for a press on its arrow: press it.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateTimeEdit::mousePressEvent(&press);
    showTodayWhileEmpty();
}

void DateTimeField::allowEmpty(const QString &emptyText)
{
    const QDate current = optionalDate();
    m_emptyAllowed = true;
    setMinimumDate(noDate());
    setSpecialValueText(emptyText);
    setOptionalDate(current);
}

bool DateTimeField::isEmpty() const
{
    return m_emptyAllowed && date() == noDate();
}

QDate DateTimeField::optionalDate() const
{
    return isEmpty() ? QDate() : date();
}

void DateTimeField::setOptionalDate(const QDate &date)
{
    setDate(date.isValid() ? date : (m_emptyAllowed ? noDate() : Clock::today()));
}

bool DateTimeField::focusNextPrevChild(bool next)
{
    // The parts are reached with Left and Right; Tab goes on to the next field.
    return QWidget::focusNextPrevChild(next);
}

void DateTimeField::selectPart(int index)
{
    if (index < 0 || index >= sectionCount())
        return;
    setCurrentSectionIndex(index);
    setSelectedSection(currentSection());
}

void DateTimeField::showTodayWhileEmpty()
{
    // Only the shown month changes: selecting a day would fill the field.
    if (isEmpty() && calendarWidget())
        calendarWidget()->setCurrentPage(Clock::today().year(), Clock::today().month());
}

void DateTimeField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        focusNextPrevChild(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return;
    }
    if (m_emptyAllowed && (key == Qt::Key_Delete || key == Qt::Key_Backspace) &&
        (isEmpty() || lineEdit()->selectedText() == lineEdit()->text())) {
        setDate(noDate());
        return;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && mods == Qt::NoModifier && !isEmpty()) {
        selectPart(currentSectionIndex() + (key == Qt::Key_Left ? -1 : 1));
        m_replacePart = false;
        return;
    }
    if (key == Qt::Key_F4 || (key == Qt::Key_Down && mods == Qt::AltModifier)) {
        openPopup();
        return;
    }
    // Stepping an empty field starts from today rather than from 1900.
    if (isEmpty() && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier)
        setDate(Clock::today());
    const bool digit = !event->text().isEmpty() && event->text().at(0).isDigit();
    if (digit && !isEmpty()) {
        const bool wholeSelected =
            !lineEdit()->selectedText().isEmpty() && lineEdit()->selectedText() == lineEdit()->text();
        if (wholeSelected)
            selectPart(0);
        else if (m_replacePart && !lineEdit()->hasSelectedText())
            setSelectedSection(currentSection());
        m_replacePart = false;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void DateTimeField::mousePressEvent(QMouseEvent *event)
{
    QDateTimeEdit::mousePressEvent(event);
    m_replacePart = true;
    showTodayWhileEmpty();
}

void DateTimeField::focusInEvent(QFocusEvent *event)
{
    QDateTimeEdit::focusInEvent(event);
    m_replacePart = true;
}

} // namespace Common
