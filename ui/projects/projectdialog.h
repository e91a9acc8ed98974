#pragma once

#include "common/modaldialog.h"

class QLineEdit;
class QPlainTextEdit;

namespace Common {
class ColorBlock;
}

namespace Projects {

struct ProjectForm
{
    QString name; // as typed
    QString description;
    QString color;
};

// "New Project" / "Edit Project". Emits `submitted` with the form values;
// the owner saves, then either dismisses the dialog or ends its busy state
// (a failed save keeps the typed values).
class ProjectDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    ProjectDialog(Mode mode, const ProjectForm &initial, QWidget *anchor);

    ProjectForm form() const;
    QLineEdit *nameField() const { return m_name; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    Common::ColorBlock *colorBlock() const { return m_color; }

    static const QStringList &palette();

Q_SIGNALS:
    void submitted(const Projects::ProjectForm &form);

private:
    void trySubmit();
    void refreshSubmit();

    QLineEdit *m_name;
    QPlainTextEdit *m_description;
    Common::ColorBlock *m_color;
};

} // namespace Projects
