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

// The projects page: active projects as a list or grid with search, the
// archived ones below with "Restore", the new/edit dialog, the per-project
// menu and drag reordering. Every change reloads the list and tells the
// navigator so the sidebar follows.
class ProjectsView final : public QWidget
{
    Q_OBJECT
public:
    explicit ProjectsView(const Common::ModuleContext &context, QWidget *parent = nullptr);

    // For tests and the keyboard: what the page currently shows.
    bool isLoading() const;
    ProjectListView *listView() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    const QList<Project> &allProjects() const { return m_all; }
    ProjectDialog *openDialog() const { return m_dialog; }

    void openNewProjectDialog();
    void openEditDialog(const Project &project);

Q_SIGNALS:
    // After each reload has been applied.
    void reloaded();

private:
    QWidget *buildHeader();
    void applyFilter();
    void rebuildArchived(const QList<Project> &archived);
    void showMenu(int row, const QPoint &globalPos);
    void openProject(const QString &id);
    void setGrid(bool grid);

    QCoro::Task<void> reload();
    QCoro::Task<void> save(QPointer<ProjectDialog> dialog, QString editedId, ProjectForm form);
    QCoro::Task<void> setArchived(Project project, bool archived);
    QCoro::Task<void> remove(Project project);
    QCoro::Task<void> reorder(int from, int to);

    Common::ModuleContext m_context;
    QList<Project> m_all;
    bool m_loading = true;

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
