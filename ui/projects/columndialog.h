/*
 * Declares the column dialog. Callers pick Create or Edit, pass the starting name and colour,
 * connect submitted(name, color), and can reach the name field and colour block directly;
 * palette() lists the colours offered.
 */
#pragma once

#include "common/modaldialog.h"

class QLineEdit;

namespace Common {
class ColorBlock;
}

namespace Projects {

// "New Column" / "Edit Column": a name and a colour from the palette.
class ColumnDialog final : public Common::ModalDialog
{
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    ColumnDialog(Mode mode, const QString &name, const QString &color, QWidget *anchor);

    QLineEdit *nameField() const { return m_name; }
    Common::ColorBlock *colorBlock() const { return m_color; }
    QString name() const;
    QString color() const;

    static const QStringList &palette();
    static constexpr char kNewColumnColor[] = "#2563eb";

Q_SIGNALS:
    // Emitted only when the name is not blank and the dialog was not busy.
    void submitted(const QString &name, const QString &color);

private:
    void trySubmit();

    QLineEdit *m_name;
    Common::ColorBlock *m_color;
};

} // namespace Projects
