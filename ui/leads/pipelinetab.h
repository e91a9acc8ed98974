#pragma once

#include <QFrame>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace Leads {

class LeadsController;
struct Lead;

// One lead on the pipeline board: a stripe in its colour, the name, priority
// dot, platform, keyword and pain-point pills and the creation time. Drags
// to another column; Enter opens it; its menu moves it from the keyboard.
class LeadCard final : public QFrame
{
    Q_OBJECT
public:
    LeadCard(const Lead &lead, const QString &createdText, QWidget *parent = nullptr);
    const QString &leadId() const { return m_leadId; }

Q_SIGNALS:
    void openRequested(const QString &leadId);
    void menuRequested(const QString &leadId, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString m_leadId;
    QColor m_stripe;
    QPoint m_pressAt;
    bool m_pressed = false;
};

// A status column: header with dot, label and count, cards, "Drop leads here".
class PipelineColumn final : public QFrame
{
    Q_OBJECT
public:
    PipelineColumn(const QString &status, QWidget *parent = nullptr);
    const QString &status() const { return m_status; }
    QVBoxLayout *cards() const { return m_cards; }
    void setCount(int count);

Q_SIGNALS:
    void dropped(const QString &leadId, const QString &status);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setTinted(bool tinted);

    QString m_status;
    QLabel *m_count;
    QVBoxLayout *m_cards;
};

// The Pipeline tab: five status columns over the non-archived leads.
class PipelineTab final : public QWidget
{
    Q_OBJECT
public:
    explicit PipelineTab(LeadsController &controller, QWidget *parent = nullptr);
    void refresh();
    QList<PipelineColumn *> columns() const { return m_columns; }

Q_SIGNALS:
    void openLead(const QString &leadId);

private:
    void showCardMenu(const QString &leadId, const QPoint &globalPos);

    LeadsController &m_controller;
    QList<PipelineColumn *> m_columns;
};

inline constexpr char kLeadMimeType[] = "application/x-quillnest-lead";

} // namespace Leads
