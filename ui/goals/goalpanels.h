#pragma once

#include "goals/records.h"

#include <QFrame>

class QVBoxLayout;

namespace Goals {

// " Status Breakdown": on track, behind and completed counts.
class StatusPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit StatusPanel(QWidget *parent = nullptr);
    void setStats(const GoalStats &stats);
    QStringList rowTexts() const;

private:
    QVBoxLayout *m_rows;
};

// " By Category": each category's done / count with a bar against the
// largest count; hidden without categories.
class CategoryPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit CategoryPanel(QWidget *parent = nullptr);
    void setStats(const GoalStats &stats);
    QStringList rowTexts() const;

private:
    QVBoxLayout *m_rows;
};

} // namespace Goals
