#pragma once

#include "common/modulecontext.h"
#include "leads/leadfilter.h"
#include "leads/leadform.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;

namespace Leads {

class ActivityTab;
class AllLeadsTab;
class KeywordsTab;
class LeadsController;
class OverviewTab;
class PipelineTab;

// The leads page: a pulsing symbol while the first load runs, then the
// header, the five tabs and their content; the lead form takes the whole
// page while it is open.
class LeadsView final : public QWidget
{
    Q_OBJECT
public:
    explicit LeadsView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    LeadsController &controller() { return *m_controller; }
    void showTab(const QString &key);
    QString currentTab() const;
    void openForm(const QString &leadId = QString());
    LeadForm *form() const { return m_form; }
    AllLeadsTab *allLeads() const { return m_allLeads; }
    OverviewTab *overview() const { return m_overview; }
    PipelineTab *pipeline() const { return m_pipeline; }
    KeywordsTab *keywords() const { return m_keywords; }
    ActivityTab *activity() const { return m_activity; }

Q_SIGNALS:
    void loaded();

private:
    QWidget *buildMain();
    void refreshTabs();
    void closeForm();

    LeadsController *m_controller;
    LeadFilter m_filter;
    QStackedWidget *m_pages;
    QStackedWidget *m_tabPages = nullptr;
    QButtonGroup *m_tabs = nullptr;
    QStringList m_tabKeys;
    OverviewTab *m_overview = nullptr;
    AllLeadsTab *m_allLeads = nullptr;
    PipelineTab *m_pipeline = nullptr;
    KeywordsTab *m_keywords = nullptr;
    ActivityTab *m_activity = nullptr;
    QPointer<LeadForm> m_form;
};

} // namespace Leads
