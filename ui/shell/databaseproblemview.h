#pragma once

#include "shell/databaseproblem.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace Shell {

// The screen shown instead of the sign-in screen when the database cannot be
// used at start-up: the file's path, the cause in plain words and the way
// out. The app root carries out what the buttons ask for.
class DatabaseProblemView final : public QWidget
{
    Q_OBJECT
public:
    explicit DatabaseProblemView(const DatabaseProblem &problem, QWidget *parent = nullptr);

    QPushButton *openFolderButton() const { return m_openFolder; }
    QPushButton *startFreshButton() const { return m_startFresh; }
    QPushButton *retryButton() const { return m_retry; }
    QString cause() const;
    // A line under the buttons: what went wrong with the last action.
    void setStatus(const QString &text);
    QString status() const;
    // While an action runs the buttons wait.
    void setBusy(bool busy);

Q_SIGNALS:
    void openFolderRequested();
    void startFreshRequested();
    void retryRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_cause;
    QLabel *m_status;
    QPushButton *m_openFolder;
    QPushButton *m_startFresh = nullptr;
    QPushButton *m_retry;
};

} // namespace Shell
