#pragma once

#include <QStyledItemDelegate>

namespace Search {

class ResultsModel;

// Paints a palette row: the kind's badge, the title with the matched words
// marked, a snippet below it and the module and date at the right.
class ResultDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kItemHeightPx = 52;
    static constexpr int kCommandHeightPx = 36;

    explicit ResultDelegate(const ResultsModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ResultsModel &m_model;
};

} // namespace Search
