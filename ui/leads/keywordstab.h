#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "leads/keyworddialog.h"

class QGridLayout;
class QStackedWidget;

namespace Leads {

class LeadsController;

// The Keywords tab: a grid of keyword cards with their lead counts, inline
// delete confirmation and the keyword dialog.
class KeywordsTab final : public QWidget
{
    Q_OBJECT
public:
    explicit KeywordsTab(LeadsController &controller, QWidget *parent = nullptr);
    void refresh();
    void openDialog(const QString &keywordId = QString());
    KeywordDialog *dialog() const { return m_dialog; }

private:
    QWidget *card(int index);
    QCoro::Task<void> save(QPointer<KeywordDialog> dialog, QString keywordId, QString name, QString color);

    LeadsController &m_controller;
    QStackedWidget *m_pages;
    QGridLayout *m_grid;
    QString m_confirming;
    QPointer<KeywordDialog> m_dialog;
};

// "1 lead", "0 leads", "2 leads".
QString leadCountText(int count);

} // namespace Leads
