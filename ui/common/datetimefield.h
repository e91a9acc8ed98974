#pragma once

#include <QDateTimeEdit>

namespace Common {

// The one date, time or date-and-time field of the app. Unlike a plain
// QDateTimeEdit, Tab and Shift+Tab leave the field (Left and Right move
// between its parts, each part selected so typing replaces it); digits
// typed after a click or a select-all fill the part under the cursor (the
// first part after a select-all), so "1400" in a time field gives 14:00;
// the calendar popup opens with F4 or Alt+Down as well as by a click, on
// the field's month or on today's while the field is empty.
class DateTimeField : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit DateTimeField(const QDate &date, QWidget *parent = nullptr);
    explicit DateTimeField(const QTime &time, QWidget *parent = nullptr);
    explicit DateTimeField(const QDateTime &dateTime, QWidget *parent = nullptr);

    // Lets the field be empty: the lowest date (January 1, 1900) stands for
    // "no date" and shows `emptyText`. `optionalDate()` is invalid then.
    void allowEmpty(const QString &emptyText);
    bool isEmpty() const;
    QDate optionalDate() const;
    void setOptionalDate(const QDate &date);

    static QDate noDate() { return {1900, 1, 1}; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUp();
    void openPopup();
    void selectPart(int index);
    void showTodayWhileEmpty();

    bool m_emptyAllowed = false;
    bool m_replacePart = false; // the next digit replaces the part under the cursor
};

} // namespace Common
