#pragma once

#include <QLabel>

namespace Spreadsheets {

// A one-line label that shortens its text with "…" when narrower than the
// text, instead of widening its row; the full text stays its accessible
// name and tooltip.
class ElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Spreadsheets
