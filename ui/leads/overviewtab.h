#pragma once

#include <QWidget>

class QVBoxLayout;

namespace Common {
class StatTile;
}

namespace Leads {

class LeadsController;
class StatusBar;

// The Overview tab: four figures, the platform breakdown, the status
// pipeline and the recent activity.
class OverviewTab final : public QWidget
{
    Q_OBJECT
public:
    explicit OverviewTab(LeadsController &controller, QWidget *parent = nullptr);
    void refresh();

    Common::StatTile *conversionTile() const { return m_rate; }

Q_SIGNALS:
    void showTab(const QString &key);

private:
    QWidget *panel(const QString &title, const QString &subtitle, const QString &button, const QString &tab,
                   QVBoxLayout *&content);

    LeadsController &m_controller;
    Common::StatTile *m_total;
    Common::StatTile *m_new;
    Common::StatTile *m_converted;
    Common::StatTile *m_rate;
    QVBoxLayout *m_platforms = nullptr;
    QVBoxLayout *m_pipeline = nullptr;
    QVBoxLayout *m_recent = nullptr;
    StatusBar *m_bar;
};

// Removes and deletes every item of a layout (rows rebuilt on refresh).
void clearLayout(QVBoxLayout *layout);

} // namespace Leads
