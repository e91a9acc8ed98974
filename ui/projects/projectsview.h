#pragma once

#include "common/modulecontext.h"
#include "projects/projectdialog.h"
#include "projects/records.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace Projects {

class ProjectListModel;
class ProjectListView;
class ProjectsController;

// The projects page: active projects as a list or grid with search, the
// archived ones below with "Restore", the new/edit dialog, the per-project
// menu and drag reordering. Draws what its controller holds and forwards
// the user's changes to it.
class ProjectsView final : public QWidget
{
    Q_OBJECT
public:
    explicit ProjectsView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    // For tests and the keyboard: what the page currently shows.
    bool isLoading() const;
    ProjectListView *listView() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    const QList<Project> &allProjects() const;
    ProjectsController *controller() const { return m_controller; }
    ProjectDialog *openDialog() const { return m_dialog; }

    void openNewProjectDialog();
    void openEditDialog(const Project &project);

Q_SIGNALS:
    // After each reload has been applied.
    void reloaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    void applyFilter();
    void rebuildArchived(const QList<Project> &archived);
    void showMenu(int row, const QPoint &globalPos);
    void openProject(const QString &id);
    void setGrid(bool grid);
    void showList();
    void reorder(int from, int to);
    QCoro::Task<void> save(QPointer<ProjectDialog> dialog, QString editedId, ProjectForm form);

    Common::ModuleContext m_context;
    ProjectsController *m_controller;

    QStackedWidget *m_pages;
    QToolButton *m_listButton;
    QToolButton *m_gridButton;
    QLineEdit *m_search;
    ProjectListModel *m_model;
    ProjectListView *m_list;
    QWidget *m_empty;
    QLabel *m_emptyText;
    QPushButton *m_emptyCreate;
    QLabel *m_archivedHeading;
    QWidget *m_archivedBox;
    QVBoxLayout *m_archivedRows;
    QPointer<ProjectDialog> m_dialog;
};

} // namespace Projects
