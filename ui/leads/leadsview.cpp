#include "leads/leadsview.h"

#include "common/icons.h"
#include "common/navigationtab.h"
#include "common/spinner.h"
#include "common/theme.h"
#include "leads/activitytab.h"
#include "leads/allleadstab.h"
#include "leads/keywordstab.h"
#include "leads/leadform.h"
#include "leads/leadscontroller.h"
#include "leads/overviewtab.h"
#include "leads/pipelinetab.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Leads {

namespace {

enum Page { LoadingPage, MainPage, FormPage };

} // namespace

LeadsView::LeadsView(const Common::ModuleContext &context, QWidget *parent)
    : QWidget(parent), m_controller(new LeadsController(context.db, context.userId, context.toasts, this)),
      m_pages(new QStackedWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(m_pages);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *spinner = new Common::Spinner(32, QColor(QLatin1String(Common::Colors::kAccent)));
    spinner->setAccessibleName(tr("Loading leads"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    m_pages->addWidget(buildMain());
    m_pages->addWidget(new QWidget); // the form's place
    connect(m_controller, &LeadsController::changed, this, [this] {
        const bool first = m_pages->currentIndex() == LoadingPage;
        if (first)
            m_pages->setCurrentIndex(MainPage);
        refreshTabs();
        if (first)
            Q_EMIT loaded();
    });
    m_controller->reload();
}

QWidget *LeadsView::buildMain()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(tr("Leads Manager"));
    title->setProperty("role", "title");
    auto *subtitle = new QLabel(tr("Track and manage your leads pipeline"));
    subtitle->setProperty("role", "muted");
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *add = new QPushButton(Common::Icons::icon(QStringLiteral("plus"), Qt::white), tr("Add Lead"));
    add->setProperty("variant", "primary");
    add->setAccessibleName(add->text());
    connect(add, &QPushButton::clicked, this, [this] { openForm(); });
    header->addWidget(add, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto *tabBar = new QHBoxLayout;
    m_tabs = new QButtonGroup(this);
    m_tabs->setExclusive(true);
    const QList<QPair<QString, QString>> tabs{{QStringLiteral("overview"), tr("Overview")},
                                              {QStringLiteral("leads"), tr("All Leads")},
                                              {QStringLiteral("pipeline"), tr("Pipeline")},
                                              {QStringLiteral("keywords"), tr("Keywords")},
                                              {QStringLiteral("activity"), tr("Activity")}};
    const QStringList symbols{QStringLiteral("bar-chart"), QStringLiteral("users"),
                              QStringLiteral("layout-grid"), QStringLiteral("tags"), QStringLiteral("clock")};
    for (int i = 0; i < tabs.size(); ++i) {
        auto *button = new Common::NavigationTabButton(
            Common::Icons::icon(symbols[i], QColor(QLatin1String(Common::Colors::kMuted)),
                                QColor(QLatin1String(Common::Colors::kText))),
            tabs[i].second);
        button->setProperty("variant", "tab");
        button->setAccessibleName(tabs[i].second);
        m_tabs->addButton(button, i);
        tabBar->addWidget(button);
        m_tabKeys.append(tabs[i].first);
    }
    tabBar->addStretch(1);
    layout->addLayout(tabBar);

    m_tabPages = new QStackedWidget;
    m_overview = new OverviewTab(*m_controller);
    m_allLeads = new AllLeadsTab(*m_controller, m_filter);
    m_pipeline = new PipelineTab(*m_controller);
    m_keywords = new KeywordsTab(*m_controller);
    m_activity = new ActivityTab(*m_controller);
    for (QWidget *tab :
         std::initializer_list<QWidget *>{m_overview, m_allLeads, m_pipeline, m_keywords, m_activity})
        m_tabPages->addWidget(tab);
    layout->addWidget(m_tabPages, 1);
    connect(m_tabs, &QButtonGroup::idClicked, m_tabPages, &QStackedWidget::setCurrentIndex);
    connect(m_overview, &OverviewTab::showTab, this, &LeadsView::showTab);
    connect(m_allLeads, &AllLeadsTab::openLead, this, &LeadsView::openForm);
    connect(m_allLeads, &AllLeadsTab::addLead, this, [this] { openForm(); });
    connect(m_pipeline, &PipelineTab::openLead, this, &LeadsView::openForm);
    m_tabs->button(0)->setChecked(true);
    return page;
}

void LeadsView::refreshTabs()
{
    m_overview->refresh();
    m_allLeads->refresh();
    m_pipeline->refresh();
    m_keywords->refresh();
    m_activity->refresh();
}

void LeadsView::showTab(const QString &key)
{
    const int index = int(m_tabKeys.indexOf(key));
    if (index < 0)
        return;
    m_tabs->button(index)->setChecked(true);
    m_tabPages->setCurrentIndex(index);
}

QString LeadsView::currentTab() const
{
    return m_tabKeys.value(m_tabPages->currentIndex());
}

void LeadsView::openForm(const QString &leadId)
{
    std::optional<Lead> lead;
    if (!leadId.isEmpty()) {
        const Lead *found = m_controller->lead(leadId);
        if (!found)
            return;
        lead = *found;
    }
    if (m_form)
        m_form->deleteLater();
    m_form = new LeadForm(*m_controller, lead);
    connect(m_form, &LeadForm::closed, this, &LeadsView::closeForm);
    QWidget *old = m_pages->widget(FormPage);
    m_pages->insertWidget(FormPage, m_form);
    m_pages->removeWidget(old);
    old->deleteLater();
    m_pages->setCurrentIndex(FormPage);
}

void LeadsView::closeForm()
{
    // The tab that was active shows again.
    m_pages->setCurrentIndex(m_controller->hasLoaded() ? MainPage : LoadingPage);
    if (m_form)
        m_form->deleteLater();
}

} // namespace Leads
