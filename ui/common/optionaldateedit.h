#pragma once

#include <QDateEdit>

namespace Common {

// A date field that may be left empty: it shows nothing until a date is
// picked (calendar popup or typing), and Delete or Backspace on a whole
// selection empties it again. `optionalDate()` is invalid while empty.
class OptionalDateEdit final : public QDateEdit
{
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    QDate optionalDate() const;
    void setOptionalDate(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace Common
