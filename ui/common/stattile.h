#pragma once

#include <QFrame>

class QLabel;

namespace Common {

// One figure of a page's statistics row: a title, a large value with an
// optional small suffix ("days", "%", "/ 5") and a caption below.
class StatTile final : public QFrame
{
    Q_OBJECT
public:
    StatTile(const QString &title, const QString &caption, const QString &accent, QWidget *parent = nullptr);

    void setValue(const QString &value, const QString &suffix = QString());
    QString value() const;
    QString suffix() const;
    void setCaption(const QString &caption);

private:
    QString m_title;
    QLabel *m_value;
    QLabel *m_suffix;
    QLabel *m_caption = nullptr;
};

// A count shown with at least two digits ("05", "12", "120").
QString twoDigitCount(int count);

} // namespace Common
